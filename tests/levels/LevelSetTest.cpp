// The level sources as a set: every level has a map of its own, every piece and key the game
// supports appears somewhere, brought in one at a time, and a level holds only pieces that serve
// what it asks of the player.

#include "LevelEvaluation.h"
#include "LevelSet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const level_compiler::LevelSet& levelSet()
{
    // Read on the first call and kept for the whole run, so the tests share one set and the
    // references they take into it stay valid.
    static const level_compiler::LevelSet set = level_compiler::readLevelSet(COPPER_LEVEL_SOURCES);
    return set;
}

TEST(LevelSet, every_level_has_a_map_of_its_own)
{
    // Keyed by the whole tile grid, so two levels collide only when all their tiles agree. A
    // refused emplace leaves the earlier entry in place, which is how the failure message can name
    // the level that had the map first.
    std::map<level_compiler::Grid, int> first;
    for (const auto& [number, level] : levelSet().levels) {
        const auto [at, fresh] = first.emplace(level.tiles, number);
        EXPECT_TRUE(fresh) << "level " << number << " has the map of level " << at->second;
    }
}

TEST(LevelSet, every_piece_and_key_the_game_supports_is_used_and_each_piece_comes_in_alone)
{
    // Tile codes, ball codes (colour 1 of the coloured ones) and keys.
    const std::set<int> tiles = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19,
                                 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    const std::set<int> balls = {8, 11, 16, 17, 101, 151, 201, 301, 401, 451, 555, 1001, 2000};
    const std::set<std::string> keys = {"marks", "bomb_timer", "swirl_period", "swirl_count", "goal_colour",
                                        "goal_colour2", "goal_combination", "goal_special", "goal_obstacle",
                                        "goal_turn_score", "ingredients", "ingredients_on_screen",
                                        "ingredient_density", "time_bombs", "question_balls", "colour_pots",
                                        "coloured_crystals", "reflectors"};
    std::set<int> usedTiles, usedBalls;
    std::set<std::string> usedKeys, knownPieces;
    for (const auto& [number, level] : levelSet().levels) {
        for (const auto& row : level.tiles) usedTiles.insert(row.begin(), row.end());
        // A ball code counts as used whether it lies on the ordinary board or only on the tutorial
        // one.
        for (const auto* grid : {&level.balls, &level.tutorial}) {
            for (const auto& row : *grid) {
                for (int code : row) {
                    // Coloured balls count by their kind: the code of colour 1.
                    const bool coloured = (code > 100 && code < 500) || (code > 1000 && code < 1007);
                    // Colours follow each other within a block of 50, so the offset in the block
                    // is dropped and 1 put back: 156 gives 156 - 6 + 1 = 151, and 1006 gives 1001.
                    // A multiple of 50 counts as the end of the block before it, so 150 gives 101.
                    // Codes outside the two ranges, such as 17 or 555, stay as they are.
                    usedBalls.insert(coloured ? code - (code % 50 == 0 ? 50 : code % 50) + 1 : code);
                }
            }
        }
        for (const auto& [key, line] : level.keyLines) usedKeys.insert(key);
        std::vector<std::string> fresh;
        for (const std::string& piece : level_bot::levelPieces(level)) {
            // The set grows from level to level, so a piece is fresh only in the first level that
            // holds it, and the result depends on the order the levels are visited in. Bringing in
            // nothing new is allowed.
            if (knownPieces.insert(piece).second) fresh.push_back(piece);
        }
        EXPECT_LE(fresh.size(), 1u) << "level " << number << " brings in " << fresh.size() << " pieces at once, "
                                    << (fresh.empty() ? "" : fresh.front()) << " and more";
    }
    // These checks run one way: a listed code or key that no level uses fails, while one that a
    // level uses but the lists lack goes unnoticed. Something newly supported has to be added to
    // the lists by hand.
    for (int tile : tiles) EXPECT_TRUE(usedTiles.count(tile)) << "no level uses tile code " << tile;
    for (int ball : balls) EXPECT_TRUE(usedBalls.count(ball)) << "no level places ball code " << ball;
    for (const std::string& key : keys) EXPECT_TRUE(usedKeys.count(key)) << "no level uses the key " << key;
}

TEST(LevelSet, jelly_lies_only_where_the_goal_is_to_clear_it)
{
    const std::set<int> jelly = {3, 4, 7, 8, 9, 10, 14, 15, 17, 18};
    for (const auto& [number, level] : levelSet().levels) {
        if (level.type == "clear") continue;
        const auto obstacle = level.texts.find("collectionModeBlocksType");
        // Collect levels are exempt only when this text is present and says "back"; without it
        // they must be free of jelly like the remaining types.
        if (level.type == "collect" && obstacle != level.texts.end() && obstacle->second == "back") continue;
        int cells = 0;
        for (const auto& row : level.tiles) {
            for (int kind : row) cells += jelly.count(kind) ? 1 : 0;
        }
        EXPECT_EQ(cells, 0) << "level " << number << " (" << level.type << ") has jelly that no goal mentions";
    }
}

}  // namespace
