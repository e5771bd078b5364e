// Every level's stored winning line played through the game's own screens as a player plays it:
// the level entered from its start dialog in a run seeded with the line's seed, the line's moves
// made as swipes through the view once the board takes one, and nothing else asked of the board
// in between. Each line must win its level: a change of the board's rules, of a level or of the
// seeding that breaks a line fails here and names the level. On the way the start dialog must name
// the level's own goals, and at the end the head-up display and the win dialog must agree with the
// board; levels won in a row must also be booked as their win dialogs showed.
#include "LevelPlaySupport.h"

#include "board/BubbleMain.h"
#include "board/LevelEnd.h"
#include "screens/RatingPanleDialog.h"

#include <string>

namespace level_bot {
// Names a line by its level in test output.
void PrintTo(const WinningLine& line, std::ostream* out) { *out << "level " << line.level; }
}  // namespace level_bot

namespace {
namespace stored_lines_test {

// Every stored line, the time levels' with the others: the level bot plays a time level on the
// board's own clock, ticking with the frames its swipes take, as here.
const std::vector<level_bot::WinningLine>& storedLines()
{
    static const std::vector<level_bot::WinningLine> lines =
        level_bot::readWinningLines(std::string(COPPER_LEVEL_SOURCES) + "/winning_lines.txt");
    return lines;
}

/// A stored line played through the screens, from its level's start dialog to its win dialog.
class StoredLinePlay : public screenstest::LevelPlayTest {
protected:
    // One level after another on the same director, as a player meets them: the pictures and
    // fonts the last level loaded are not decoded again.
    StoredLinePlay() { keepDirector = true; }
    static void TearDownTestSuite() { engine::Director::destroyInstance(); }

    /// True once the display's board is in play (it takes swipes and its clock runs).
    bool playStarted() const
    {
        const game::BubbleMain* board = display->getBubbleMain();
        return display->getMode() == game::GameDisplayScene::kModeGameplay && board != nullptr &&
               board->pauseState() == game::BubbleMain::kPlaying;
    }

    void SetUp() override
    {
        screenstest::LevelPlayTest::SetUp();
        // The level bot's frame length, at which the lines were found.
        frameSeconds = 1.0 / 20.0;
        // The game plays on undrawn from the map on: its frames are the game's steps alone,
        // which keeps hundreds of levels affordable (the play-through draws its ten).
        drawFrames = false;
    }

    void TearDown() override
    {
        game::GameRandom::reseedFromDevice();
        screenstest::LevelPlayTest::TearDown();
    }

    /// Plays `line` from its level's start dialog, opening or open, in a run seeded with the
    /// line's seed, up to the win dialog: the dialog must name the level's goals, and at the end
    /// the head-up display and the win dialog must agree with the board.
    void winFromStartDialog(const level_bot::WinningLine& line)
    {
        ASSERT_TRUE(line.error.empty()) << line.error;
        ASSERT_FALSE(line.moves.empty());
        game::GameRandom::setRunSeed(line.seed);
        run(0.6);
        game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        ASSERT_NE(start, nullptr);
        expectStartDialogNamesGoals(start);
        const game::UserlevelsItem* record = game::findUserLevel(line.level);
        const std::int64_t previousBest = record != nullptr ? record->score : 0;
        tapNode(start->getPanel()->getChildByName("play"));
        // The first swipe comes as soon as play starts, as the bot made its first move: a time
        // level's clock runs from then.
        for (int i = 0; i < 200 && !playStarted(); ++i) frame();
        ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeGameplay);
        ASSERT_TRUE(playStarted());
        startHudChecks();
        expectHudStartsFromLevel();
        expectHudAgrees("as play starts");

        const int swipes = playLine(line.moves);
        EXPECT_EQ(swipes, static_cast<int>(line.moves.size())) << "the level ended before the line did";
        const game::GGame* level = game::GGame::getInstance();
        ASSERT_TRUE(settle());
        // A time level ends when its clock runs out, which may come after the last move.
        for (int i = 0; i < (level->timeLimit + 10) / frameSeconds && !game::FieldMechanics::isLevelFinished(); ++i) {
            frame();
        }
        ASSERT_TRUE(game::FieldMechanics::isLevelFinished())
            << "the line leaves the level unfinished: score " << level->getScore() << ", moves used "
            << level->movesUsed << " of " << level->moveLimit;
        // The moves left play out as the bonus before the end dialog, which has the last word (a
        // clear level cleared with moves left is won or has too few points); the test ends with
        // the board at rest.
        waitForEndDialog(180);
        const std::int32_t end = game::getLevelEndCode();
        EXPECT_TRUE(end == game::LevelEndReason::kGoalMet || end == game::LevelEndReason::kWinCode)
            << "the level is lost (end code " << end << ", score " << level->getScore() << ", moves used "
            << level->movesUsed << " of " << level->moveLimit << ")";
        // What the player sees at the end agrees with the board.
        expectHudAgrees("at the end dialog");
        expectWinDialogAgrees(previousBest);
        expectMapCountsTheSameStars();
    }
};

class StoredLines : public StoredLinePlay, public ::testing::WithParamInterface<level_bot::WinningLine> {};

TEST_P(StoredLines, the_line_made_as_swipes_in_a_run_with_its_seed_wins_the_level)
{
    const level_bot::WinningLine& line = GetParam();
    game::User::getInstance()->raiseLevel(line.level);
    makeDisplay();
    if (HasFatalFailure()) return;
    game::GameRandom::setRunSeed(line.seed);
    ASSERT_TRUE(game::StartLevelDialog::showForLevel(line.level)) << "the level loads";
    // The booking of the win on the way back to the map (a fifth of a second of the game's
    // work a level) is checked on the levels played in a row below.
    winFromStartDialog(line);
}

using StoredLinesInARow = StoredLinePlay;

// Levels of every type won one after the other on one display, each entered by Next on the win
// dialog of the one before, as a player goes on: nothing of a level is left over in the next
// one's start dialog, head-up display, win dialog or record.
TEST_F(StoredLinesInARow, each_level_entered_by_next_on_the_last_ones_win_dialog_shows_and_books_its_own_state)
{
    const int first = 4;
    const int last = 10;  // clear, ingredients, clear, move, collect, time, move
    std::vector<level_bot::WinningLine> lines;
    for (const level_bot::WinningLine& line : storedLines()) {
        if (line.level >= first && line.level <= last) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(last - first + 1));
    game::User::getInstance()->raiseLevel(first);
    makeDisplay();
    if (HasFatalFailure()) return;
    game::GameRandom::setRunSeed(lines.front().seed);
    ASSERT_TRUE(game::StartLevelDialog::showForLevel(first));
    for (const level_bot::WinningLine& line : lines) {
        SCOPED_TRACE("level " + std::to_string(line.level));
        ASSERT_EQ(game::GGame::getInstance()->level, line.level) << "the start dialog's level";
        // Every fifth level the rating dialog asks over the start dialog: the player declines.
        if (game::RatingPanleDialog* rating = game::RatingPanleDialog::getInstance()) {
            tapNode(rating->getPanel()->getChildByName("close_btn"));
            run(0.5);
        }
        winFromStartDialog(line);
        if (HasFatalFailure()) return;
        leaveWinDialogAndExpectBooked("game_next_btn");
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredLines, ::testing::ValuesIn(storedLines()),
                         [](const ::testing::TestParamInfo<level_bot::WinningLine>& info) {
                             return "level_" + std::to_string(info.param.level);
                         });

}  // namespace stored_lines_test
}  // namespace
