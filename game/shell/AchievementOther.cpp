/*
 * Reads a goal, an action and an optional kind from JSON; Achievements later picks the counter to
 * apply by comparing those two strings.
 */
#include "shell/AchievementOther.h"

#include "shell/GameJson.h"

namespace game {

AchievementOther::AchievementOther(int id, const rapidjson::Value& definition)
    : Achievement(id, definition, nullptr)
{
    type = 7;
    initWithJson(definition);
}

void AchievementOther::initWithJson(const rapidjson::Value& definition)
{
    Achievement::initWithJson(definition);
    // The default of 1 suits one-time goals such as "like", which Achievements completes with
    // progress 1.
    goal = optionalInt(definition, "count", 1);
    if (const rapidjson::Value* value = json::find(definition, "action")) action = json::string(*value, "action");
    if (const rapidjson::Value* value = json::find(definition, "kind")) kind = json::string(*value, "kind");
    bonusCoin = optionalInt(definition, "BonusCoin", 0);
}

int AchievementOther::getNextRank() const
{
    return rank < maxRank ? rank + 1 : 0;
}

}  // namespace game
