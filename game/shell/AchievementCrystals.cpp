/*
 * Parses the three ball-counting kinds of record with one shared reader, whichever type number the
 * caller passes in. The color, useCrystals and mix blocks look for their own member and, when it
 * is there, overwrite the goal set before.
 */
#include "shell/AchievementCrystals.h"

#include "shell/GameJson.h"

namespace game {

AchievementCrystals::AchievementCrystals(int id, const rapidjson::Value& definition, int crystalsType)
    : Achievement(id, definition, nullptr)
{
    type = crystalsType;
    initWithJson(definition);
}

void AchievementCrystals::initWithJson(const rapidjson::Value& definition)
{
    Achievement::initWithJson(definition);
    if (const rapidjson::Value* value = json::find(definition, "color")) {
        color = json::string(*value, "color");
        goal = requiredInt(definition, "crystals");
    }
    if (const rapidjson::Value* value = json::find(definition, "useCrystals")) {
        if (!value->IsArray()) throw MalformedJson("member \"useCrystals\" is not an array");
        // Cleared first so that a second call replaces the kinds instead of appending to them.
        useCrystals.clear();
        for (const rapidjson::Value& kind : value->GetArray()) useCrystals.push_back(json::integer(kind, "useCrystals"));
        goal = requiredInt(definition, "useCount");
    }
    if (const rapidjson::Value* value = json::find(definition, "mix")) {
        mix = json::string(*value, "mix");
        goal = requiredInt(definition, "mixCount");
    }
    // When present the member must be a JSON boolean, so 0 or 1 is refused; when absent the flag
    // keeps its value.
    if (const rapidjson::Value* value = json::find(definition, "levelLimited")) {
        if (!value->IsBool()) throw MalformedJson("member \"levelLimited\" is not a boolean");
        levelLimited = value->GetBool();
    }
}

int AchievementCrystals::getNextRank() const
{
    return rank < maxRank ? rank + 1 : 0;
}

}  // namespace game
