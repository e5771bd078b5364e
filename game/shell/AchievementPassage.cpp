/*
 * Reads a level-counting goal and the filter that decides which levels count towards it.
 */
#include "shell/AchievementPassage.h"

#include "shell/GameJson.h"

namespace game {

AchievementPassage::AchievementPassage(int id, const rapidjson::Value& definition)
    : Achievement(id, definition, nullptr)
{
    type = 5;
    initWithJson(definition);
}

void AchievementPassage::initWithJson(const rapidjson::Value& definition)
{
    Achievement::initWithJson(definition);
    const int starCount = optionalInt(definition, "stars", 0);
    // Zero or less keeps the earlier value.
    if (starCount > 0) stars = starCount;
    if (const rapidjson::Value* value = json::find(definition, "levelType")) {
        std::string text = json::string(*value, "levelType");
        // An empty text counts as absent, because Achievements::updateRecord tests levelType for
        // emptiness before it looks at stars.
        if (!text.empty()) levelType = std::move(text);
    }
    goal = requiredInt(definition, "levels");
}

int AchievementPassage::getNextRank() const
{
    return rank < maxRank ? rank + 1 : 0;
}

}  // namespace game
