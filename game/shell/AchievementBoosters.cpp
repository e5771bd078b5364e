/*
 * Builds a type 6 record from JSON, taking the goal from "useCount" when "useBooster" is present.
 */
#include "shell/AchievementBoosters.h"

#include "shell/GameJson.h"

namespace game {

AchievementBoosters::AchievementBoosters(int id, const rapidjson::Value& definition)
    : Achievement(id, definition, nullptr)
{
    type = 6;
    // Parsed here because a virtual call inside the base constructor would not reach this
    // override.
    initWithJson(definition);
}

void AchievementBoosters::initWithJson(const rapidjson::Value& definition)
{
    Achievement::initWithJson(definition);
    if (json::find(definition, "useBooster") != nullptr) {
        useBooster = requiredInt(definition, "useBooster");
        goal = requiredInt(definition, "useCount");
    }
}

int AchievementBoosters::getNextRank() const
{
    return rank < maxRank ? rank + 1 : 0;
}

}  // namespace game
