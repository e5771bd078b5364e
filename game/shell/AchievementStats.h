#pragma once

#include <map>
#include <string>

namespace game {

/// What the player has done, as the achievements count it. The board and the booster
/// controller count into it through PlayStatistics; the achievements manager turns it into
/// record progress and resets what it has taken.
struct AchievementStats {
    /// The level's colour tally (below) as of the last update.
    std::map<std::string, int> clearedByColour;
    /// Colour cubes (special kind 4) destroyed since the last update.
    int colourCubes = 0;
    /// Bombs (special kinds 3 and 5) destroyed since the last update.
    int bombs = 0;
    /// Line balls (special kinds 1 and 2) destroyed since the last update.
    int lines = 0;
    /// Two-ball combinations made, by name with every "+" written "_"; an entry falls to 0 when a
    /// record takes it.
    std::map<std::string, int> mixes;
    /// The highest level reached.
    int levelsReached = 0;
    /// Levels up to levelsReached played with three stars.
    int threeStarLevels = 0;
    /// Per level type, levels up to levelsReached played with at least one star; "bonus": bonus
    /// levels finished.
    std::map<std::string, int> levelsByType;
    /// The level's booster uses (below) as of the last update.
    std::map<std::string, int> boosterUses;
    bool liked = false;
    bool joinedGroup = false;
    int giftedLives = 0;
    int amulets = 0;
    /// Location records reached.
    int locationsReached = 0;
    int diaryEntries = 0;
    int luckyWheelSpins = 0;
    int friends = 0;
    /// Balls cleared in the current level, by colour name ("blue", "green", "orange", "red",
    /// "purple", "yellow"); emptied at each level's end.
    std::map<std::string, int> levelColourCounts;
    /// Booster uses in the current level, by booster name; emptied at each level's end.
    std::map<std::string, int> levelBoosterUses;
};

}  // namespace game
