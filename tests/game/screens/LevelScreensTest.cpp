// Into a level and out, as a player does it: the map's level button opens the start dialog,
// Play spends a life and shows the head-up display over the board, swipes through the view play
// the level, and the win or lose dialog leads back to the map with the result recorded. Also
// the start dialog's refusal of a level file that does not load, the pause dialog and the
// head-up display's own rules.
#include "LevelPlaySupport.h"

#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "board/AnimationQueue.h"
#include "board/LevelEnd.h"
#include "event/EventListenerCustom.h"
#include "pieces/BaseBall.h"
#include "screens/BackKey.h"
#include "screens/BoosterNode.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameLayer.h"
#include "screens/GameOverDialog.h"
#include "screens/GameOverPanle.h"
#include "screens/GameWinDialog.h"
#include "screens/GameWinPanle.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "screens/LevelStartPanel.h"
#include "screens/PausePanel.h"
#include "screens/PausePanelDialog.h"
#include "screens/ProgressBar.h"
#include "screens/StartLevelDialog.h"
#include "screens/SuperMarketDialog.h"
#include "screens/Tutorial.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/Economy.h"
#include "shell/GameRandom.h"
#include "shell/PlayerRecords.h"
#include "shell/SaveCipher.h"
#include "support/GLTestContext.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/Widget.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace {

using game::GameDisplayScene;

class LevelScreensTest : public screenstest::LevelPlayTest {
protected:
    /// Back to the map from the win dialog of `level`: the record holds the level reached, the
    /// lives and the level's score.
    void closeWinAndExpectBooked(int level, int reached, int lives, std::int64_t score)
    {
        game::GameWinDialog* win = game::GameWinDialog::getInstance();
        ASSERT_NE(win, nullptr);
        tapNode(win->getPanel()->getChildByName("game_menubtn"));
        run(2.0);
        EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
        game::User* user = game::User::getInstance();
        EXPECT_EQ(user->getLevel(), reached);
        EXPECT_EQ(user->lives, lives);
        ASSERT_NE(game::findUserLevel(level), nullptr);
        EXPECT_EQ(game::findUserLevel(level)->score, score);
    }

    /// Level 9, played against the clock, with `owned` of booster 1 in stock; its button is
    /// tapped (`whileOpen` sees what that opened) and the clock runs out. The button.
    game::BoosterNode* tapBoosterUntilTheClockRunsOut(int owned, const std::function<void()>& whileOpen = {})
    {
        frameSeconds = 1.0 / 20.0;  // the board's animations end the same in fewer frames
        std::vector<std::array<double, 3>> colours;
        enterLevel(colours, true, 0, 7, 9);
        if (HasFatalFailure()) return nullptr;
        EXPECT_EQ(game::GGame::getInstance()->type, game::GGame::kTypeTime);
        EXPECT_TRUE(settle());
        game::BoosterNode* button = game::GameLayer::getInstance()->boosterNode(1);
        EXPECT_NE(button, nullptr);
        if (button == nullptr) return nullptr;
        game::addUserBooster(1, owned - game::getUserBoosterCount(1));
        button->refresh();
        button->onBuyProp(nullptr, game::TouchType::ENDED);
        if (whileOpen) whileOpen();
        for (int i = 0; i < 120 && !game::FieldMechanics::isLevelFinished(); ++i) run(1.0);
        EXPECT_TRUE(game::FieldMechanics::isLevelFinished());
        waitForEndDialog();
        return button;
    }

    /// From the lose dialog of a level whose clock ran out under a purchase: the dialog is the
    /// one on show, its way back leads to a map no dialog of the level covers, and the record
    /// still holds `gems` and no booster 1.
    void leaveByTheLoseDialogHavingBoughtNothing(std::uint32_t gems)
    {
        game::GameOverDialog* lose = game::GameOverDialog::getInstance();
        ASSERT_NE(lose, nullptr);
        EXPECT_EQ(game::Dialog::getCurrentDialog(), lose);
        tapNode(lose->getPanel()->getChildByName("game_back_btn"));
        run(2.0);
        EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
        EXPECT_TRUE(game::Dialog::noDialogOpen()) << "no dialog of the level stays over the map";
        EXPECT_EQ(game::User::getInstance()->getCoins(), gems);
        EXPECT_EQ(game::getUserBoosterCount(1), 0);
    }

    /// Level 1 won by its line from a record with three lives (Play takes one), up to its win
    /// dialog. The win's score.
    std::int64_t winLevelOneFromThreeLives();
};

TEST_F(LevelScreensTest, a_won_level_from_the_map_shows_its_stars_and_leads_back_to_the_map_with_the_head_walking_on)
{
    game::User* user = game::User::getInstance();
    const int lives = user->lives;
    std::vector<std::array<double, 3>> colours;
    // As many moves as the line has: the level ends with its last swipe and the win dialog
    // follows at once (moves left would first be turned into points, see below).
    std::vector<level_bot::Move> line;
    enterLevelOneToWin(colours, line);
    if (HasFatalFailure()) return;
    EXPECT_EQ(user->lives, lives - 1) << "Play spends a life";
    game::GameLayer* hud = game::GameLayer::getInstance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(&game::BoardScreens::get(), hud) << "the head-up display is the board's screens";
    auto* levelLabel = dynamic_cast<engine::ui::TextAtlas*>(hud->getChildByName("levelID_label"));
    ASSERT_NE(levelLabel, nullptr);
    EXPECT_EQ(levelLabel->getString(), "1");

    const int swipes = playLine(line);
    EXPECT_EQ(swipes, static_cast<int>(line.size()));
    waitForEndDialog();
    game::GameWinDialog* win = game::GameWinDialog::getInstance();
    ASSERT_NE(win, nullptr) << "the level is won after " << swipes << " swipes, score "
                            << game::GGame::getInstance()->getScore() << " finished "
                            << game::FieldMechanics::isLevelFinished() << " moves used "
                            << game::GGame::getInstance()->movesUsed << " dialogs "
                            << game::Dialog::getShownDialogs().size() << " lost "
                            << (game::GameOverDialog::getInstance() != nullptr) << " mode " << display->getMode()
                            << " recorded " << (game::findUserLevel(1) != nullptr) << " running "
                            << game::runningAnimationCount() << " idle " << game::isAnimationQueueIdle()
                            << " pending " << game::FieldMechanics::hasPendingSteps();
    const std::int64_t score = game::GGame::getInstance()->getScore();
    EXPECT_EQ(game::findUserLevel(1), nullptr) << "nothing is recorded before the dialog closes";
    EXPECT_TRUE(win->getPanel()->getChildByName("left_star")->isVisible()) << "at least one star for a won level";
    auto* scoreText = dynamic_cast<engine::ui::Text*>(win->getPanel()->getChildByName("score_label"));
    ASSERT_NE(scoreText, nullptr);
    EXPECT_EQ(scoreText->getString(), std::to_string(score));
    colours.push_back(meanColour());  // the win dialog

    tapNode(win->getPanel()->getChildByName("game_menubtn"));
    run(2.0);
    EXPECT_EQ(game::GameWinDialog::getInstance(), nullptr);
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
    colours.push_back(meanColour());  // the map again

    // The player record: the best score and its stars, the level reached, the life back.
    ASSERT_NE(game::findUserLevel(1), nullptr);
    EXPECT_EQ(game::findUserLevel(1)->score, score);
    EXPECT_GE(game::LevelLayer::getLevelStars(1), 1);
    EXPECT_EQ(user->getLevel(), 2);
    EXPECT_EQ(user->lives, lives) << "a won level gives its life back";
    EXPECT_EQ(display->getLevelLayer()->getHeadLevel(), "2") << "the head walks on to level 2";

    // Every screen on the way looks different from the one before it.
    for (std::size_t i = 1; i < colours.size(); ++i) {
        EXPECT_GT(distance(colours[i], colours[i - 1]), 3.0) << "screen " << i << " looks like screen " << i - 1;
    }
}

TEST_F(LevelScreensTest, a_move_left_at_the_win_is_counted_off_and_turned_into_points_before_the_win_dialog)
{
    // Level 7 (five colours) is won by a single swipe: with a second move the bonus has one star.
    std::vector<std::array<double, 3>> colours;
    std::uint32_t seed = 0;
    std::vector<level_bot::Move> line;
    ASSERT_TRUE(winningLine(7, seed, line));
    const int moves = static_cast<int>(line.size()) + 1;
    const screenstest::RunSeedScope seeded(seed);
    enterLevel(colours, false, moves, seed, 7);
    if (HasFatalFailure()) return;
    playLine(line);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(game::FieldMechanics::isLevelFinished()) << "the line meets the goal with a move to spare";
    game::GGame* level = game::GGame::getInstance();
    EXPECT_EQ(level->movesUsed, moves - 1);
    const std::int64_t scoreAtGoal = level->getScore();
    waitForEndDialog();
    ASSERT_NE(game::GameWinDialog::getInstance(), nullptr) << "the bonus ends in the win dialog";
    EXPECT_EQ(level->movesUsed, moves) << "the star counts the move off";
    EXPECT_GE(level->getScore(), scoreAtGoal + 3000) << "3000 points for the move, and the line it armed";
    engine::Node* movesNode = game::GameLayer::getInstance()->getChildByName("MovesNode");
    ASSERT_NE(movesNode, nullptr);
    auto* movesLabel = dynamic_cast<engine::ui::TextAtlas*>(movesNode->getChildByName("moves_label"));
    ASSERT_NE(movesLabel, nullptr);
    EXPECT_EQ(movesLabel->getString(), "0") << "the counter on screen shows no move left";
}

TEST_F(LevelScreensTest, a_lost_level_shows_the_missed_goal_and_costs_the_life)
{
    game::User* user = game::User::getInstance();
    const int lives = user->lives;
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 2);  // two moves, and targets out of reach
    if (HasFatalFailure()) return;
    playBySwipes(11);
    waitForEndDialog();
    // The continue offer comes first; declined, the lose dialog follows.
    ASSERT_NE(game::GameOverContinueDialog::getInstance(), nullptr);
    tapNode(game::GameOverContinueDialog::getInstance()->getPanel()->getChildByName("close_btn"));
    waitForEndDialog();
    game::GameOverDialog* lose = game::GameOverDialog::getInstance();
    ASSERT_NE(lose, nullptr) << "the moves run out below the first target";
    EXPECT_EQ(game::GameWinDialog::getInstance(), nullptr);
    auto* missed = dynamic_cast<engine::ui::Text*>(lose->getPanel()->getChildByName("node2")->getChildByName("tfCond2"));
    ASSERT_NE(missed, nullptr);
    EXPECT_NE(missed->getString().find("1000000000"), std::string::npos) << "names the score goal: " << missed->getString();
    const auto loseColour = meanColour();
    EXPECT_GT(distance(loseColour, colours.back()), 3.0) << "the lose dialog shows over the board";

    tapNode(lose->getPanel()->getChildByName("game_back_btn"));
    run(2.0);
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
    EXPECT_EQ(game::findUserLevel(1), nullptr) << "a lost level records no score";
    EXPECT_EQ(user->getLevel(), 1);
    EXPECT_EQ(user->lives, lives - 1) << "the life spent on Play stays spent";
    EXPECT_EQ(game::StartLevelDialog::getInstance(), nullptr) << "back, not replay: no start dialog";
}

// The end dialogs' other buttons: Replay on the lose dialog opens the same level's start dialog
// again, Next on the win dialog opens the next level's.
class EndDialogButtonTest : public screenstest::LevelPlayTest {
protected:
    /// Level 1 played with one move to a win or a loss: `panel` is the end dialog's.
    void endLevel(bool win, engine::Node*& panel)
    {
        panel = nullptr;
        std::vector<std::array<double, 3>> colours;
        enterLevel(colours, !win, 1);
        if (HasFatalFailure()) return;
        if (win) game::GGame::getInstance()->scoreTargets = {1, 2, 3};  // any match wins
        playBySwipes(11, 1);
        waitForEndDialog();
        if (game::GameOverContinueDialog* offer = game::GameOverContinueDialog::getInstance()) {
            tapNode(offer->getPanel()->getChildByName("close_btn"));
            waitForEndDialog();
        }
        if (win && game::GameWinDialog::getInstance() != nullptr) panel = game::GameWinDialog::getInstance()->getPanel();
        if (!win && game::GameOverDialog::getInstance() != nullptr) panel = game::GameOverDialog::getInstance()->getPanel();
        ASSERT_NE(panel, nullptr) << (win ? "the level is won" : "the level is lost");
    }

    /// Level 1 played with one move to a win or a loss; then `button` of the end dialog.
    void endAndPress(bool win, const char* button, int startLevel)
    {
        engine::Node* panel = nullptr;
        endLevel(win, panel);
        if (HasFatalFailure()) return;
        tapNode(panel->getChildByName(button));
        run(2.0);
        EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
        game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        ASSERT_NE(start, nullptr) << "the start dialog opens";
        EXPECT_EQ(start->getLevel(), startLevel);
        EXPECT_EQ(start->getState(), game::kDialogShown);
    }
};

TEST_F(EndDialogButtonTest, replay_on_the_lose_dialog_opens_the_levels_start_dialog_again) { endAndPress(false, "game_replay_btn", 1); }

TEST_F(EndDialogButtonTest, next_on_the_win_dialog_opens_the_next_levels_start_dialog) { endAndPress(true, "game_next_btn", 2); }

// An end dialog closes in the frame after an answer: a second tap taken before then (two taps in
// one frame, as after a slow frame) changes nothing. Back then Next or Replay opened the start
// dialog that the player had just turned down.
TEST_F(EndDialogButtonTest, the_first_answer_to_an_end_dialog_counts_until_it_closes)
{
    const struct {
        bool win;
        const char* first;
        const char* second;
        int startLevel;  // 0: none, the map alone
    } cases[] = {
        {true, "game_menubtn", "game_next_btn", 0},
        {true, "game_next_btn", "game_menubtn", 2},
        {false, "game_back_btn", "game_replay_btn", 0},
        {false, "game_replay_btn", "game_back_btn", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ", then " + c.second);
        game::Dialog::resetAll();
        engine::Node* panel = nullptr;
        endLevel(c.win, panel);
        if (HasFatalFailure()) return;
        tapNodesInOneFrame({panel->getChildByName(c.first), panel->getChildByName(c.second)});
        run(2.0);
        EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
        const game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        EXPECT_EQ(start != nullptr ? start->getLevel() : 0, c.startLevel);
    }
}

// The map waits off the screen while a level plays, its animations paused; a display scene that
// goes away then (a run ending mid-level, the next test) takes the map's nodes with it.
TEST_F(LevelScreensTest, a_map_waiting_off_the_screen_lets_its_nodes_go_with_its_scene)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(display->getMode(), GameDisplayScene::kModeGameplay);
    game::LevelLayer* map = display->getLevelLayer();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getParent(), nullptr);
    std::vector<engine::Node*> nodes;
    const std::function<void(engine::Node*)> hold = [&](engine::Node* node) {
        node->retain();
        nodes.push_back(node);
        for (engine::Node* child : node->getChildren()) hold(child);
    };
    hold(map);

    director->replaceScene(engine::Scene::create());
    display = nullptr;
    run(0.2);
    int stillHeld = 0;
    for (engine::Node* node : nodes) {
        if (node->getReferenceCount() > 1) ++stillHeld;
        node->release();
    }
    EXPECT_EQ(stillHeld, 0) << "of the map's " << nodes.size() << " nodes, held after its scene went away";
}

// Next on the win dialog opens the next level's start dialog while the map still walks the head
// on and drops the won level's stars: a level started at once leaves the map to finish both.
TEST_F(LevelScreensTest, a_level_started_at_once_after_next_leaves_the_head_and_the_stars_to_land_on_the_map)
{
    std::vector<std::array<double, 3>> colours;
    std::vector<level_bot::Move> line;
    enterLevelOneToWin(colours, line);
    if (HasFatalFailure()) return;
    playLine(line);
    waitForEndDialog();
    ASSERT_NE(game::GameWinDialog::getInstance(), nullptr);
    tapNode(game::GameWinDialog::getInstance()->getPanel()->getChildByName("game_next_btn"));
    run(0.3);
    game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
    ASSERT_NE(start, nullptr);
    tapNode(start->getPanel()->getChildByName("play"));
    run(0.5);
    ASSERT_EQ(display->getMode(), GameDisplayScene::kModeGameplay);
    ASSERT_TRUE(settle());
    game::PausePanelDialog::leaveLevel(false);
    run(2.0);
    ASSERT_EQ(display->getMode(), GameDisplayScene::kModeMap);

    game::LevelLayer* map = display->getLevelLayer();
    EXPECT_EQ(map->getHeadLevel(), "2");
    EXPECT_EQ(map->getHeadHolder()->getPosition(), map->getLevelButton(2)->getPosition() +
                                                       engine::Vec2(game::LevelLayer::kHeadOffsetX, game::LevelLayer::kHeadOffsetY));
    EXPECT_FALSE(map->isHeadMoving());
    game::LevelBtnNode* won = map->getLevelButton(1);
    ASSERT_GE(game::LevelLayer::getLevelStars(1), 1);
    engine::Node* star = won->getChildByName("star_right");  // the first to drop
    const game::LevelBtnNode::StarRest rest = won->starRest("star_right");
    EXPECT_EQ(star->getPosition(), rest.position);
    EXPECT_FLOAT_EQ(star->getScale(), rest.scale);
    EXPECT_EQ(star->getOpacity(), 255);
}

// The win is decided on the first target itself: the level's first target is moved onto the
// score at every end of a step, just before the board looks at it.
TEST_F(LevelScreensTest, a_score_exactly_on_the_first_target_wins_a_move_level)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 1);
    if (HasFatalFailure()) return;
    game::GGame* level = game::GGame::getInstance();
    auto* onTarget = engine::EventListenerCustom::create(game::BoardEventNames::kFinDoStep, [level](engine::EventCustom*) {
        const std::int64_t score = level->getScore();
        level->scoreTargets = {score, score + 1000000, score + 2000000};
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(onTarget, -1);
    EXPECT_EQ(playBySwipes(11, 1), 1);
    waitForEndDialog();
    director->getEventDispatcher()->removeEventListener(onTarget);
    EXPECT_GT(level->getScore(), 0);
    EXPECT_EQ(level->getScore(), level->scoreTargets.front());
    EXPECT_NE(game::GameWinDialog::getInstance(), nullptr) << "the score on the target wins";
    EXPECT_EQ(game::GameOverContinueDialog::getInstance(), nullptr);
    EXPECT_EQ(game::GameOverDialog::getInstance(), nullptr);
}

// Play without a life: the player is told, nothing starts, and the screen takes the next tap.
TEST_F(LevelScreensTest, play_without_lives_shows_the_notice_and_the_screen_takes_the_next_tap)
{
    game::User* user = game::User::getInstance();
    makeDisplay();
    pressLevelButton(1);
    run(0.6);
    game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
    ASSERT_NE(start, nullptr);
    user->lives = 0;
    tapNode(start->getPanel()->getChildByName("play"));
    run(0.3);
    EXPECT_NE(director->getRunningScene()->getChildByName("notice"), nullptr) << "the player is told";
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
    EXPECT_EQ(user->lives, 0);
    ASSERT_EQ(game::StartLevelDialog::getInstance(), start) << "the start dialog stays";
    // A life bought meanwhile: the next tap on Play starts the level.
    user->lives = 1;
    tapNode(start->getPanel()->getChildByName("play"));
    run(0.6);
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeGameplay) << "the screen took the tap";
    EXPECT_EQ(user->lives, 0);
}

// Two fingers, one on Play and one on the close button, lifted Play first: the life Play took
// starts the level; the close that follows before the dialog has gone does not take it back.
TEST_F(LevelScreensTest, play_and_close_touched_together_start_the_level_play_paid_for)
{
    game::User* user = game::User::getInstance();
    const int lives = user->lives;
    makeDisplay();
    pressLevelButton(1);
    run(0.6);
    game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
    ASSERT_NE(start, nullptr);
    engine::Node* close = game::BackKey::findBackButtonIn(start->getPanel());
    ASSERT_NE(close, nullptr);
    const float viewScale = static_cast<float>(kViewWidth) / 640.0f;
    const engine::Vec2 points[] = {centreOf(start->getPanel()->getChildByName("play")), centreOf(close)};
    const std::intptr_t ids[] = {5, 6};
    float xs[2];
    float ys[2];
    for (int i = 0; i < 2; ++i) {
        xs[i] = points[i].x * viewScale;
        ys[i] = (1140.0f - points[i].y) * viewScale;  // the view counts from the top
    }
    engine::GLView* view = director->getOpenGLView();
    view->handleTouchesBegin(2, ids, xs, ys);
    frame();
    view->handleTouchesEnd(1, &ids[0], &xs[0], &ys[0]);
    view->handleTouchesEnd(1, &ids[1], &xs[1], &ys[1]);
    run(0.6);
    EXPECT_EQ(user->lives, lives - 1);
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeGameplay) << "the level paid for starts";
    EXPECT_NE(game::BubbleMain::getInstance(), nullptr);
}

TEST_F(LevelScreensTest, a_level_file_that_does_not_load_opens_no_start_dialog_and_keeps_the_life)
{
    // A search path of the test's own, ahead of the built set, holds the bad level files.
    const std::string folder = storeFolder.path() + "bad";
    std::filesystem::create_directories(folder + "/LevelData/OLD");
    const std::string validLevel = R"({"type":"move","moveLimit":5,"numberOfColours":4,"scoreTargets":[1,2,3]})";
    const std::pair<int, std::string> badFiles[] = {
        {2, std::string("\x00\x01\x02 damaged bytes", 18)},
        {3, game::SaveCipher::encipher(validLevel, "another key text")},
        {4, game::SaveCipher::encipher("{\"type\": \"move\", broken")},
        {5, std::string()},  // empty; a missing file takes the same path (the loader's own tests)
    };
    for (const auto& [level, bytes] : badFiles) {
        std::ofstream(folder + "/" + game::GGame::levelFileName(level), std::ios::binary) << bytes;
    }
    std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    paths.insert(paths.begin(), folder);
    engine::FileUtils::getInstance()->setSearchPaths(paths);
    game::User* user = game::User::getInstance();
    user->raiseLevel(5);
    makeDisplay();
    const int lives = user->lives;
    for (const int level : {2, 3, 4, 5}) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(game::StartLevelDialog::showForLevel(level));
        run(0.3);
        EXPECT_TRUE(game::Dialog::noDialogOpen());
        EXPECT_EQ(user->lives, lives);
        EXPECT_NE(director->getRunningScene()->getChildByName("notice"), nullptr) << "the player is told";
        run(3.0);
        EXPECT_EQ(director->getRunningScene()->getChildByName("notice"), nullptr) << "the notice fades by itself";
    }
    // The map stays usable: level 1 still opens from its button.
    pressLevelButton(1);
    run(0.6);
    ASSERT_NE(game::StartLevelDialog::getInstance(), nullptr);
    EXPECT_EQ(game::StartLevelDialog::getInstance()->getLevel(), 1);
}

TEST_F(LevelScreensTest, the_pause_dialog_resumes_restarts_or_leaves_the_level)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settle());
    game::BubbleMain* board = game::BubbleMain::getInstance();
    ASSERT_NE(board, nullptr);
    // The head-up display's pause button.
    ASSERT_NE(game::GameLayer::getInstance(), nullptr);
    tapNode(game::GameLayer::getInstance()->getChildByName("stopbtn"));
    run(0.3);
    game::PausePanelDialog* pause = game::PausePanelDialog::getInstance();
    ASSERT_NE(pause, nullptr) << "the pause button opens the pause dialog";
    EXPECT_EQ(game::PausePanelDialog::open(), nullptr) << "one pause dialog at most";
    EXPECT_EQ(board->pauseState(), game::BubbleMain::kPaused);
    tapNode(pause->getPanel()->getChildByName("continue_btn"));
    run(0.3);
    EXPECT_EQ(game::PausePanelDialog::getInstance(), nullptr);
    EXPECT_EQ(board->pauseState(), game::BubbleMain::kPlaying);

    // Restart: back to the map, and the level's start dialog opens again.
    board->pauseGame();
    run(0.3);
    ASSERT_NE(game::PausePanelDialog::getInstance(), nullptr);
    tapNode(game::PausePanelDialog::getInstance()->getPanel()->getChildByName("restart_btn"));
    run(1.0);
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
    EXPECT_EQ(display->getEndCode(), 4);
    ASSERT_NE(game::StartLevelDialog::getInstance(), nullptr) << "the restart opens the level's start dialog";
    EXPECT_EQ(game::StartLevelDialog::getInstance()->getLevel(), 1);
}

// The pause dialog closes in the frame after an answer: a second tap taken before then (two taps
// in one frame, as after a slow frame) changes nothing, and the level ends once at most.
TEST_F(LevelScreensTest, the_first_answer_to_the_pause_dialog_counts_until_it_closes)
{
    const struct {
        const char* name;
        bool askFirst;  // the back key's question is on show
        const char* first;
        const char* second;
        int mode;
        bool startDialog;
    } cases[] = {
        {"quit twice", false, "exit_btn", "exit_btn", GameDisplayScene::kModeMap, false},
        {"continue, then quit", false, "continue_btn", "exit_btn", GameDisplayScene::kModeGameplay, false},
        {"restart, then quit", false, "restart_btn", "exit_btn", GameDisplayScene::kModeMap, true},
        {"leave twice on the question", true, "exit_btn", "exit_btn", GameDisplayScene::kModeMap, false},
        {"continue, then leave on the question", true, "continue_btn", "exit_btn", GameDisplayScene::kModeGameplay, false},
    };
    game::User* user = game::User::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::array<double, 3>> colours;
        enterLevel(colours, false);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(settle());
        const int levelsEnded = user->getDieTimes();
        game::BubbleMain::getInstance()->pauseGame();
        run(0.3);
        game::PausePanelDialog* pause = game::PausePanelDialog::getInstance();
        ASSERT_NE(pause, nullptr);
        engine::Node* buttons = pause->getPanel();
        if (c.askFirst) {
            ASSERT_TRUE(pause->askToQuit());
            buttons = buttons->getChildByName(game::PausePanelDialog::kQuitQuestionName);
        }
        tapNodesInOneFrame({buttons->getChildByName(c.first), buttons->getChildByName(c.second)});
        run(1.0);
        EXPECT_EQ(game::PausePanelDialog::getInstance(), nullptr);
        EXPECT_EQ(display->getMode(), c.mode);
        EXPECT_EQ(user->getDieTimes(), levelsEnded + (c.mode == GameDisplayScene::kModeMap ? 1 : 0));
        EXPECT_EQ(game::StartLevelDialog::getInstance() != nullptr, c.startDialog);
        game::Dialog::resetAll();
    }
}

TEST_F(LevelScreensTest, going_back_from_the_paused_level_asks_whether_to_leave_it)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settle());
    game::BubbleMain* board = game::BubbleMain::getInstance();

    // "Continue" on the question resumes the level as the panel's continue button does.
    board->pauseGame();
    run(0.3);
    game::PausePanelDialog* pause = game::PausePanelDialog::getInstance();
    ASSERT_NE(pause, nullptr);
    const auto pausedColour = meanColour();
    ASSERT_TRUE(game::BackKey::press()) << "the back key asks";
    EXPECT_FALSE(pause->askToQuit()) << "asked once";
    engine::Node* question = pause->getPanel()->getChildByName(game::PausePanelDialog::kQuitQuestionName);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_FALSE(pause->getPanel()->getChildByName("restart_btn")->isVisible());
    run(0.2);
    EXPECT_GT(distance(meanColour(), pausedColour), 0.5) << "the question shows in place of the pause panel";
    // Back again: the question's "Continue".
    ASSERT_TRUE(game::BackKey::press());
    run(0.3);
    EXPECT_EQ(game::PausePanelDialog::getInstance(), nullptr);
    EXPECT_EQ(board->pauseState(), game::BubbleMain::kPlaying);

    // "Exit" leaves the level (quit code 4) for the map.
    board->pauseGame();
    run(0.3);
    pause = game::PausePanelDialog::getInstance();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->askToQuit());
    question = pause->getPanel()->getChildByName(game::PausePanelDialog::kQuitQuestionName);
    tapNode(question->getChildByName("exit_btn"));
    run(1.0);
    EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap);
    EXPECT_EQ(display->getEndCode(), 4);
    EXPECT_EQ(game::StartLevelDialog::getInstance(), nullptr) << "leaving is not restarting";
}

TEST_F(LevelScreensTest, the_board_background_changes_every_ten_levels_through_three_pictures)
{
    const std::pair<int, int> cases[] = {{1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {30, 3}, {31, 1}};
    for (const auto& [level, picture] : cases) {
        EXPECT_EQ(game::GameLayer::backgroundNumber(level), picture) << "level " << level;
    }
}

TEST_F(LevelScreensTest, the_win_dialog_shows_the_stars_of_the_score_and_the_better_of_the_two_best_scores)
{
    struct Case {
        std::int64_t score;
        int previousBest;
        bool left, middle, right;
        const char* best;
    };
    const Case cases[] = {
        {999, 0, false, false, false, "999"},
        {2000, 0, true, true, false, "2000"},
        {4200, 5000, true, true, true, "5000"},
    };
    makeDisplay();
    game::GGame* level = game::GGame::getInstance();
    ASSERT_TRUE(level->loadLevel(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        level->scoreTargets = {1000, 2000, 3000};
        level->setScore(c.score);
        game::previousBestScore = c.previousBest;
        bool closed = false;
        game::GameWinDialog* win = game::GameWinDialog::open([&closed] { closed = true; });
        ASSERT_NE(win, nullptr);
        engine::Node* panel = win->getPanel();
        EXPECT_EQ(panel->getChildByName("left_star")->isVisible(), c.left);
        EXPECT_EQ(panel->getChildByName("middle_star")->isVisible(), c.middle);
        EXPECT_EQ(panel->getChildByName("right_star")->isVisible(), c.right);
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(panel->getChildByName("score_label_best"))->getString(), c.best);
        run(0.2);
        auto* handler = dynamic_cast<game::GameWinPanle*>(panel);
        ASSERT_NE(handler, nullptr);
        handler->onBack(nullptr, game::TouchType::BEGAN);
        handler->onBack(nullptr, game::TouchType::CANCELED);
        run(0.2);
        EXPECT_FALSE(closed) << "a press that ends off the button leaves the dialog open";
        handler->onBack(nullptr, game::TouchType::BEGAN);
        handler->onBack(nullptr, game::TouchType::ENDED);
        run(0.2);
        EXPECT_TRUE(closed);
        EXPECT_EQ(game::GameWinDialog::getInstance(), nullptr);
    }
    game::previousBestScore = 0;
}

// The score to beat on the win dialog is the played level's, however its start dialog was
// opened: the head on the map and Next on a won level open it without its button.
TEST_F(LevelScreensTest, the_win_dialog_of_a_level_opened_without_its_button_shows_that_levels_best_score)
{
    game::User::getInstance()->raiseLevel(2);
    game::recordLevelScore(1, 5000);
    makeDisplay();
    pressLevelButton(1);
    run(0.6);
    game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
    ASSERT_NE(start, nullptr);
    start->close();
    run(0.6);
    ASSERT_EQ(game::StartLevelDialog::getInstance(), nullptr);

    display->getLevelLayer()->openLevel("2", true);
    run(0.6);
    start = game::StartLevelDialog::getInstance();
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->getLevel(), 2);
    tapNode(start->getPanel()->getChildByName("play"));
    run(0.5);
    ASSERT_EQ(display->getMode(), GameDisplayScene::kModeGameplay);
    game::GGame::getInstance()->setScore(700);
    game::GameWinDialog* win = game::GameWinDialog::open(nullptr);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(win->getPanel()->getChildByName("score_label_best"))->getString(), "700")
        << "level 2 has no best score yet; 5000 is level 1's";
    game::previousBestScore = 0;
}

// A time level's clock may run out while a booster is in hand: the booster goes back unused, and
// neither it nor its button stays in hand over the end dialog.
TEST_F(LevelScreensTest, a_booster_in_hand_when_the_clock_runs_out_goes_back_before_the_end_dialog)
{
    bool inHand = false;
    game::BoosterNode* button =
        tapBoosterUntilTheClockRunsOut(2, [&inHand] { inHand = game::GameLayer::getInstance()->isBoosterInHand(); });
    if (HasFatalFailure()) return;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(inHand);
    game::GameLayer* hud = game::GameLayer::getInstance();
    ASSERT_NE(game::GameOverDialog::getInstance(), nullptr);
    EXPECT_FALSE(hud->isBoosterInHand());
    EXPECT_FALSE(hud->isBoosterModeActive());
    EXPECT_EQ(hud->getBoosterOverlay(), nullptr) << "the booster hovers over the end dialog";
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(dynamic_cast<engine::ui::TextBMFont*>(button->getCountLabel())->getString(), "2");
    EXPECT_EQ(game::getUserBoosterCount(1), 2);
}

// The clock runs on while a booster's purchase dialog is open over a time level. When it runs
// out, the dialog closes with the level, having sold nothing: the end dialog does not open over
// it, and the map it leads back to shows no purchase dialog of the level left.
TEST_F(LevelScreensTest, a_purchase_dialog_open_when_the_clock_runs_out_closes_with_the_level)
{
    game::User* user = game::User::getInstance();
    user->setCoins(500);
    bool opened = false;
    tapBoosterUntilTheClockRunsOut(0, [this, &opened] {
        run(0.5);
        opened = game::GameInBuyBoosterPanleDialog::getInstance() != nullptr;
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(opened) << "no stock: the purchase dialog opens";
    EXPECT_EQ(game::GameInBuyBoosterPanleDialog::getInstance(), nullptr) << "the purchase dialog has closed";
    leaveByTheLoseDialogHavingBoughtNothing(500);
}

// A purchase one gem short opens the shop over the purchase dialog, and the clock runs on under
// both. When it runs out, the shop closes with the level too: the end dialog is the one on show,
// and the map it leads back to is not covered by the shop the level opened. Nothing was sold.
TEST_F(LevelScreensTest, a_shop_opened_for_want_of_gems_when_the_clock_runs_out_closes_with_the_level)
{
    game::User* user = game::User::getInstance();
    bool shopOpened = false;
    tapBoosterUntilTheClockRunsOut(0, [this, user, &shopOpened] {
        run(0.5);
        game::GameInBuyBoosterPanleDialog* dialog = game::GameInBuyBoosterPanleDialog::getInstance();
        ASSERT_NE(dialog, nullptr);
        user->setCoins(79);  // the booster costs 80
        dialog->getPanle()->onGetBooster(nullptr, game::TouchType::ENDED);
        run(0.5);
        shopOpened = game::SuperMarketDialog::getInstance() != nullptr;
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shopOpened) << "one gem short: the shop opens";
    EXPECT_EQ(game::SuperMarketDialog::getInstance(), nullptr) << "the shop has closed";
    leaveByTheLoseDialogHavingBoughtNothing(79);
}

/// The player record as a new process would read it: what was saved last.
bool readSavedRecord()
{
    engine::UserDefault::destroyInstance();
    game::User::getInstance()->resetToConstruction();
    game::clearLevelRecords();
    return game::User::getInstance()->load();
}

/// A read player record with three of its lives, so that a life given back twice would show.
void loadWithLivesBelowTheMaximum()
{
    game::User* user = game::User::getInstance();
    user->load();
    user->lives = 3;
    user->nextLifeSeconds = 1000;
    user->lifeTime = game::currentEpochSeconds();
}

std::int64_t LevelScreensTest::winLevelOneFromThreeLives()
{
    loadWithLivesBelowTheMaximum();
    std::vector<std::array<double, 3>> colours;
    std::vector<level_bot::Move> line;
    enterLevelOneToWin(colours, line);
    if (HasFatalFailure()) return 0;
    EXPECT_EQ(game::User::getInstance()->lives, 2);
    playLine(line);
    waitForEndDialog();
    EXPECT_NE(game::GameWinDialog::getInstance(), nullptr);
    return game::GGame::getInstance()->getScore();
}

}  // namespace

// A win is booked when the level's bookkeeping runs, after its dialog has closed. Should the game
// go to the background (or be closed) while the win dialog is on screen, the record it saves then
// holds the win, and closing the dialog afterwards counts it no second time.
TEST_F(LevelScreensTest, a_win_saved_while_its_dialog_is_open_is_kept_and_counted_once)
{
    game::User* user = game::User::getInstance();
    const std::int64_t score = winLevelOneFromThreeLives();
    if (HasFatalFailure()) return;
    game::GameWinDialog* win = game::GameWinDialog::getInstance();
    ASSERT_NE(win, nullptr);

    ASSERT_TRUE(game::enterBackground());
    // Had this process been ended in the background.
    ASSERT_TRUE(readSavedRecord());
    EXPECT_EQ(user->getLevel(), 2);
    ASSERT_NE(game::findUserLevel(1), nullptr);
    EXPECT_EQ(game::findUserLevel(1)->score, score);
    EXPECT_EQ(user->lives, 3) << "the life taken by Play comes back with the win";

    // The game comes back and the dialog closes: the win is not counted again.
    game::enterForeground();
    ASSERT_EQ(game::GameWinDialog::getInstance(), win);
    closeWinAndExpectBooked(1, 2, 3, score);
}

// The win is decided when the goal is met; the moves left are then turned into points before the
// win dialog opens. Should the game go to the background (or be closed) while that bonus plays,
// the record it saves then holds the win; once the dialog closes the record takes the score the
// bonus brought, and the win is not counted again.
TEST_F(LevelScreensTest, a_win_saved_while_its_bonus_plays_is_kept_and_booked_with_the_final_score)
{
    game::User* user = game::User::getInstance();
    loadWithLivesBelowTheMaximum();
    user->raiseLevel(7);
    // Level 7 is won by its line with a move to spare: the bonus turns that move into points.
    std::vector<std::array<double, 3>> colours;
    std::uint32_t seed = 0;
    std::vector<level_bot::Move> line;
    ASSERT_TRUE(winningLine(7, seed, line));
    seededRun.emplace(seed);
    enterLevel(colours, false, static_cast<int>(line.size()) + 1, seed, 7);
    if (HasFatalFailure()) return;
    ASSERT_EQ(user->lives, 2);
    playLine(line);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(game::FieldMechanics::isLevelFinished());
    ASSERT_EQ(game::getLevelEndCode(), game::LevelEndReason::kGoalMet);
    ASSERT_EQ(game::GameWinDialog::getInstance(), nullptr) << "the bonus plays first";
    const std::int64_t scoreAtGoal = game::GGame::getInstance()->getScore();

    ASSERT_TRUE(game::enterBackground());
    // Had this process been ended in the background.
    ASSERT_TRUE(readSavedRecord());
    EXPECT_EQ(user->getLevel(), 8) << "the won level is passed";
    ASSERT_NE(game::findUserLevel(7), nullptr);
    EXPECT_GE(game::findUserLevel(7)->score, scoreAtGoal);
    EXPECT_EQ(user->lives, 3) << "the life taken by Play comes back with the win";

    // The game comes back, the bonus ends in the win dialog, and the dialog closes: the record
    // holds the final score, and the win is not counted again.
    game::enterForeground();
    waitForEndDialog();
    ASSERT_NE(game::GameWinDialog::getInstance(), nullptr);
    const std::int64_t finalScore = game::GGame::getInstance()->getScore();
    EXPECT_GT(finalScore, scoreAtGoal) << "the move left is turned into points";
    closeWinAndExpectBooked(7, 8, 3, finalScore);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(readSavedRecord());
    ASSERT_NE(game::findUserLevel(7), nullptr);
    EXPECT_EQ(game::findUserLevel(7)->score, finalScore) << "as saved";
}

// A game ended while the win dialog is on screen (a terminating signal, the session closing):
// the director ends the run at the next frame and takes its scene with it, and then the record is
// saved for the last time. The record saved then holds the win.
TEST_F(LevelScreensTest, a_win_whose_dialog_is_open_when_the_run_ends_is_kept)
{
    game::User* user = game::User::getInstance();
    const std::int64_t score = winLevelOneFromThreeLives();
    if (HasFatalFailure()) return;
    ASSERT_NE(game::GameWinDialog::getInstance(), nullptr);

    director->end();
    frame(true);  // the run's last frame
    ASSERT_TRUE(user->save());
    ASSERT_TRUE(readSavedRecord());
    EXPECT_EQ(user->getLevel(), 2) << "the won level is passed";
    ASSERT_NE(game::findUserLevel(1), nullptr);
    EXPECT_EQ(game::findUserLevel(1)->score, score);
    EXPECT_EQ(user->lives, 3) << "the life taken by Play comes back with the win";
}

// A clear level whose last tile goes with too few points is decided by its bonus: once the moves
// left have lifted the score to the first target, the level can only end won. Should the game go
// to the background (or be closed) from then on, the record it saves holds the win.
TEST_F(LevelScreensTest, a_clear_level_its_bonus_has_lifted_to_the_target_is_kept_as_won_when_saved_in_the_bonus)
{
    frameSeconds = 1.0 / 20.0;  // the board's animations end the same in fewer frames
    game::User* user = game::User::getInstance();
    loadWithLivesBelowTheMaximum();
    user->raiseLevel(4);
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, false, 0, 7, 4);
    if (HasFatalFailure()) return;
    game::GGame* level = game::GGame::getInstance();
    ASSERT_EQ(level->type, game::GGame::kTypeClear);
    ASSERT_EQ(user->lives, 2);
    ASSERT_TRUE(settle());
    const std::int64_t target = level->scoreTargets.front();
    ASSERT_LT(level->getScore(), target);
    // The last tile cleared with every move left and too few points.
    game::decideLevelEnd(game::LevelEndReason::kCleared);
    for (int i = 0; i < 30 / frameSeconds && level->getScore() < target; ++i) frame();
    ASSERT_GE(level->getScore(), target) << "the bonus has reached the target";
    ASSERT_EQ(game::GameWinDialog::getInstance(), nullptr) << "the bonus still plays";

    ASSERT_TRUE(game::enterBackground());
    // Had this process been ended in the background.
    ASSERT_TRUE(readSavedRecord());
    EXPECT_EQ(user->getLevel(), 5) << "the won level is passed";
    EXPECT_NE(game::findUserLevel(4), nullptr);
    EXPECT_EQ(user->lives, 3) << "the life taken by Play comes back with the win";

    // The game comes back and the bonus ends in the win dialog: the win is not counted again.
    game::enterForeground();
    waitForEndDialog();
    ASSERT_NE(game::GameWinDialog::getInstance(), nullptr);
    closeWinAndExpectBooked(4, 5, 3, level->getScore());
}

// A level left from its win dialog shows the map at once and is booked a moment later. A touch
// on the map in that moment (a slow frame delivers it late) must not take the win from the level:
// a level button loads its own level for its start dialog, and the map's way back leaves the
// display scene before the booking.
TEST_F(LevelScreensTest, a_touch_on_the_map_while_a_won_level_is_booked_leaves_the_win_to_that_level)
{
    // The map's button of level 1, as a finger presses it.
    const std::function<engine::ui::Widget*(engine::Node*)> startButtonIn = [&](engine::Node* node) -> engine::ui::Widget* {
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(node); widget != nullptr && widget->getCallbackName() == "StartGame") {
            return widget;
        }
        for (engine::Node* child : node->getChildren()) {
            if (engine::ui::Widget* found = startButtonIn(child)) return found;
        }
        return nullptr;
    };
    const struct {
        const char* touch;
        std::function<void()> press;
    } cases[] = {
        {"the won level's button", [&] { tapNode(startButtonIn(display->getLevelLayer()->getLevelButton(1))); }},
        {"the back key", [&] { EXPECT_TRUE(game::BackKey::press()); }},
    };
    game::User* user = game::User::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touch);
        game::Dialog::resetAll();
        user->resetToConstruction();
        game::clearLevelRecords();
        std::vector<std::array<double, 3>> colours;
        std::vector<level_bot::Move> line;
        enterLevelOneToWin(colours, line);
        if (HasFatalFailure()) return;
        const int lives = user->lives + 1;
        playLine(line);
        waitForEndDialog();
        game::GameWinDialog* win = game::GameWinDialog::getInstance();
        ASSERT_NE(win, nullptr);
        const std::int64_t score = game::GGame::getInstance()->getScore();
        tapNode(win->getPanel()->getChildByName("game_menubtn"));
        for (int i = 0; i < 120 && display->getMode() != GameDisplayScene::kModeMap; ++i) frame();
        ASSERT_EQ(display->getMode(), GameDisplayScene::kModeMap);
        ASSERT_EQ(game::findUserLevel(1), nullptr) << "the booking is still to come";

        c.press();
        run(2.0);
        EXPECT_EQ(user->getLevel(), 2);
        EXPECT_EQ(user->lives, lives) << "the life taken by Play comes back with the win";
        ASSERT_NE(game::findUserLevel(1), nullptr);
        EXPECT_EQ(game::findUserLevel(1)->score, score);
        seededRun.reset();
        if (game::GameDisplayScene::getInstance() != display) return;  // the map was left: nothing more to play
    }
}

// An end dialog whose layout does not load still ends the level, without its dialog: back on the
// map, a won level is booked and a lost one is not.
TEST_F(LevelScreensTest, a_level_whose_end_dialog_does_not_load_ends_without_it)
{
    const struct {
        const char* name;
        bool win;
        std::vector<const char*> damaged;
    } cases[] = {
        {"won", true, {game::GameWinDialog::kLayoutFile}},
        {"lost", false, {game::GameOverContinueDialog::kLayoutFile, game::GameOverDialog::kLayoutFile}},
    };
    game::User* user = game::User::getInstance();
    const std::vector<std::string> searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::Dialog::resetAll();
        user->resetToConstruction();
        game::clearLevelRecords();
        // A search path of the test's own, ahead of the built set, holds the damaged layouts.
        const std::string folder = storeFolder.path() + "damaged_" + c.name;
        std::filesystem::create_directories(folder);
        for (const char* layout : c.damaged) {
            std::ofstream(folder + "/" + layout, std::ios::binary) << std::string("\x00\x01\x02 damaged bytes", 18);
        }
        std::vector<std::string> paths = searchPaths;
        paths.insert(paths.begin(), folder);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        std::vector<std::array<double, 3>> colours;
        std::vector<level_bot::Move> line;
        enterLevelOneToWin(colours, line);
        if (HasFatalFailure()) return;
        if (!c.win) game::GGame::getInstance()->scoreTargets = {1000000000, 2000000000, 3000000000};
        const int lives = user->lives;
        playLine(line);
        for (int i = 0; i < 600 && display->getMode() != GameDisplayScene::kModeMap; ++i) frame();
        run(1.0);
        EXPECT_EQ(display->getMode(), GameDisplayScene::kModeMap) << "the level has ended";
        EXPECT_TRUE(game::Dialog::noDialogOpen());
        EXPECT_EQ(user->getLevel(), c.win ? 2 : 1);
        EXPECT_EQ(user->lives, c.win ? lives + 1 : lives);
        EXPECT_EQ(game::findUserLevel(1) != nullptr, c.win);
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
        seededRun.reset();
    }
}

// Replays of a won level, booked as a level's end books them: the record keeps the best score
// the level was won with, saved, and the map counts the stars of that score on the level's
// button; a lost replay changes neither, whatever its score.
TEST_F(LevelScreensTest, replays_keep_the_best_won_score_and_its_stars_on_the_record_and_the_map)
{
    struct Replay {
        const char* what;
        std::int64_t score;
        bool won;
        std::int64_t best;
        int stars;
    };
    // Level 1's targets are 4500, 19500 and 26500.
    const Replay replays[] = {
        {"the first win, on the second target", 19500, true, 19500, 2},
        {"a worse win, on the first target", 4500, true, 19500, 2},
        {"a lost replay on the third target", 26500, false, 19500, 2},
        {"a better win a point below the third target", 26499, true, 26499, 2},
        {"a win on the third target", 26500, true, 26500, 3},
        {"a worse win a point above the first target", 4501, true, 26500, 3},
    };
    makeDisplay();
    ASSERT_EQ(game::LevelConfig::getInstance()->getScoreTargets(1), (std::vector<std::int64_t>{4500, 19500, 26500}));
    engine::SpriteFrame* lit = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("star2.png");
    ASSERT_NE(lit, nullptr);
    for (const Replay& r : replays) {
        SCOPED_TRACE(r.what);
        game::GGame* level = game::GGame::getInstance();
        ASSERT_TRUE(level->loadLevel(1));
        display->setMode(GameDisplayScene::kModeGameplay);
        run(0.1);
        level->setScore(r.score);
        std::int32_t code = r.won ? game::LevelEndReason::kGoalMet : game::LevelEndReason::kMovesUsedUp;
        GameDisplayScene::postEvent(game::GameEvents::kEndGame, &code);
        run(0.5);
        ASSERT_EQ(display->getMode(), GameDisplayScene::kModeMap);
        ASSERT_NE(game::findUserLevel(1), nullptr);
        EXPECT_EQ(game::findUserLevel(1)->score, r.best);
        EXPECT_EQ(game::LevelLayer::getLevelStars(1), r.stars);
        const game::LevelBtnNode* button = display->getLevelLayer()->getLevelButton(1);
        ASSERT_NE(button, nullptr);
        int shown = 0;
        for (const char* name : {"star_left", "star_middle", "star_right"}) {
            const auto* star = dynamic_cast<const engine::Sprite*>(button->getChildByName(name));
            if (star != nullptr && star->isFrameDisplayed(lit)) ++shown;
        }
        EXPECT_EQ(shown, r.stars) << "the stars on the map's button";
        ASSERT_TRUE(readSavedRecord());
        ASSERT_NE(game::findUserLevel(1), nullptr);
        EXPECT_EQ(game::findUserLevel(1)->score, r.best) << "as saved";
    }
}
