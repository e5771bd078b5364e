// Every piece a player can meet meets every special ball, every pair of specials and every
// booster that hits cells, placed around or under them and followed by each way of playing on in
// turn: the board settles and takes the next swap, each cell's piece stays consistent, the score
// never drops and no obstacle counts twice for a goal.

#include "BoosterTestSupport.h"

#include "board/SideGoals.h"
#include "pieces/CellDeath.h"
#include "pieces/CellMedallion.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/CellSnowflake.h"
#include "pieces/CellSpider.h"

#include "shell/Tools.h"

#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {
namespace piece_encounter_test {

using boardtest::BoosterTest;
using boardtest::LevelSetup;

constexpr int kSize = 7;
/// Ball code of a piece: the board's pattern colour, or no ball.
constexpr int kPattern = -1;
constexpr int kNoBall = 0;
/// The map code of a big rune's top-left cell (the rune covers two by two cells).
constexpr int kRune = 2000;
/// The map code of a blue minus ball.
constexpr int kMinusBall = 451;

/// A piece: the cell kind it stands on and the ball it holds.
struct Piece {
    const char* name;
    int tile;
    int code;
};

const Piece kPieces[] = {
    {"jelly", 3, kPattern},
    {"double_jelly", 4, kPattern},
    {"rope", 5, kPattern},
    {"rope_on_jelly", 7, kPattern},
    {"rope_on_double_jelly", 8, kPattern},
    {"crate", 6, kNoBall},
    {"crate_on_jelly", 9, kNoBall},
    {"crate_on_double_jelly", 10, kNoBall},
    {"ice", 11, kNoBall},
    {"stone", 13, kNoBall},
    {"stone_on_jelly", 14, kNoBall},
    {"double_crate", 16, kNoBall},
    {"double_crate_on_double_jelly", 18, kNoBall},
    {"freeze_generator", 19, kNoBall},
    {"steel", 20, kNoBall},
    {"anti_freeze", 21, kPattern},
    {"anti_freeze_generator", 22, kNoBall},
    {"spider", 24, kNoBall},
    {"poison", 25, kPattern},
    {"death_cell", 26, kPattern},
    {"rocket_turret", 27, kNoBall},
    {"medallion", 28, kPattern},
    {"double_bush", 29, kPattern},
    {"bush", 30, kPattern},
    {"snowflakes", 31, kPattern},
    {"portal_exit", 32, kPattern},
    {"portal_entrance", 33, kPattern},
    {"big_rune", 1, kRune},
    {"ingredient", 1, 8},
    {"wheel", 1, 11},
    {"reflector", 1, 12},
    {"death_crystal", 1, 16},
    {"chest", 1, 17},
    {"colour_pot", 1, 18},
    {"coloured_crystal", 1, 19},
    {"time_bomb", 1, 301},
    {"question_ball", 1, 401},
    {"minus_ball", 1, kMinusBall},
    {"butterfly", 1, 1001},
    {"line", 1, 101},
    {"bomb", 1, 201},
    {"rainbow", 1, 555},
    {"fired_line", 1, 1101},
    {"fired_bomb", 1, 1201},
    {"fired_rainbow", 1, 1555},
};

/// How a trigger is played: a swap of its two balls at (3, 3) and (4, 3), a strike booster on
/// (3, 3), a strike on every piece, a star or fish volley, or the plain match of the last row.
enum class Play { kSwap, kStrike, kStrikePieces, kStars, kFish, kPlainMatch };

struct Trigger {
    const char* name;
    int a;  // code at (3, 3); kPattern keeps the board's ball
    int b;  // code at (4, 3)
    Play play;
};

const Trigger kTriggers[] = {
    {"plain_match", kPattern, kPattern, Play::kPlainMatch},
    {"line_across", 101, kPattern, Play::kStrike},
    {"line_down", 152, kPattern, Play::kStrike},
    {"bomb", 203, kPattern, Play::kStrike},
    {"rainbow", 555, kPattern, Play::kStrike},
    {"butterfly", 1004, kPattern, Play::kStrike},
    {"two_lines", 101, 152, Play::kSwap},
    {"line_and_bomb", 101, 203, Play::kSwap},
    {"two_bombs", 201, 202, Play::kSwap},
    {"rainbow_and_line", 555, 151, Play::kSwap},
    {"rainbow_and_bomb", 555, 201, Play::kSwap},
    {"two_rainbows", 555, 555, Play::kSwap},
    {"rainbow_and_plain_ball", 555, kPattern, Play::kSwap},
    {"colour_pot_and_plain_ball", 18, kPattern, Play::kSwap},
    {"strike_on_the_pieces", kPattern, kPattern, Play::kStrikePieces},
    {"stars", kPattern, kPattern, Play::kStars},
    {"fish", kPattern, kPattern, Play::kFish},
};

/// Around: the pieces stand next to the trigger, in its row and column and by the plain match.
/// Under: a piece's floor lies under the trigger's balls, or a piece's ball is the second ball.
enum class Placement { kAround, kUnder };

/// What follows the trigger: two more turns on a puzzle (no new balls) or on a refilled board
/// (a "collect" level counting the piece's floor when it has an obstacle name, else "move"); a
/// turn back of the move; or, on a level won by its first points, the bonus to the end dialog.
enum class Course { kPuzzle, kRefilled, kTurnBack, kBonus };

const std::pair<int, int> kAroundCells[] = {{2, 3}, {5, 3}, {3, 2}, {4, 4}, {2, 2}, {0, 3}, {3, 0}, {1, 5}, {6, 6}};

bool tileHoldsBall(int tile)
{
    return tile == 1 || tile == 3 || tile == 4 || tile == 5 || tile == 7 || tile == 8 || tile == 21 ||
           tile == 25 || tile == 26 || tile == 28 || tile == 29 || tile == 30 || tile == 31 || tile == 32 ||
           tile == 33;
}

int patternColour(int column, int row)
{
    // The last row starts 5 5 1 5: swapping its third and fourth balls makes a line of 5.
    static const int kMoveRow[] = {5, 5, 1, 5};
    if (row == kSize - 1 && column < 4) return kMoveRow[column];
    return (column + row) % 5 + 1;
}

/// The obstacle goal a piece's floor can count for ("" for none).
std::string goalName(int tile)
{
    for (const char* name : {"back", "antimove", "blocked", "infection", "antifreez"}) {
        if (game::obstacleNameOfKind(tile) == name) return name;
    }
    return "";
}

std::string levelType(const Piece& piece, Course course)
{
    if (course == Course::kPuzzle) return "puzzle";
    return course == Course::kRefilled && !goalName(piece.tile).empty() ? "collect" : "move";
}

LevelSetup encounterLevel(const Piece& piece, const Trigger& trigger, Placement placement, Course course)
{
    LevelSetup setup;
    setup.type = levelType(piece, course);
    setup.moveLimit = 30;
    if (course == Course::kBonus) setup.targets = {50, 100, 150};
    setup.tileMap = boardtest::plainTiles(kSize, kSize);
    setup.crysMap = setup.tileMap;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) setup.crysMap[r][c] = patternColour(c, r);
    }
    auto put = [&setup](int column, int row, int tile, int code) {
        setup.tileMap[row][column] = tile;
        setup.crysMap[row][column] = code == kPattern ? (tileHoldsBall(tile) ? patternColour(column, row) : 0) : code;
    };
    put(3, 3, 1, trigger.a);
    put(4, 3, 1, trigger.b);
    if (piece.code == kRune) {
        // Around: over (1, 2) to (2, 3), beside the trigger; under: over the two cells below it.
        if (placement == Placement::kAround) {
            setup.crysMap[2][1] = kRune;
        } else {
            setup.crysMap[4][3] = kRune;
        }
    } else if (placement == Placement::kAround) {
        for (const auto& [column, row] : kAroundCells) put(column, row, piece.tile, piece.code);
    } else if (piece.code == kPattern) {
        put(3, 3, piece.tile, trigger.a);
        put(4, 3, piece.tile, trigger.b);
    } else {
        put(4, 3, piece.tile, piece.code);
    }
    if (piece.code == 8) setup.extra += ",\"ingredients\":[\"9\"]";
    const std::string goal = goalName(piece.tile);
    if (setup.type == "collect") {
        setup.extra += ",\"collectionModeBlocksType\":\"" + goal + "\",\"collectionModeBlocksTotal\":\"1000\"";
    }
    return setup;
}

class PieceBoardTest : public BoosterTest {
protected:
    void SetUp() override
    {
        BoosterTest::SetUp();
        redrawListener = director->getEventDispatcher()->addCustomEventListener(
            game::BoardEventNames::kRedrawCell, [this](engine::EventCustom* event) { onRedraw(event); });
    }
    void TearDown() override
    {
        director->getEventDispatcher()->removeEventListener(redrawListener);
        BoosterTest::TearDown();
    }

    /// Every kind change of a cell: a cell that leaves a kind of the goal's obstacle is one the
    /// goal may count.
    void onRedraw(engine::EventCustom* event)
    {
        auto* cell = static_cast<game::BubbleCell*>(event->getUserData());
        if (cell == nullptr || game::BubbleField::getInstance() == nullptr) return;
        const auto key = std::make_pair(cell->getColumn(), cell->getRow());
        const auto known = kinds.find(key);
        if (known != kinds.end() && known->second != cell->getKind() && !goal.empty() &&
            game::obstacleNameOfKind(known->second) == goal) {
            ++goalLayersGone;
        }
        kinds[key] = cell->getKind();
    }

    void rememberKinds()
    {
        kinds.clear();
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) kinds[{cell->getColumn(), cell->getRow()}] = cell->getKind();
        }
    }

    /// One frame, and what must hold after every frame.
    void checkedFrame()
    {
        frame();
        const long long score = game::GGame::getInstance()->getScore();
        if (!scoreMayDrop) {
            // The score never drops, but for a minus ball's line, which costs points without ever
            // taking a star target the score had reached.
            long long lowest = lastScore;
            if (penalties) {
                lowest = 0;
                for (const std::int64_t target : game::GGame::getInstance()->scoreTargets) {
                    if (lastScore >= target) lowest = std::max<long long>(lowest, target);
                }
            }
            EXPECT_GE(score, lowest) << "the score dropped";
        }
        lastScore = score;
        for (const auto& [name, count] : game::getSideGoalCounters()) EXPECT_GE(count, 0) << name;
        if (!goal.empty()) {
            EXPECT_LE(game::getSideGoalCounters()["destroyedBlocksCount"], goalLayersGone)
                << "the obstacle goal counted more than the obstacles that went";
        }
        for (const auto& [kind, counter] : game::GGame::getInstance()->ingredients) {
            EXPECT_LE(counter.collected, counter.total) << "ingredient " << kind;
            EXPECT_GE(counter.toSpawn, 0) << "ingredient " << kind;
        }
    }

    bool busy() const { return !game::isAnimationQueueIdle() || game::FieldMechanics::hasPendingSteps(); }

    /// Pumps frames until the board has settled and, for half a second on end, takes a swap (or
    /// the level has ended).
    void settleChecked()
    {
        constexpr int kMaxFrames = 20000;
        int frames = 0;
        int quietFrames = 0;
        while (frames < kMaxFrames && quietFrames < 30 && !game::FieldMechanics::isLevelFinished()) {
            const bool quiet = !busy() && game::FieldMechanics::isBoardReady();
            quietFrames = quiet ? quietFrames + 1 : 0;
            checkedFrame();
            ++frames;
        }
        ASSERT_LT(frames, kMaxFrames) << "the board never took a swap again: " << board();
        if (!game::FieldMechanics::isLevelFinished()) checkCells();
    }

    /// Each cell's piece: a ball stands where its cell is, in the scene, in one cell only; a
    /// cell that holds no ball by its kind holds none; each obstacle object stands on its kind.
    void checkCells()
    {
        std::set<const game::BaseBall*> seen;
        for (const auto& rowCells : field()->getCells()) {
            for (const game::BubbleCell* cell : rowCells) {
                const std::string at = "(" + std::to_string(cell->getColumn()) + ", " + std::to_string(cell->getRow()) + ")";
                const game::BaseBall* ball = cell->getBallRaw();
                const int kind = cell->getKind();
                EXPECT_EQ(game::CellSpider::findForCell(cell) != nullptr, kind == 24) << "spider at " << at;
                EXPECT_EQ(game::CellRocketTurret::findForCell(cell) != nullptr, kind == 27) << "turret at " << at;
                EXPECT_EQ(game::CellDeath::findForCell(cell) != nullptr, kind == 26) << "death cell at " << at;
                EXPECT_EQ(game::CellMedallion::findForCell(cell) != nullptr, kind == 28) << "medallion at " << at;
                EXPECT_EQ(game::CellSnowflake::findForCell(cell) != nullptr, kind == 31) << "snowflakes at " << at;
                if (ball == nullptr) continue;
                EXPECT_TRUE(seen.insert(ball).second) << "a ball in two cells, at " << at;
                EXPECT_EQ(ball->getColumn(), cell->getColumn()) << at;
                EXPECT_EQ(ball->getRow(), cell->getRow()) << at;
                EXPECT_NE(ball->getParent(), nullptr) << "a ball (colour " << ball->getColour() << ", kind "
                                                      << ball->getSpecialKind() << ") held out of the scene at " << at;
                EXPECT_TRUE(kind != 0 && (!cell->isBlockingKind() || cell->hidesBall() || kind == 23))
                    << "a ball on kind " << kind << " at " << at;
            }
        }
    }

    void swapChecked(int c1, int r1, int c2, int r2)
    {
        game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
        swapper->onBallTouch(ballAt(c1, r1));
        swapper->onBallClick(ballAt(c2, r2));
        settleChecked();
    }

    void useBooster(const char* id, const char* name, int column, int row)
    {
        const auto booster = boardtest::makeBooster(id, name);
        if (!controller()->select(booster.get())) return;
        if (!controller()->applyToCell(field()->getCell(column, row), false)) controller()->finish(false);
        settleChecked();
    }

    void play(const Trigger& trigger)
    {
        switch (trigger.play) {
        case Play::kSwap: swapChecked(3, 3, 4, 3); break;
        case Play::kPlainMatch: swapChecked(2, kSize - 1, 3, kSize - 1); break;
        case Play::kStrike: useBooster("1", "strike", 3, 3); break;
        case Play::kStrikePieces:
            for (const auto& [column, row] : kAroundCells) {
                if (game::FieldMechanics::isLevelFinished()) break;
                useBooster("1", "strike", column, row);
            }
            break;
        case Play::kStars: useBooster("27", "star", 3, 3); break;
        case Play::kFish: useBooster("17", "fish", 3, 3); break;
        }
    }

    /// Swipes the first swap (row by row) that makes a line and lets the board settle; false
    /// when none does.
    bool playAnyMove()
    {
        if (!boardtest::playFirstMove(field())) return false;
        settleChecked();
        return true;
    }

    /// The turn-back booster takes the last move back; the score goes back with it.
    void turnBack()
    {
        scoreMayDrop = true;
        useBooster("18", "undo", 0, 0);
        scoreMayDrop = false;
        lastScore = game::GGame::getInstance()->getScore();
    }

    /// Turns until the level ends (it is won at once), then the bonus until its dialog opens.
    void playToTheEndDialog()
    {
        for (int turn = 0; turn < 5 && !HasFatalFailure() && !game::FieldMechanics::isLevelFinished(); ++turn) {
            if (!playAnyMove()) break;
        }
        if (HasFatalFailure() || !game::FieldMechanics::isLevelFinished()) return;
        constexpr int kMaxFrames = 30000;
        int frames = 0;
        while (frames < kMaxFrames && screens.winDialogs + screens.gameOverDialogs == 0) {
            checkedFrame();
            ++frames;
        }
        EXPECT_LT(frames, kMaxFrames) << "the end dialog never opened: " << board();
    }

    void runEncounter(const Piece& piece, const Trigger& trigger, Placement placement, Course course)
    {
        const LevelSetup setup = encounterLevel(piece, trigger, placement, course);
        penalties = piece.code == kMinusBall;
        SCOPED_TRACE(std::string("trigger ") + trigger.name + ": " + boardtest::levelJson(setup));
        game::GameRandom::seed(777);
        game::BubbleMain* main = openLevel(setup, setup.type == "collect" ? goalName(piece.tile) : "", course != Course::kBonus);
        if (!HasFatalFailure() && !game::FieldMechanics::isLevelFinished()) play(trigger);
        if (course == Course::kTurnBack && !HasFatalFailure() && !game::FieldMechanics::isLevelFinished()) turnBack();
        if (course == Course::kBonus) {
            playToTheEndDialog();
        } else {
            // A few more turns, so the end-of-move steps of the pieces run after the blast.
            for (int turn = 0; turn < 2 && !HasFatalFailure() && !game::FieldMechanics::isLevelFinished(); ++turn) {
                if (!playAnyMove()) break;
            }
        }
        closeLevel(main);
    }

    /// Starts the level (`goal`: the obstacle its goal counts, or empty) and lets it settle.
    game::BubbleMain* openLevel(const LevelSetup& setup, const std::string& countedGoal, bool quietBonus)
    {
        goal = countedGoal;
        goalLayersGone = 0;
        screens.quietBonus = quietBonus;
        screens.winDialogs = screens.gameOverDialogs = 0;
        game::BubbleMain* main = start(setup);
        rememberKinds();
        lastScore = game::GGame::getInstance()->getScore();
        settleChecked();
        return main;
    }

    void closeLevel(game::BubbleMain* main)
    {
        root->removeChild(main);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    engine::EventListenerCustom* redrawListener = nullptr;
    std::map<std::pair<int, int>, int> kinds;
    std::string goal;
    long long goalLayersGone = 0;
    long long lastScore = 0;
    bool scoreMayDrop = false;
    bool penalties = false;  // the board holds a minus ball, whose lines cost points
};

class PieceEncounters : public PieceBoardTest, public ::testing::WithParamInterface<int> {};

// Each piece meets every trigger once; the placement and the course turn with the trigger (and
// start one step further for each piece), so that every piece meets all eight placements and
// courses, and every trigger meets each of them on some piece.
TEST_P(PieceEncounters, every_special_and_booster_next_to_the_piece_leaves_a_settled_consistent_board)
{
    const int pieceIndex = GetParam();
    const Piece& piece = kPieces[pieceIndex];
    static const char* const kCourses[] = {"puzzle", "refilled", "turn back", "bonus"};
    for (std::size_t t = 0; t < std::size(kTriggers); ++t) {
        const std::size_t turn = t + static_cast<std::size_t>(pieceIndex);
        const Placement placement = turn % 2 == 0 ? Placement::kAround : Placement::kUnder;
        const auto course = static_cast<Course>((turn / 2) % 4);
        SCOPED_TRACE(std::string(placement == Placement::kAround ? "around" : "under") + ", course " +
                     kCourses[static_cast<int>(course)]);
        runEncounter(piece, kTriggers[t], placement, course);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceEncounters, ::testing::Range(0, static_cast<int>(std::size(kPieces))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kPieces[info.param].name); });

/// Random boards mixing every piece with every other, a few specials among them.
LevelSetup mixedLevel(std::uint32_t seed)
{
    game::GameRandom::seed(seed);
    LevelSetup setup = encounterLevel(kPieces[0], kTriggers[0], Placement::kAround, Course::kRefilled);
    static const char* const kTypes[] = {"puzzle", "move", "ingrid", "time"};
    setup.type = kTypes[game::Tools::randomInt(4)];
    setup.extra = ",\"ingredients\":[\"9\",\"9\"],\"timeLimit\":\"60\",\"bombTimer\":\"3\"";
    setup.targets = {500, 1000, 1500};
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            const int roll = game::Tools::randomInt(10);
            if (roll >= 4 || (r == kSize - 1 && c < 4)) continue;
            const Piece& piece = kPieces[game::Tools::randomInt(static_cast<int>(std::size(kPieces)))];
            if (piece.code == kRune) continue;
            setup.tileMap[r][c] = piece.tile;
            setup.crysMap[r][c] = piece.code == kPattern ? (tileHoldsBall(piece.tile) ? patternColour(c, r) : 0) : piece.code;
        }
    }
    // A big rune on plain cells (it covers two by two), somewhere above the last two rows.
    const int runeColumn = game::Tools::randomInt(kSize - 1);
    const int runeRow = game::Tools::randomInt(kSize - 3);
    for (int r = runeRow; r < runeRow + 2; ++r) {
        for (int c = runeColumn; c < runeColumn + 2; ++c) {
            setup.tileMap[r][c] = 1;
            setup.crysMap[r][c] = patternColour(c, r);
        }
    }
    setup.crysMap[runeRow][runeColumn] = kRune;
    return setup;
}

/// Whether the board holds a minus ball (codes 451 to 456, one a colour).
bool holdsMinusBall(const LevelSetup& setup)
{
    for (const auto& row : setup.crysMap) {
        for (const int code : row) {
            if (code >= kMinusBall && code < kMinusBall + 6) return true;
        }
    }
    return false;
}

using MixedPieces = PieceBoardTest;

TEST_F(MixedPieces, boards_mixing_every_piece_settle_after_every_trigger_and_stay_consistent)
{
    for (std::uint32_t seed = 1; seed <= 120; ++seed) {
        LevelSetup setup = mixedLevel(seed);
        const Trigger& trigger = kTriggers[seed % std::size(kTriggers)];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", trigger " + trigger.name + ": " + boardtest::levelJson(setup));
        penalties = holdsMinusBall(setup);
        game::BubbleMain* main = openLevel(setup, "", seed % 2 == 0);
        if (!HasFatalFailure() && !game::FieldMechanics::isLevelFinished()) play(trigger);
        for (int turn = 0; turn < 4 && !HasFatalFailure() && !game::FieldMechanics::isLevelFinished(); ++turn) {
            if (seed % 3 == 0 && turn == 1) turnBack();
            if (!playAnyMove()) break;
        }
        closeLevel(main);
        if (HasFatalFailure()) return;
    }
}

}  // namespace piece_encounter_test
}  // namespace
