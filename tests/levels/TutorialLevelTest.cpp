// The tutorial's move steps highlight two cells of a level's opening board and let the player
// swap only those: the shipped level must hold exactly that move in its hint lists, and the
// board must take it as a move (the second step's move too, after the first one has played).
// The taught moves leave the level to the player (they never win it by themselves), and what
// each step's text names is on the level's board or in its goal.

#include "BotStrategy.h"
#include "LevelPlayer.h"

#include "shell/GGame.h"
#include "shell/Localization.h"
#include "storage/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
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
            // The balls that come in after the first move are drawn at random and may change the
            // second move's cells; the tutorial then ends before that step. The first move is
            // always on the opening board.
            const bool laterMoveRefused = game.failure.rfind("move 1 ", 0) != 0 &&
                                          game.failure.find(" was not taken") != std::string::npos;
            EXPECT_TRUE(game.failure.empty() || laterMoveRefused)
                << "level " << tutorial.level << ", seed " << seed << ": " << game.failure;
            EXPECT_FALSE(game.decided) << "level " << tutorial.level << ", seed " << seed
                                       << ": the taught moves end the level (code " << game.endCode
                                       << ") before the player makes a move of their own";
        }
    }
}

// --- what the texts name ------------------------------------------------------------------------

using Rows = game::GGame::IntRows;

bool anyCode(const Rows& rows, const std::function<bool(int)>& wanted)
{
    for (const auto& row : rows) {
        if (std::any_of(row.begin(), row.end(), wanted)) return true;
    }
    return false;
}

int codeAt(const Rows& rows, Cell cell)
{
    const auto r = static_cast<std::size_t>(cell.second);
    const auto c = static_cast<std::size_t>(cell.first);
    return r < rows.size() && c < rows[r].size() ? rows[r][c] : -1;
}

bool isLineBall(int code) { return code >= 101 && code <= 156; }
bool isBomb(int code) { return code >= 201 && code <= 206; }
bool isJelly(int kind) { return kind == 3 || kind == 4 || kind == 7 || kind == 8 || kind == 9 || kind == 10; }

Cell hintCell(const Rows& hint, std::size_t i) { return {hint[i][0], hint[i][1]}; }

// The lines of one colour (three or more) through the two cells of the first hint's move, on
// the tutorial board after that swap.
std::vector<std::vector<Cell>> linesOfFirstHint(const game::GGame& level)
{
    Rows board = level.educMap;
    const Cell a = hintCell(level.suggestCord_step1, 0);
    const Cell b = hintCell(level.suggestCord_step1, 1);
    std::swap(board[static_cast<std::size_t>(a.second)][static_cast<std::size_t>(a.first)],
              board[static_cast<std::size_t>(b.second)][static_cast<std::size_t>(b.first)]);
    std::vector<std::vector<Cell>> lines;
    for (const Cell& cell : {a, b}) {
        const int colour = codeAt(board, cell);
        if (colour < 1 || colour > 6) continue;
        for (const Cell& step : {Cell{1, 0}, Cell{0, 1}}) {
            std::vector<Cell> line{cell};
            for (int sign : {1, -1}) {
                for (Cell at{cell.first + sign * step.first, cell.second + sign * step.second}; codeAt(board, at) == colour;
                     at = {at.first + sign * step.first, at.second + sign * step.second}) {
                    line.push_back(at);
                }
            }
            if (line.size() >= 3) lines.push_back(line);
        }
    }
    return lines;
}

// The longest line the first hint's move makes.
int lineAfterFirstHint(const game::GGame& level)
{
    std::size_t longest = 0;
    for (const auto& line : linesOfFirstHint(level)) longest = std::max(longest, line.size());
    return static_cast<int>(longest);
}

// A cell of `kind` next to a cell of a line the first hint's move makes.
bool kindBesideFirstLine(const game::GGame& level, int kind)
{
    for (const auto& line : linesOfFirstHint(level)) {
        for (const Cell& in : line) {
            for (const Cell& side : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                if (codeAt(level.tileMap, {in.first + side.first, in.second + side.second}) == kind) return true;
            }
        }
    }
    return false;
}

// The first hint swaps a ball `first` takes with one `second` takes.
bool firstHintSwaps(const game::GGame& level, bool (*first)(int), bool (*second)(int))
{
    return first(codeAt(level.educMap, hintCell(level.suggestCord_step1, 0))) &&
           second(codeAt(level.educMap, hintCell(level.suggestCord_step1, 1)));
}

bool isColourCube(int code) { return code == 555; }

struct NamedOnBoard {
    int level;
    const char* key;      // the step's text
    const char* phrase;   // what the text names
    std::function<bool(const game::GGame&)> present;
};

TEST_F(TutorialLevel, what_each_step_text_names_is_on_the_board_or_in_the_goal)
{
    const NamedOnBoard cases[] = {
        {1, "tutorial_11", "three", [](const game::GGame& l) { return lineAfterFirstHint(l) == 3; }},
        {1, "tutorial_13", "score", [](const game::GGame& l) { return l.type == "move"; }},
        {2, "tutorial_21", "four", [](const game::GGame& l) { return lineAfterFirstHint(l) == 4; }},
        {3, "tutorial_31", "L or T", [](const game::GGame& l) { return lineAfterFirstHint(l) == 3; }},
        {4, "tutorial_41", "tiles", [](const game::GGame& l) { return l.type == "clear" && anyCode(l.tileMap, isJelly); }},
        {5, "tutorial_51", "acorns",
         [](const game::GGame& l) { return l.type == "ingrid" && anyCode(l.crysMap, [](int c) { return c == 8; }); }},
        {6, "tutorial_61", "Stones",
         [](const game::GGame& l) { return kindBesideFirstLine(l, 9) && l.type == "clear"; }},
        {7, "tutorial_711", "two striped sweets",
         [](const game::GGame& l) { return firstHintSwaps(l, isLineBall, isLineBall); }},
        {8, "tutorial_81", "red",
         [](const game::GGame& l) { return l.type == "collect" && l.collectionModeCrystalsColor == 1; }},
        {10, "tutorial_102", "Ropes", [](const game::GGame& l) { return kindBesideFirstLine(l, 5); }},
        {13, "tutorial_131", "five", [](const game::GGame& l) { return lineAfterFirstHint(l) == 5; }},
        {14, "tutorial_141", "colour cube", [](const game::GGame& l) { return lineAfterFirstHint(l) == 5; }},
        {14, "tutorial_142", "striped sweet",
         [](const game::GGame& l) {
             return isLineBall(codeAt(l.educMap, hintCell(l.suggestCord_step2, 1))) && l.collectionModeMixesType == "4+5";
         }},
        {14, "tutorial_142", "orange",
         [](const game::GGame& l) { return l.type == "collect" && l.collectionModeCrystalsColor == 2; }},
        {20, "tutorial_2022", "bomb", [](const game::GGame& l) { return firstHintSwaps(l, isBomb, isLineBall); }},
        {23, "tutorial_271", "red",
         [](const game::GGame& l) { return l.type == "collect" && l.collectionModeCrystalsColor == 1; }},
        {23, "tutorial_271", "Chests",
         [](const game::GGame& l) { return anyCode(l.educMap, [](int c) { return c == 17; }); }},
        {29, "tutorial_292", "colour cube",
         [](const game::GGame& l) { return firstHintSwaps(l, isColourCube, isBomb); }},
        {29, "tutorial_292", "jelly", [](const game::GGame& l) { return l.type == "clear" && anyCode(l.tileMap, isJelly); }},
        {43, "tutorial_432", "Spiders", [](const game::GGame& l) { return kindBesideFirstLine(l, 24); }},
        {100, "tutorial_1001", "colour cube", [](const game::GGame& l) { return lineAfterFirstHint(l) == 5; }},
        {100, "tutorial_1003", "Six colours", [](const game::GGame& l) { return l.numberOfColours == 6; }},
    };
    game::resetLocalizedStrings();
    for (const NamedOnBoard& c : cases) {
        // A phrase may be broken over the bubble's lines.
        std::string text = game::getLocalizedString(c.key);
        std::replace(text.begin(), text.end(), '\n', ' ');
        EXPECT_NE(text.find(c.phrase), std::string::npos) << c.key << " does not name \"" << c.phrase << "\": " << text;
        game::GGame* level = game::GGame::getInstance();
        ASSERT_TRUE(level->loadLevel(c.level)) << "level " << c.level;
        EXPECT_TRUE(c.present(*level)) << "level " << c.level << ": " << c.key << " names \"" << c.phrase
                                       << "\", which its board or goal does not have";
    }
    game::resetLocalizedStrings();
}

}  // namespace
