// The rating dialog: when the display scene opens it after a level, one at most, and its two
// buttons pressed through the view.
#include "LevelPlaySupport.h"

#include "platform/Application.h"

#include "screens/GameDisplayScene.h"
#include "screens/GameWinDialog.h"
#include "screens/RatingPanleDialog.h"
#include "screens/StartLevelDialog.h"
#include "shell/GGame.h"
#include "shell/GameEvents.h"
#include "support/GLTestContext.h"
#include "support/ScopedEnvironment.h"

#include <algorithm>

namespace {

using game::RatingPanleDialog;

TEST(RatingDialogTurn, the_dialog_is_due_every_fifth_level_from_eleven_until_the_player_rates)
{
    struct Case {
        int level, userLevel, dieTimes;
        bool rateOnce, due;
    };
    const Case cases[] = {
        {11, 1, 1, false, true},     // early players: the count does not matter
        {11, 4, 3, false, true},
        {16, 20, 2, false, true},    // from level 5 on, only after an even count
        {16, 20, 3, false, false},
        {21, 5, 3, false, false},
        {21, 5, 4, true, false},     // never once the player went to rate
        {6, 1, 2, false, false},     // not before level 11
        {1, 1, 2, false, false},
        {12, 1, 2, false, false},    // only every fifth level
        {15, 1, 2, false, false},
        {256, 30, 8, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.userLevel) + " " + std::to_string(c.dieTimes));
        EXPECT_EQ(game::ratingDialogDue(c.level, c.userLevel, c.dieTimes, c.rateOnce), c.due);
    }
}

class RatingDialogTest : public screenstest::ScreensTest {
protected:
    /// A tap on the centre of `node` as a player's finger, through the view.
    void tapNode(engine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        tap(at.x, at.y);
    }
};

TEST_F(RatingDialogTest, the_display_scene_opens_it_after_a_level_at_its_turn_and_rating_stops_it)
{
    auto* display = game::GameDisplayScene::create();
    ASSERT_NE(display, nullptr);
    director->replaceScene(display);
    run(0.1);
    game::User* user = game::User::getInstance();
    game::GGame::getInstance()->level = 16;
    user->raiseLevel(20);  // from level 5 on, only an even count of finished levels asks
    user->setDieTimes(1);  // the count becomes 2 at this level's end
    std::int32_t code = 4;
    game::GameDisplayScene::postEvent(game::GameEvents::kEndGame, &code);
    run(0.5);
    RatingPanleDialog* dialog = RatingPanleDialog::getInstance();
    ASSERT_NE(dialog, nullptr) << "level 16 ended: the rating dialog's turn";
    EXPECT_EQ(dialog->getState(), game::kDialogShown);

    // Closed, the player is asked again at the next turn.
    tapNode(dialog->getPanel()->getChildByName("close_btn"));
    run(0.2);
    EXPECT_EQ(RatingPanleDialog::getInstance(), nullptr);
    EXPECT_FALSE(user->getRateOnce());
    game::GGame::getInstance()->level = 21;
    game::GameDisplayScene::postEvent(game::GameEvents::kEndGame, &code);  // the count becomes 3
    run(0.5);
    EXPECT_EQ(RatingPanleDialog::getInstance(), nullptr) << "an odd count";
    game::GameDisplayScene::postEvent(game::GameEvents::kEndGame, &code);  // 4
    run(0.5);
    dialog = RatingPanleDialog::getInstance();
    ASSERT_NE(dialog, nullptr);

    // Rated: the flag is saved and the dialog never comes back.
    tapNode(dialog->getPanel()->getChildByName("rate_btn"));
    run(0.2);
    EXPECT_EQ(RatingPanleDialog::getInstance(), nullptr);
    EXPECT_TRUE(user->getRateOnce());
    game::GameDisplayScene::postEvent(game::GameEvents::kEndGame, &code);  // 5
    game::GameDisplayScene::postEvent(game::GameEvents::kEndGame, &code);  // 6
    run(0.5);
    EXPECT_EQ(RatingPanleDialog::getInstance(), nullptr);
}

// An application whose store page cannot open in the test: each request is logged instead.
struct StorelessApplication : engine::Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The dialog closes in the frame after an answer: a second tap taken before then (two taps in one
// frame, as after a slow frame) changes nothing. Rate twice asked the store page twice, and Close
// then Rate took the player to the store and stopped the dialog after the player had closed it.
TEST_F(RatingDialogTest, the_first_answer_counts_until_the_dialog_closes)
{
    engine::test::ScopedEnvironment environment;
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    StorelessApplication application;
    scene->addChild(game::Dialog::getRootLayer());
    game::User* user = game::User::getInstance();
    const struct {
        const char* first;
        const char* second;
        bool rated;
    } cases[] = {{"rate_btn", "rate_btn", true}, {"close_btn", "rate_btn", false}, {"rate_btn", "close_btn", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ", then " + c.second);
        user->setRateOnce(false);
        game::openRatingDialog();
        run(0.5);
        RatingPanleDialog* dialog = RatingPanleDialog::getInstance();
        ASSERT_NE(dialog, nullptr);
        logLines.clear();
        tapNodesInOneFrame({dialog->getPanel()->getChildByName(c.first), dialog->getPanel()->getChildByName(c.second)});
        run(0.5);
        EXPECT_EQ(RatingPanleDialog::getInstance(), nullptr);
        EXPECT_EQ(user->getRateOnce(), c.rated);
        const auto storeRequests = std::count_if(logLines.begin(), logLines.end(), [](const std::string& line) {
            return line.find("no display to open") != std::string::npos;
        });
        EXPECT_EQ(storeRequests, c.rated ? 1 : 0);
    }
}

// Next on the win dialog opens the next level's start dialog before the finished level is
// counted: the rating dialog's turn is still judged on the level that was played.
class RatingAfterNextTest : public screenstest::LevelPlayTest {};

TEST_F(RatingAfterNextTest, the_turn_is_judged_on_the_level_won_not_the_one_next_opens)
{
    const struct {
        int played;
        bool due;
    } cases[] = {{15, false}, {16, true}};  // in this order: each win opens the next level
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played);
        game::Dialog::resetAll();
        // The level's stored winning line, in a run seeded as its game was.
        std::uint32_t seed = 0;
        std::vector<level_bot::Move> line;
        ASSERT_TRUE(winningLine(c.played, seed, line));
        seededRun.emplace(seed);
        std::vector<std::array<double, 3>> colours;
        enterLevel(colours, false, static_cast<int>(line.size()), seed, c.played);
        if (HasFatalFailure()) return;
        game::User::getInstance()->setDieTimes(1);  // from level 5 on, an even count asks: 2 at this end
        playLine(line);
        waitForEndDialog();
        ASSERT_NE(game::GameWinDialog::getInstance(), nullptr) << "the level is won";
        tapNode(game::GameWinDialog::getInstance()->getPanel()->getChildByName("game_next_btn"));
        run(2.0);
        ASSERT_NE(game::StartLevelDialog::getInstance(), nullptr);
        EXPECT_EQ(game::StartLevelDialog::getInstance()->getLevel(), c.played + 1);
        EXPECT_EQ(RatingPanleDialog::getInstance() != nullptr, c.due);
    }
}

TEST_F(RatingDialogTest, opening_it_twice_in_a_frame_shows_one_dialog_centred_over_the_screen)
{
    scene->addChild(game::Dialog::getRootLayer());
    frame();
    const std::vector<std::uint8_t> before = engine::test::readPixels(0, 0, kViewWidth, kViewHeight);
    game::openRatingDialog();
    RatingPanleDialog* first = RatingPanleDialog::getInstance();
    ASSERT_NE(first, nullptr);
    game::openRatingDialog();
    EXPECT_EQ(RatingPanleDialog::getInstance(), first);
    run(1.0);
    EXPECT_EQ(game::Dialog::getShownDialogs().size(), 1u);
    // The panel's cream fills the middle of the screen; the corners keep the dimmed backdrop.
    const std::vector<std::uint8_t> pixels = engine::test::readPixels(0, 0, kViewWidth, kViewHeight);
    const auto at = [&pixels](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * kViewWidth + x) * 4]; };
    const std::uint8_t* middle = at(kViewWidth / 2, kViewHeight / 2 - 8);
    EXPECT_GT(middle[0], 200);
    EXPECT_GT(middle[1], 200);
    EXPECT_GT(middle[0], middle[2]) << "warm, not white";
    const std::uint8_t* corner = at(1, 1);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 200) << "the backdrop dims the rest";
    EXPECT_NE(pixels, before);
}

}  // namespace
