// The tutorial's move steps highlight two cells of a level's opening board and let the player
// swap only those: the shipped level must hold exactly that move in its hint lists, and the
// board must take it as a move (the second step's move too, after the first one has played).

#include "BotStrategy.h"
#include "LevelPlayer.h"

#include "shell/GGame.h"
#include "storage/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;  // column, row from the board's top-left cell

struct TutorialMoves {
    int level;
    std::vector<std::pair<Cell, Cell>> moves;  // the allowed blocks of the level's move steps
};

// The two cells of each move step, as the tutorial's step table highlights them.
const TutorialMoves kTutorials[] = {
    {1, {{{3, 5}, {3, 6}}, {{6, 5}, {7, 5}}}},
    {2, {{{3, 5}, {4, 5}}, {{2, 6}, {3, 6}}}},
    {3, {{{2, 2}, {2, 3}}, {{2, 5}, {2, 6}}}},
    {4, {{{0, 4}, {1, 4}}, {{1, 4}, {2, 4}}}},
    {6, {{{2, 1}, {2, 2}}}},
    {7, {{{3, 4}, {4, 4}}}},
    {8, {{{3, 4}, {4, 4}}}},
    {10, {{{4, 7}, {5, 7}}}},
    {13, {{{3, 3}, {4, 3}}, {{3, 5}, {4, 5}}}},
    {14, {{{2, 3}, {3, 3}}, {{3, 5}, {4, 5}}}},
    {20, {{{3, 3}, {4, 3}}}},
    {23, {{{2, 3}, {3, 3}}}},
    {29, {{{4, 3}, {4, 4}}}},
    {43, {{{6, 1}, {6, 2}}}},
    {100, {{{3, 4}, {4, 4}}, {{3, 6}, {4, 6}}}},
};

std::pair<Cell, Cell> ordered(Cell a, Cell b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

std::pair<Cell, Cell> hintMove(const game::GGame::IntRows& hint)
{
    if (hint.size() != 2) return {};
    return ordered({hint[0][0], hint[0][1]}, {hint[1][0], hint[1][1]});
}

class TutorialLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({COPPER_BUILT_RESOURCES});
    }
    void TearDown() override { engine::FileUtils::destroyInstance(); }
};

TEST_F(TutorialLevel, hint_lists_hold_the_moves_the_tutorial_shows_and_the_board_takes_them)
{
    level_bot::LevelPlayer player;
    for (const TutorialMoves& tutorial : kTutorials) {
        game::GGame* level = game::GGame::getInstance();
        ASSERT_TRUE(level->loadLevel(tutorial.level)) << "level " << tutorial.level;
        EXPECT_FALSE(level->educMap.empty()) << "level " << tutorial.level << " has no tutorial board";
        const game::GGame::IntRows* hints[] = {&level->suggestCord_step1, &level->suggestCord_step2};
        std::vector<level_bot::Move> script;
        for (std::size_t step = 0; step < 2; ++step) {
            if (step >= tutorial.moves.size()) {
                EXPECT_TRUE(hints[step]->empty()) << "level " << tutorial.level << " hint " << step + 1;
                continue;
            }
            const auto& [a, b] = tutorial.moves[step];
            EXPECT_EQ(hintMove(*hints[step]), ordered(a, b)) << "level " << tutorial.level << " hint " << step + 1;
            script.push_back(level_bot::Move{a.first, a.second, b.first, b.second});
        }
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const level_bot::GameResult game = player.replayFile(tutorial.level, seed, script);
            EXPECT_TRUE(game.failure.empty()) << "level " << tutorial.level << ", seed " << seed << ": " << game.failure;
        }
    }
}

}  // namespace
