/*
 * Keeps the reward, progress and rank of one goal. The constructor and `initWithJson` read the
 * reward under different keys, and the later call wins where both are present. `setProgress` then
 * moves the record towards its goal.
 */
#include "shell/Achievement.h"

#include "shell/GameJson.h"

namespace game {

Achievement::Achievement(int id, const rapidjson::Value& definition, CompleteCallback onComplete)
    : id(id), onComplete(std::move(onComplete))
{
    if (json::find(definition, "boosterId") != nullptr) {
        rewardId = requiredInt(definition, "boosterId");
        rewardCount = requiredInt(definition, "boosterCount");
    }
}

void Achievement::initWithJson(const rapidjson::Value& definition)
{
    if (json::find(definition, "award") != nullptr) {
        rewardId = requiredInt(definition, "award");
        rewardCount = requiredInt(definition, "awardCount");
    }
}

void Achievement::checkLocation(int) {}

int Achievement::getNextRank() const
{
    return 0;
}

void Achievement::setProgress(int value)
{
    // A finished record or a value that is not higher leaves `changed` alone. With goal 5, a value
    // of 7 stores 5 and raises the rank to 1; further calls stop here while `maxRank` is 1.
    if (rank >= maxRank || value <= progress) return;
    progress = value;
    changed = true;
    if (value >= goal) {
        progress = goal;
        ++rank;
    }
}

int Achievement::requiredInt(const rapidjson::Value& definition, const char* key)
{
    return json::integer(json::require(definition, key), key);
}

int Achievement::optionalInt(const rapidjson::Value& definition, const char* key, int fallback)
{
    const rapidjson::Value* value = json::find(definition, key);
    return value != nullptr ? json::integer(*value, key) : fallback;
}

}  // namespace game
