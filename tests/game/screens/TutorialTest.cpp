// The tutorial as a new player meets it: each taught level opens through its start dialog, the
// board darkens except the cells of the move to make, a touch anywhere else goes nowhere, the
// shown swap is made and the next step follows after its delay; a tap step waits for a tap. The
// drawn frame is read back: the mask's windows are lit and the rest of the board is darkened.
#include "ScreensTestSupport.h"

#include "2d/Sprite.h"
#include "board/AnimationQueue.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "board/MatchFinder.h"
#include "board/BubbleCell.h"
#include "board/BubbleSuggest.h"
#include "pieces/BaseBall.h"
#include "screens/GameDisplayScene.h"
#include "screens/BoosterNode.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameLayer.h"
#include "screens/GameTutorialMask.h"
#include "screens/HelperUnc.h"
#include "screens/PausePanelDialog.h"
#include "screens/PropNode.h"
#include "screens/StartLevelDialog.h"
#include "screens/Tutorial.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/GameRandom.h"
#include "shell/PlayerRecords.h"
#include "support/GLTestContext.h"
#include "text/Label.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <string>

namespace {

using game::Tutorial;

struct TaughtLevel {
    int level;
    const char* steps;  // 'M' a move step (its cells are the level's hint of that move), 'T' a tap step
};

const TaughtLevel kTaughtLevels[] = {
    {1, "MMT"}, {2, "MMT"}, {3, "MM"}, {4, "TMMT"}, {5, "T"},  {6, "M"},  {7, "M"},   {8, "MT"},
    {10, "MT"}, {13, "MM"}, {14, "MM"}, {20, "M"},  {23, "M"}, {29, "M"}, {43, "M"}, {100, "MMT"},
};

std::string levelName(const ::testing::TestParamInfo<TaughtLevel>& info) { return "level_" + std::to_string(info.param.level); }

class TutorialTest : public screenstest::ScreensTest {
protected:
    game::GameDisplayScene* display = nullptr;

    void makeDisplay()
    {
        frameSeconds = 1.0 / 20.0;  // the board's animations end the same in fewer frames
        ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
        display = game::GameDisplayScene::create();
        ASSERT_NE(display, nullptr);
        director->replaceScene(display);
        frame();
        ASSERT_NE(Tutorial::getInstance(), nullptr) << "the display scene holds the tutorial";
    }

    /// From the map through the start dialog's Play into `level`, until the board takes input.
    void enterLevel(int level)
    {
        game::User::getInstance()->level = level;
        makeDisplay();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game::StartLevelDialog::showForLevel(level));
        game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        ASSERT_NE(start, nullptr);
        for (int i = 0; i < 120 && start->getState() != game::kDialogShown; ++i) frame();
        Tutorial* tutorial = Tutorial::getInstance();
        EXPECT_FALSE(tutorial->hasMask()) << "the start dialog's step is silent";
        EXPECT_EQ(tutorial->getStep(), 2);
        // A run in which the balls that fall in after a first taught move leave the second one
        // standing on every taught level (they can spoil it: the lesson then ends early).
        game::GameRandom::seed(1);
        tapNode(start->getPanel()->getChildByName("play"));
        for (int i = 0; i < 600 && !(display->getMode() == game::GameDisplayScene::kModeGameplay && tutorial->hasMask()); ++i) {
            frame();
        }
        settle();
        ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeGameplay);
    }

    /// Frames of a tenth of a second (the waits where only timers matter).
    void runCoarse(double seconds)
    {
        for (double t = 0.05; t < seconds; t += 0.1) {
            clock.advanceSeconds(0.1);
            director->mainLoop();
        }
    }

    /// Frames until the board is idle and takes a swipe.
    void settle()
    {
        for (int i = 0; i < 1200 && !game::FieldMechanics::isBoardAtRest(); ++i) frame();
    }

    static const game::BaseBall* ballAt(int column, int row)
    {
        const game::BubbleField* field = game::BubbleField::getInstance();
        return field != nullptr ? field->getBallAt(column, row) : nullptr;
    }

    /// Exchanges the balls of two cells outright, cells, places and pictures, without a move: a
    /// board the falling balls could have left.
    static void exchangeBalls(game::BubblePosition a, game::BubblePosition b)
    {
        game::BubbleField* field = game::BubbleField::getInstance();
        game::BubbleCell* first = field->getCell(a.column, a.row);
        game::BubbleCell* second = field->getCell(b.column, b.row);
        ASSERT_TRUE(first != nullptr && second != nullptr);
        game::BaseBall* firstBall = first->getBall();
        game::BaseBall* secondBall = second->getBall();
        ASSERT_TRUE(firstBall != nullptr && secondBall != nullptr);
        firstBall->retain();
        first->setBall(secondBall);
        second->setBall(firstBall);
        firstBall->release();
        firstBall->setBubblePosition(b.column, b.row);
        secondBall->setBubblePosition(a.column, a.row);
        const engine::Vec2 firstAt = firstBall->getPosition();
        firstBall->setPosition(secondBall->getPosition());
        secondBall->setPosition(firstAt);
    }

    /// The cells the board's move hint pulses, as (column, row).
    static std::vector<std::pair<int, int>> hintedCells()
    {
        std::vector<std::pair<int, int>> cells;
        for (const game::BubbleCell* cell : game::BubbleField::getInstance()->getSuggest()->getCells()) {
            cells.emplace_back(cell->getColumn(), cell->getRow());
        }
        return cells;
    }

    static std::vector<std::pair<int, int>> cellsOf(const game::GGame::IntRows& rows)
    {
        std::vector<std::pair<int, int>> cells;
        for (const auto& row : rows) cells.emplace_back(row[0], row[1]);
        return cells;
    }

    /// The brightness of the drawn frame at a design point (the view has a pixel per 10 points).
    static int brightness(engine::Vec2 at)
    {
        const engine::test::Rgba pixel = engine::test::readPixel(static_cast<int>(at.x / 10.0f), static_cast<int>(at.y / 10.0f));
        return pixel[0] + pixel[1] + pixel[2];
    }

    /// Every ball's centre is lit exactly when a window of the mask lies over it: the frame is
    /// drawn with the mask (hand and guide hidden) and without it, and compared.
    void expectWindowsLit(game::GameTutorialMask* mask)
    {
        game::HelperUnc* guide = game::HelperUnc::getInstance();
        guide->setVisible(false);
        mask->getHand()->setVisible(false);
        const game::BubbleField* field = game::BubbleField::getInstance();
        std::vector<std::pair<engine::Vec2, int>> masked;
        frame();
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 9; ++column) {
                if (const game::BaseBall* ball = field->getBallAt(column, row)) {
                    const engine::Rect box = worldBox(ball);
                    const engine::Vec2 centre(box.getMidX(), box.getMidY());
                    masked.emplace_back(centre, brightness(centre));
                }
            }
        }
        mask->setVisible(false);
        frame();
        int lit = 0;
        for (const auto& [centre, shaded] : masked) {
            bool inWindow = false;
            for (const engine::Rect& hole : mask->getHoles()) inWindow = inWindow || hole.containsPoint(centre);
            const int plain = brightness(centre);
            if (plain < 60) continue;  // too dark to tell
            const double ratio = static_cast<double>(shaded) / plain;
            if (inWindow) {
                ++lit;
                EXPECT_GT(ratio, 0.9) << "a window's cell at " << centre.x << "," << centre.y << " is lit";
            } else {
                EXPECT_LT(ratio, 0.75) << "a cell outside the windows at " << centre.x << "," << centre.y << " is dark";
            }
        }
        EXPECT_GE(lit, 2) << "the cells of the move show through";
        mask->setVisible(true);
        guide->setVisible(true);
    }

    /// Once the guide has come in, its bubble lies inside the screen and clear of the step's
    /// windows and of the cells of its move, and the close button stands off the text.
    void expectGuideClear()
    {
        runCoarse(1.6);  // the longest entrance: a walk, a wait, the rise and the settle
        const game::HelperUnc* guide = game::HelperUnc::getInstance();
        const game::GameTutorialMask* mask = Tutorial::getInstance()->getMask();
        ASSERT_NE(mask, nullptr);
        const engine::Rect bubble = worldBox(guide->getBubble());
        const engine::Size screen = director->getVisibleSize();
        EXPECT_GE(bubble.getMinX(), 0.0f) << "the bubble is cut at the left";
        EXPECT_GE(bubble.getMinY(), 0.0f) << "the bubble is cut at the bottom";
        EXPECT_LE(bubble.getMaxX(), screen.width) << "the bubble is cut at the right";
        EXPECT_LE(bubble.getMaxY(), screen.height) << "the bubble is cut at the top";
        std::vector<engine::Rect> cells = mask->getAllowedRects();
        for (const engine::Rect& hole : mask->getHoles()) cells.emplace_back(mask->convertToWorldSpace(hole.origin), hole.size);
        for (const engine::Rect& shown : cells) {
            EXPECT_FALSE(bubble.intersectsRect(shown))
                << "the bubble " << bubble.origin.x << "," << bubble.origin.y << " " << bubble.size.width << "x"
                << bubble.size.height << " covers the cells at " << shown.origin.x << "," << shown.origin.y << " "
                << shown.size.width << "x" << shown.size.height;
        }
        if (guide->getCloseButton()->isVisible()) {
            EXPECT_FALSE(worldBox(guide->getCloseButton()).intersectsRect(worldBox(guide->getLabel())))
                << "the close button covers the text";
        }
        // The text breaks where it was written to: no line is too wide for the bubble and
        // wraps on its own, and the text ends inside the bubble.
        const std::string& text = guide->getLabel()->getString();
        EXPECT_EQ(guide->getLabel()->getLabelRenderer()->getStringNumLines(), screenstest::writtenLineCount(text))
            << "a line of \"" << text << "\" wraps";
        EXPECT_GE(worldBox(guide->getLabel()).getMinY(), bubble.getMinY()) << "the text runs out of the bubble";
    }

    /// A move step: only the shown swap is taken, and the next step follows after its delay.
    void playMoveStep(const game::GGame::IntRows& hint)
    {
        Tutorial* tutorial = Tutorial::getInstance();
        game::GameTutorialMask* mask = tutorial->getMask();
        ASSERT_NE(mask, nullptr) << "a move step shows its mask";
        ASSERT_EQ(hint.size(), 2u) << "the level's hint holds the step's move";
        const game::BaseBall* from = ballAt(hint[0][0], hint[0][1]);
        const game::BaseBall* to = ballAt(hint[1][0], hint[1][1]);
        ASSERT_TRUE(from != nullptr && to != nullptr);
        // The allowed block is exactly the two cells of the move.
        ASSERT_EQ(mask->getAllowedRects().size(), 1u);
        const engine::Rect allowed = mask->getAllowedRects().front();
        const engine::Rect move = worldBox(from).unionWithRect(worldBox(to));
        EXPECT_NEAR(allowed.getMinX(), move.getMinX(), 0.5f);
        EXPECT_NEAR(allowed.getMinY(), move.getMinY(), 0.5f);
        EXPECT_NEAR(allowed.getMaxX(), move.getMaxX(), 0.5f);
        EXPECT_NEAR(allowed.getMaxY(), move.getMaxY(), 0.5f);
        EXPECT_TRUE(mask->getHand()->isVisible()) << "the hand mimes the move";
        EXPECT_EQ(hintedCells(), cellsOf(hint)) << "the board's hint shows the same move";
        // Its fingertip (the picture's top left corner) stays on the move's two cells all along
        // its swipe.
        for (int sample = 0; sample < 8; ++sample) {
            const engine::Node* hand = mask->getHand();
            const engine::Vec2 tip = hand->getParent()->convertToWorldSpace(hand->getPosition());
            EXPECT_TRUE(move.containsPoint(tip)) << "the hand at " << tip.x << "," << tip.y << " is off the move's cells";
            runCoarse(0.25);
        }
        expectWindowsLit(mask);

        const int moves = game::GGame::getInstance()->movesUsed;
        // A swipe that begins outside the block goes nowhere; one that begins on a cell of the
        // move and leaves the block is ignored by the ball.
        const engine::Vec2 a = centreOf(from);
        const engine::Vec2 b = centreOf(to);
        const engine::Vec2 across = b - a;
        const engine::Vec2 side(across.y, -across.x);  // a neighbour beside the block
        swipe(a + side, b + side);
        swipe(a, a + side);
        settle();
        EXPECT_EQ(game::GGame::getInstance()->movesUsed, moves) << "no swap outside the block";
        EXPECT_NE(tutorial->getMask(), nullptr) << "the step is still on screen";

        const int step = tutorial->getStep();
        swipe(a, b);
        EXPECT_EQ(game::GGame::getInstance()->movesUsed, moves + 1) << "the shown swap is made";
        EXPECT_FALSE(tutorial->hasMask());
        EXPECT_TRUE(tutorial->isActive()) << "no ball takes a touch until the next step";
        EXPECT_TRUE(game::BoardScreens::get().isTutorialActive());
        runCoarse(1.2);
        EXPECT_EQ(tutorial->getStep(), step) << "the next step waits for its delay";
        // Then for the board to come to rest, if the move's cascade still plays.
        runCoarse(0.3);
        for (int i = 0; i < 200 && tutorial->isActive(); ++i) {
            EXPECT_FALSE(game::FieldMechanics::isBoardAtRest())
                << "the next step comes once its delay is over and the board rests";
            frame();
        }
        EXPECT_FALSE(tutorial->isActive());
        EXPECT_EQ(tutorial->getStep(), step + 1);
        settle();
    }

    /// A tap step: the guide shows a close button, and a tap anywhere moves on.
    void playTapStep()
    {
        Tutorial* tutorial = Tutorial::getInstance();
        ASSERT_NE(tutorial->getMask(), nullptr) << "a tap step shows its mask";
        game::HelperUnc* guide = game::HelperUnc::getInstance();
        EXPECT_TRUE(guide->isShown());
        EXPECT_TRUE(guide->getCloseButton()->isVisible()) << "a tap step can be closed";
        EXPECT_TRUE(tutorial->getMask()->getAllowedRects().empty());
        const int moves = game::GGame::getInstance()->movesUsed;
        const int step = tutorial->getStep();
        // A tap on a ball: the mask takes it as the step's tap; the board does not see it.
        tap(320.0f, 570.0f);
        EXPECT_EQ(tutorial->getStep(), step + 1);
        EXPECT_FALSE(guide->getCloseButton()->isVisible());
        EXPECT_EQ(game::GGame::getInstance()->movesUsed, moves);
        frame();
    }
};

class TutorialLevelTest : public TutorialTest, public ::testing::WithParamInterface<TaughtLevel> {};

TEST_P(TutorialLevelTest, each_step_shows_its_cells_and_takes_only_the_shown_move_or_a_tap)
{
    const TaughtLevel& taught = GetParam();
    enterLevel(taught.level);
    if (HasFatalFailure()) return;
    Tutorial* tutorial = Tutorial::getInstance();
    const game::GGame* level = game::GGame::getInstance();
    const game::GGame::IntRows* hints[] = {&level->suggestCord_step1, &level->suggestCord_step2};
    int moveStep = 0;
    for (const char* kind = taught.steps; *kind != '\0'; ++kind) {
        SCOPED_TRACE("step " + std::to_string(tutorial->getStep()));
        // The moves met the level's goal (level 4's cascades can clear its jelly): the level
        // ends, and its end dialog takes the step away.
        if (game::FieldMechanics::isLevelFinished()) return;
        game::HelperUnc* guide = game::HelperUnc::getInstance();
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->isShown()) << "the guide speaks";
        EXPECT_FALSE(guide->getLabel()->getString().empty());
        EXPECT_EQ(guide->getLabel()->getString().find("tutorial_"), std::string::npos) << "a text, not its key";
        expectGuideClear();
        if (HasFatalFailure()) return;
        if (*kind == 'M') {
            ASSERT_LT(moveStep, 2);
            playMoveStep(*hints[moveStep++]);
        } else {
            playTapStep();
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(tutorial->hasMask()) << "after the last step the tutorial stays idle";
    EXPECT_FALSE(game::HelperUnc::getInstance()->isShown());
}

INSTANTIATE_TEST_SUITE_P(TaughtLevels, TutorialLevelTest, ::testing::ValuesIn(kTaughtLevels), levelName);

TEST_F(TutorialTest, a_level_outside_the_script_shows_nothing_and_the_step_follows_the_level)
{
    makeDisplay();
    if (HasFatalFailure()) return;
    Tutorial* tutorial = Tutorial::getInstance();
    tutorial->setLevel(9);
    tutorial->runStep();
    EXPECT_FALSE(tutorial->hasMask());
    EXPECT_EQ(tutorial->getStep(), 1) << "level 9 has no steps, not even a silent one";
    tutorial->setLevel(1);
    tutorial->runStep();
    EXPECT_EQ(tutorial->getStep(), 2) << "step 1 of a taught level is silent";
    tutorial->setLevel(1);
    EXPECT_EQ(tutorial->getStep(), 2) << "the same level keeps its step";
    tutorial->setLevel(2);
    EXPECT_EQ(tutorial->getStep(), 1) << "another level starts again";
    tutorial->setLevel(1);
    tutorial->setStep(5);
    tutorial->runStep();
    EXPECT_FALSE(tutorial->hasMask()) << "after the last row nothing is shown";
    game::PausePanelDialog::leaveLevel(false);
    EXPECT_EQ(tutorial->getStep(), 1) << "leaving a level starts its steps again";
}

// A tap step that ends without its tap (the level is left) leaves no close button on the next
// move step: a tap on it would skip the move.
TEST_F(TutorialTest, a_move_step_after_an_unfinished_tap_step_shows_no_close_button)
{
    makeDisplay();
    if (HasFatalFailure()) return;
    Tutorial* tutorial = Tutorial::getInstance();
    tutorial->setLevel(5);
    tutorial->setStep(2);
    tutorial->runStep();
    game::HelperUnc* guide = game::HelperUnc::getInstance();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->getCloseButton()->isVisible()) << "a tap step can be closed";
    tutorial->finish();
    tutorial->setLevel(1);
    tutorial->setStep(2);
    tutorial->runStep();
    ASSERT_TRUE(tutorial->hasMask());
    EXPECT_FALSE(guide->getCloseButton()->isVisible());
    guide->onClose(nullptr, game::TouchType::ENDED);
    EXPECT_EQ(tutorial->getStep(), 2) << "the move step waits for its move";
    tutorial->finish();
}

TEST_F(TutorialTest, a_booster_chosen_on_the_start_panel_moves_a_step_on_show_on)
{
    game::User::getInstance()->level = 10;
    makeDisplay();
    if (HasFatalFailure()) return;
    game::addUserBooster(51, 1);
    ASSERT_TRUE(game::StartLevelDialog::showForLevel(8));
    game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
    ASSERT_NE(start, nullptr);
    for (int i = 0; i < 120 && start->getState() != game::kDialogShown; ++i) frame();
    auto* moves = dynamic_cast<game::PropNode*>(start->getPanel()->getChildByTag(3));
    ASSERT_NE(moves, nullptr);
    ASSERT_FALSE(moves->getBuyButton()->isVisible()) << "one is owned";
    // A step that shows its mask over the start panel.
    Tutorial* tutorial = Tutorial::getInstance();
    tutorial->setLevel(4);
    tutorial->setStep(2);
    tutorial->runStep();
    ASSERT_TRUE(tutorial->hasMask());
    moves->onBuyProp(nullptr, game::TouchType::ENDED);
    EXPECT_EQ(tutorial->getStep(), 3) << "the choice moves the step on";
    EXPECT_TRUE(moves->isSelected()) << "and is still a choice";
    // Without a step on show, a choice leaves the tutorial where it is.
    tutorial->finish();
    ASSERT_FALSE(tutorial->hasMask());
    const int step = tutorial->getStep();
    moves->onBuyProp(nullptr, game::TouchType::ENDED);
    EXPECT_EQ(tutorial->getStep(), step);
    EXPECT_FALSE(moves->isSelected());
}

TEST_F(TutorialTest, the_guide_sizes_its_bubble_by_the_close_button_and_hides_once)
{
    makeDisplay();
    if (HasFatalFailure()) return;
    game::HelperUnc* guide = game::HelperUnc::getInstance();
    ASSERT_NE(guide, nullptr);
    guide->setCloseCallback(nullptr);
    guide->show(0, 2, true, 500, -220, 0, 0);
    EXPECT_EQ(guide->getBubble()->getContentSize().height, 207.0f);
    EXPECT_EQ(guide->getLabel()->getPositionY(), 187.0f) << "the text starts 20 points below the top";
    EXPECT_EQ(guide->getParent(), Tutorial::getInstance());
    int closed = 0;
    guide->setCloseCallback([&closed] { ++closed; });
    guide->show(3, 2, true, 500, -220, 0, 0);
    EXPECT_EQ(guide->getBubble()->getContentSize().height, 257.0f);
    run(0.35);
    EXPECT_NEAR(guide->getCharacter()->getPositionX(), 0.0f, 0.01f) << "the walk from the right ends at home";
    guide->onClose(nullptr, game::TouchType::CANCELED);
    EXPECT_EQ(closed, 0) << "a touch released off the button runs nothing";
    guide->onClose(nullptr, game::TouchType::ENDED);
    EXPECT_EQ(closed, 1);
    guide->hide();
    EXPECT_EQ(guide->getParent(), nullptr);
    guide->hide();
    EXPECT_FALSE(guide->isShown());
    guide->setCloseCallback(nullptr);
}

}  // namespace

TEST_F(TutorialTest, a_step_that_comes_due_while_the_board_still_moves_waits_for_it_to_rest)
{
    // Level 1's first move sets off a cascade of three rounds that outlasts the step delay (the
    // step used to come over the moving board, and the swap it showed could then be refused,
    // holding the player in front of the mask). It is judged on, and shown over, the board at
    // rest, so its swap is taken.
    enterLevel(1);
    if (HasFatalFailure()) return;
    Tutorial* tutorial = Tutorial::getInstance();
    const game::GGame* level = game::GGame::getInstance();
    ASSERT_TRUE(tutorial->hasMask());
    const int step = tutorial->getStep();
    swipe(centreOf(ballAt(3, 5)), centreOf(ballAt(3, 6)));
    ASSERT_EQ(level->movesUsed, 1);
    for (int i = 0; i < 200 && tutorial->getStep() == step; ++i) frame();
    ASSERT_EQ(tutorial->getStep(), step + 1) << "the next step comes";
    EXPECT_TRUE(game::FieldMechanics::isBoardAtRest()) << "the step comes with the board at rest";
    ASSERT_TRUE(tutorial->hasMask()) << "the balls that came in leave the second move standing in this run";
    const game::GGame::IntRows& hint = level->suggestCord_step2;
    swipe(centreOf(ballAt(hint[0][0], hint[0][1])), centreOf(ballAt(hint[1][0], hint[1][1])));
    EXPECT_EQ(level->movesUsed, 2) << "the shown swap is taken";
    EXPECT_FALSE(tutorial->hasMask());
    settle();
}

// The balls that come in after a taught move are drawn at random and can spoil the next taught
// move. The lesson then ends instead of holding the player in front of a move the board refuses.
TEST_F(TutorialTest, a_taught_move_the_board_no_longer_takes_ends_the_lesson)
{
    enterLevel(1);
    if (HasFatalFailure()) return;
    Tutorial* tutorial = Tutorial::getInstance();
    ASSERT_TRUE(tutorial->hasMask()) << "the first move is shown";
    // Level 1's second move, (6,5) onto (7,5), lines up three of a kind in column 7 with the
    // balls at (7,4) and (7,6). Swapping the ball at (7,4) with the one above it spoils it.
    game::BubbleField* field = game::BubbleField::getInstance();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(game::wouldSwapMatch({6, 5}, {7, 5}, field->getCells(), nullptr));
    exchangeBalls({7, 3}, {7, 4});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(game::wouldSwapMatch({6, 5}, {7, 5}, field->getCells(), nullptr));

    tutorial->setStep(3);
    tutorial->runStep();
    EXPECT_FALSE(tutorial->hasMask()) << "no mask over a move the board refuses";
    EXPECT_FALSE(tutorial->isActive()) << "the board takes the player's own moves";
    EXPECT_FALSE(game::HelperUnc::getInstance()->isShown());
    exchangeBalls({7, 3}, {7, 4});
}

// Between two taught moves the next step's mask comes over everything, dialogs included, and
// lets touches through only to the move it shows. A booster button tapped in that pause opens
// nothing: its purchase dialog would be left under the mask, its buttons out of reach and its
// backdrop over the shown move, with no way on.
TEST_F(TutorialTest, a_booster_button_tapped_between_two_taught_moves_leaves_the_next_step_playable)
{
    enterLevel(1);
    if (HasFatalFailure()) return;
    Tutorial* tutorial = Tutorial::getInstance();
    const game::GGame* level = game::GGame::getInstance();
    game::BoosterNode* strike = game::GameLayer::getInstance()->boosterNode(1);
    ASSERT_NE(strike, nullptr);
    const int id = std::atoi(strike->getBoosterId().c_str());
    game::addUserBooster(id, -game::getUserBoosterCount(id));
    strike->refresh();
    ASSERT_TRUE(strike->getBuyButton()->isVisible()) << "none owned: the button offers a purchase";
    const game::GGame::IntRows& first = level->suggestCord_step1;
    swipe(centreOf(ballAt(first[0][0], first[0][1])), centreOf(ballAt(first[1][0], first[1][1])));
    ASSERT_TRUE(tutorial->isActive()) << "the next step waits for its delay";

    tapCentreOf(strike->getBuyButton());
    runCoarse(0.6);
    EXPECT_EQ(game::GameInBuyBoosterPanleDialog::getInstance(), nullptr) << "no purchase dialog under the next step";
    for (int i = 0; i < 200 && !tutorial->hasMask(); ++i) frame();
    ASSERT_TRUE(tutorial->hasMask()) << "the next step comes";
    const game::GGame::IntRows& second = level->suggestCord_step2;
    swipe(centreOf(ballAt(second[0][0], second[0][1])), centreOf(ballAt(second[1][0], second[1][1])));
    EXPECT_EQ(level->movesUsed, 2) << "the shown swap is taken";
    settle();
}

// The board hints the level's second taught move after the first turn. When the balls that came
// in spoil that move the lesson ends (above), and the hint must not point at it either: the
// player would be shown a swap the board refuses.
TEST_F(TutorialTest, a_spoiled_second_taught_move_is_not_hinted_after_the_lesson_ends)
{
    enterLevel(1);
    // As above: the ball at (7,4) exchanged with the one above it spoils the second move, far
    // from the cells the first move clears.
    if (!HasFatalFailure()) exchangeBalls({7, 3}, {7, 4});
    if (HasFatalFailure()) return;
    const game::BubbleField* field = game::BubbleField::getInstance();
    const game::GGame* level = game::GGame::getInstance();
    Tutorial* tutorial = Tutorial::getInstance();
    const game::GGame::IntRows& first = level->suggestCord_step1;
    swipe(centreOf(ballAt(first[0][0], first[0][1])), centreOf(ballAt(first[1][0], first[1][1])));
    ASSERT_EQ(level->movesUsed, 1);
    for (int i = 0; i < 200 && tutorial->isActive(); ++i) frame();
    settle();
    const game::GGame::IntRows& second = level->suggestCord_step2;
    ASSERT_FALSE(game::wouldSwapMatch({second[0][0], second[0][1]}, {second[1][0], second[1][1]}, field->getCells(), nullptr))
        << "the cascade of the first move left the spoiled cells as they were";
    ASSERT_FALSE(tutorial->hasMask()) << "the lesson has ended";
    const std::vector<std::pair<int, int>> hinted = hintedCells();
    EXPECT_FALSE(hinted.empty()) << "the board hints a move";
    EXPECT_NE(hinted, cellsOf(second)) << "the hint shows the swap the board refuses";
}
