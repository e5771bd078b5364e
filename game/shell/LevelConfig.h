#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

namespace game {

/// Questions about levels and map locations, answered from the configuration document on each
/// call. A level or location member that is missing or mistyped answers as absent (empty text,
/// no targets, id 0).
class LevelConfig {
public:
    /// The instance, created on first use.
    static LevelConfig* getInstance();

    /// Walks the locations in order; the last one's "to" becomes the maximum level.
    void readLocations(const rapidjson::Value& location);
    /// The highest level of the map (0 before the configuration is loaded).
    int getMaxLevel() const { return _maxLevel; }
    /// The type of a level ("" when unknown).
    std::string getLevelType(int level) const;
    /// The score targets of a level, in star order.
    std::vector<std::int64_t> getScoreTargets(int level) const;
    /// The id of the first location ending at `level`; 0 when none.
    int getLocationIdByEnd(int level) const;
    /// The id of the first location holding `level`; 0 when none.
    int getLocationIdForLevel(int level) const;
    /// The ends of the locked locations, without the last one.
    std::vector<int> getLockedLocationEnds() const;

private:
    LevelConfig() = default;
    const rapidjson::Value* levelObject(int level) const;

    int _maxLevel = 0;
};

}  // namespace game
