/*
 * Answers questions about levels and map locations by searching the current GameConfig document on
 * each call, so a new load takes effect at once. Only the maximum level is stored here, and
 * readLocations refreshes it. Missing or mistyped data never throws: lookups fall back to null, 0,
 * an empty text or an empty list.
 */
#include "LevelConfig.h"

#include "shell/GameConfig.h"
#include "shell/GameJson.h"

namespace game {

namespace {
namespace level_config {

// Null covers both an absent and a mistyped member, so callers can iterate the result as an object
// after one check.
const rapidjson::Value* locations()
{
    const rapidjson::Value* value = json::find(GameConfig::document(), "location");
    return value != nullptr && value->IsObject() ? value : nullptr;
}

// An integer member of a location, or nothing when missing or mistyped.
bool intMember(const rapidjson::Value& location, const char* key, int& out)
{
    const rapidjson::Value* value = json::find(location, key);
    if (value == nullptr || !value->IsInt()) {
        return false;
    }
    // Written only on success; readLocations relies on this to keep its earlier value.
    out = value->GetInt();
    return true;
}

}  // namespace level_config
}  // namespace

LevelConfig* LevelConfig::getInstance()
{
    static LevelConfig* instance = new LevelConfig();
    return instance;
}

void LevelConfig::readLocations(const rapidjson::Value& location)
{
    if (!location.IsObject()) {
        return;
    }
    for (const auto& member : location.GetObject()) {
        // Each integer "to" overwrites the one before, so the last such location in member order
        // decides: ends 10, 25 and 40 leave 40. If no location has one, the current value stays.
        level_config::intMember(member.value, "to", _maxLevel);
    }
}

const rapidjson::Value* LevelConfig::levelObject(int level) const
{
    const rapidjson::Value* all = json::find(GameConfig::document(), "all_levels");
    if (all == nullptr) {
        return nullptr;
    }
    // Levels are keyed by their decimal text, so level 12 is looked up as "12". The pointer refers
    // into the shared document and is valid only until the next load.
    const rapidjson::Value* entry = json::find(*all, std::to_string(level).c_str());
    return entry != nullptr && entry->IsObject() ? entry : nullptr;
}

std::string LevelConfig::getLevelType(int level) const
{
    const rapidjson::Value* entry = levelObject(level);
    const rapidjson::Value* type = entry != nullptr ? json::find(*entry, "type") : nullptr;
    return type != nullptr && type->IsString() ? type->GetString() : "";
}

std::vector<std::int64_t> LevelConfig::getScoreTargets(int level) const
{
    std::vector<std::int64_t> targets;
    const rapidjson::Value* entry = levelObject(level);
    const rapidjson::Value* list = entry != nullptr ? json::find(*entry, "scoreTargets") : nullptr;
    if (list == nullptr || !list->IsArray()) {
        return targets;
    }
    for (const rapidjson::Value& target : list->GetArray()) {
        // A target that is not a text becomes 0 instead of being skipped, so later targets keep
        // their positions.
        targets.push_back(target.IsString() ? json::leadingNumber(target.GetString()) : 0);
    }
    return targets;
}

int LevelConfig::getLocationIdByEnd(int level) const
{
    const rapidjson::Value* all = level_config::locations();
    if (all == nullptr) {
        return 0;
    }
    for (const auto& member : all->GetObject()) {
        int to = 0;
        int id = 0;
        // A location that ends at the level but lacks an integer "id" doesn't stop the search.
        if (level_config::intMember(member.value, "to", to) && to == level &&
            level_config::intMember(member.value, "id", id)) {
            return id;
        }
    }
    return 0;
}

int LevelConfig::getLocationIdForLevel(int level) const
{
    const rapidjson::Value* all = level_config::locations();
    if (all == nullptr) {
        return 0;
    }
    for (const auto& member : all->GetObject()) {
        int from = 0;
        int to = 0;
        int id = 0;
        // Both bounds are inclusive: a location from 11 to 20 holds levels 11 and 20. One without
        // an integer "from" is passed over, and where ranges overlap the first in member order
        // wins.
        if (!level_config::intMember(member.value, "from", from) || level < from) {
            continue;
        }
        if (level_config::intMember(member.value, "to", to) && level <= to &&
            level_config::intMember(member.value, "id", id)) {
            return id;
        }
    }
    return 0;
}

std::vector<int> LevelConfig::getLockedLocationEnds() const
{
    std::vector<int> ends;
    const rapidjson::Value* all = level_config::locations();
    if (all == nullptr) {
        return ends;
    }
    for (const auto& member : all->GetObject()) {
        int lock = 0;
        int to = 0;
        // Only a lock of exactly 1 counts, and a locked location without an integer "to" adds
        // nothing.
        if (level_config::intMember(member.value, "lock", lock) && lock == 1 &&
            level_config::intMember(member.value, "to", to)) {
            ends.push_back(to);
        }
    }
    if (!ends.empty()) {
        // The last locked end in member order is left out: 10, 20 and 30 give 10 and 20, and a
        // single one gives an empty list. The check above is needed because pop_back on an empty
        // vector is undefined.
        ends.pop_back();
    }
    return ends;
}

}  // namespace game
