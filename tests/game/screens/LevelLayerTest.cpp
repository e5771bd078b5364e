/*
 * Checks the level map from the outside: how it lays out and scrolls its content, how the head
 * walks and stars drop after a win, which calls and taps open a level, and how the lives countdown
 * reaches the top bar. A typical map test loads levels, sets the player's record, shows a map,
 * then changes the record, refreshes or runs game time, and reads the nodes back. The record has
 * to be set before the map is shown, because the first layout depends on it. The screen hooks and
 * the notification centre are shared state that outlives a single map, so the fixture and the
 * observer undo what was registered there.
 */
#include "MapTestSupport.h"

#include "shell/Economy.h"
#include "shell/GameEvents.h"
#include "shell/Localization.h"

#include "base/NotificationCenter.h"
#include "base/__Integer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using game::LevelLayer;
using maptest::ButtonPlace;
using maptest::MapTest;

/// Counts "onLifesChanged" notifications and keeps the last count posted.
class LivesObserver : public engine::Ref {
public:
    LivesObserver()
    {
        // Registration stores this object's address, so an observer must stay where it was built
        // until its destructor runs.
        engine::__NotificationCenter::getInstance()->addObserver(
            this, engine::callFuncOSelector(&LivesObserver::onLives), game::GameEvents::kOnLifesChanged, nullptr);
    }
    // The tests keep observers on the stack. Without this removal a later post would call into a
    // dead object.
    ~LivesObserver() override { engine::__NotificationCenter::getInstance()->removeAllObservers(this); }
    void onLives(engine::Ref* value)
    {
        // The cast below is unchecked, so this notification has to carry an integer object.
        ++posts;
        last = static_cast<engine::__Integer*>(value)->getValue();
    }
    int posts = 0;
    // No test expects -1 as a count of lives, so it stands for nothing posted yet.
    int last = -1;
};

// Builds maps in the test scene and looks up their scroll view and content node by name.
class LevelMapTest : public MapTest {
protected:
    /// Frames of the one-second countdown tests.
    static constexpr double kTickStep = 0.1;

    void TearDown() override
    {
        // Tests install lambdas here that capture a local vector by reference. Clearing them keeps
        // a later test from calling one whose vector is gone.
        game::economyScreens() = {};
        MapTest::TearDown();
    }

    /// Levels 1..n down the default 2000 points of content from its top, 200 points apart, then
    /// the button tagged 260.
    static std::vector<ButtonPlace> path(int n)
    {
        std::vector<ButtonPlace> places;
        // Levels run downwards: path(5) puts level 1 at y 1800, level 3 at 1400 and level 5 at
        // 1000.
        for (int level = 1; level <= n; ++level) places.push_back({level, {320, 2000 - 200.0f * level}});
        // Takes the slot after the last level, so for path(5) it stands at y 800.
        places.push_back({LevelLayer::kLastLevelTag, {320, 2000 - 200.0f * (n + 1)}});
        return places;
    }

    // Places the map in the scene before initMap lays it out. The user's level must already be
    // set, since the head and the scroll position follow from it. The scene owns the map
    // afterwards, so callers get a plain pointer.
    LevelLayer* showMap(const std::vector<ButtonPlace>& buttons, float innerHeight = 2000,
                        const engine::Vec2& parentAt = {0, 0})
    {
        LevelLayer* map = maptest::makeMap(buttons, innerHeight, parentAt);
        scene->addChild(map);
        map->initMap();
        return map;
    }

    static engine::ui::ScrollView* scroll(LevelLayer* map)
    {
        // The cast is unchecked: the child with this name must be a scroll view.
        return static_cast<engine::ui::ScrollView*>(map->getChildByName("NodeScroll"));
    }
    static engine::Node* content(LevelLayer* map) { return scroll(map)->getChildByName("NodeParent"); }
};

// A score equal to a target counts as reaching it. In the last check, 2^63 passes 1000 and 2^62
// but misses the third target by one. Read as a signed number it would be negative and earn no
// star.
TEST(StarsForScore, counts_the_targets_reached_compared_unsigned)
{
    const std::vector<std::uint64_t> targets = {1000, 2000, 3000};
    const struct {
        std::uint64_t score;
        int stars;
    } cases[] = {{0, 0}, {999, 0}, {1000, 1}, {1999, 1}, {2000, 2}, {2999, 2}, {3000, 3}, {UINT64_MAX, 3}};
    for (const auto& c : cases) EXPECT_EQ(game::starsForScore(c.score, targets), c.stars) << c.score;
    // Targets the level does not give are never reached.
    EXPECT_EQ(game::starsForScore(5000, {1000}), 1);
    EXPECT_EQ(game::starsForScore(5000, {}), 0);
    // Beyond the signed range still compares as a large score.
    EXPECT_EQ(game::starsForScore(1ull << 63, {1000, 1ull << 62, (1ull << 63) + 1}), 2);
}

TEST_F(LevelMapTest, layout_scroll_lifts_a_low_reached_level_and_centres_it_from_level_eight_or_off_the_first_screen)
{
    // Ten levels, so that levels seven and eight both exist and neither is the last.
    loadLevels(std::vector<std::string>(10, "move"));
    const struct {
        const char* what;
        int reached;
        float reachedY;  // the reached button's y in the content node
        float parentY;
        float lastY;  // the y of the button tagged 260
        float innerHeight;
        float expectedInnerHeight;
        float expectedParentY;
        bool centred;  // else the view shows the top of the content
    } cases[] = {
        // Levels below 8 lifted here stand off the first screen, so the map centres them too.
        {"a low level lifts the content by what it lacks", 3, 300, 100, 5000, 2000, 2600, 700, true},
        {"the lift stops at the last level plus a margin", 3, 300, 100, 0, 2000, 2420, 520, true},
        {"the cap follows the last level below the content", 3, 300, 100, -1300, 2000, 2600, 700, true},
        {"a level high enough changes nothing", 3, 1200, 0, 5000, 2000, 2000, 0, false},
        {"level seven on the first screen is not scrolled", 7, 1100, 0, 5000, 2000, 2000, 0, false},
        {"level seven at the first screen's lower edge is not scrolled", 7, 1010, 0, 5000, 2000, 2000, 0, false},
        {"level seven below the first screen stands in the middle", 7, 1009, 0, 5000, 2000, 2000, 0, true},
        {"level eight stands in the middle", 8, 1500, 0, 5000, 3000, 3000, 0, true},
        {"level eight, lifted, stands in the middle", 8, 300, 100, 5000, 3000, 3600, 700, true},
    };
    // The lift brings the reached button up to 1000, counting the content node's own offset. In
    // the first case 300 + 100 lacks 600, so the inner height grows from 2000 to 2600 and the node
    // moves from 100 to 700. In the second case the last level caps the lift at 420, which gives
    // 2420 and 520.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before showMap, which decides lift and scroll by the level reached.
        user()->level = c.reached;
        LevelLayer* map = showMap({{c.reached, {320, c.reachedY}}, {LevelLayer::kLastLevelTag, {320, c.lastY}}},
                                  c.innerHeight, {0, c.parentY});
        EXPECT_FLOAT_EQ(scroll(map)->getPositionY(), maptest::kDesignHeight);
        EXPECT_FLOAT_EQ(scroll(map)->getInnerContainerSize().height, c.expectedInnerHeight);
        EXPECT_FLOAT_EQ(content(map)->getPositionY(), c.expectedParentY);
        const float innerY = scroll(map)->getInnerContainerPosition().y;
        if (c.centred) {
            // The button's height after the lift, less half a screen. In the first case that is
            // 300 + 700 = 1000 minus half the design height.
            const float v = c.reachedY + c.expectedParentY - maptest::kDesignHeight / 2;
            // The inner container moves down by that amount to bring the button to the middle, cut
            // to a whole number towards zero.
            EXPECT_FLOAT_EQ(innerY, -std::trunc(v));
        } else {
            // The view keeps showing the top of the content.
            EXPECT_FLOAT_EQ(innerY, maptest::kDesignHeight - c.expectedInnerHeight);
        }
        // Otherwise the maps of earlier cases would pile up in the one scene.
        map->removeFromParent();
    }
}

TEST_F(LevelMapTest, the_head_stands_at_the_level_reached_and_walks_to_a_newly_reached_level)
{
    loadLevels(std::vector<std::string>(5, "move"));
    user()->level = 3;
    LevelLayer* map = showMap(path(5));
    // The head is a child of the content node, as the buttons are, so the positions compare
    // directly with this offset added.
    const engine::Vec2 offset(LevelLayer::kHeadOffsetX, LevelLayer::kHeadOffsetY);
    EXPECT_EQ(map->getHeadLevel(), "3");
    EXPECT_EQ(map->getHeadHolder()->getPosition(), map->getLevelButton(3)->getPosition() + offset);
    EXPECT_EQ(map->getHeadHolder()->getParent(), content(map));
    EXPECT_EQ(map->getLastLevel(), 3);

    // Level 3 won with two stars; the level reached rises to 4.
    game::recordLevelScore(3, 2500);
    // Names level 3 as the level just played, while the user's record moves on to 4.
    game::GGame::getInstance()->level = 3;
    user()->raiseLevel(4);
    map->refresh(false);
    // The head's level and the last level change as soon as refresh is called, before the head has
    // moved at all.
    EXPECT_TRUE(map->isHeadMoving());
    EXPECT_EQ(map->getHeadLevel(), "4");
    EXPECT_EQ(map->getLastLevel(), 4);
    // The head first waits: 0.95 s in, it has not left level 3. By 1.3 s in total it has arrived
    // at level 4.
    run(0.95);
    EXPECT_EQ(map->getHeadHolder()->getPosition(), map->getLevelButton(3)->getPosition() + offset);
    run(0.35);
    EXPECT_FALSE(map->isHeadMoving());
    EXPECT_EQ(map->getHeadHolder()->getPosition(), map->getLevelButton(4)->getPosition() + offset);
    EXPECT_EQ(map->getLevelButton(4)->getState(), game::LevelBtnNode::State::Current);
    EXPECT_EQ(map->getLevelButton(3)->getState(), game::LevelBtnNode::State::Passed);
}

TEST_F(LevelMapTest, the_stars_of_a_won_level_drop_in_from_the_right)
{
    loadLevels(std::vector<std::string>(5, "move"));
    user()->level = 3;
    LevelLayer* map = showMap(path(5));
    game::LevelBtnNode* won = map->getLevelButton(3);
    // Read before the refresh, which lifts the side stars. The middle star stays put and serves as
    // the resting height for all three.
    const float rest = won->getChildByName("star_middle")->getPositionY();
    game::recordLevelScore(3, 2500);
    game::GGame::getInstance()->level = 3;
    user()->raiseLevel(4);
    map->refresh(false);
    // The side stars start 150 above their place and fully transparent.
    for (const char* name : {"star_right", "star_left"}) {
        EXPECT_FLOAT_EQ(won->getChildByName(name)->getPositionY(), rest + 150) << name;
        EXPECT_EQ(won->getChildByName(name)->getOpacity(), 0) << name;
    }
    EXPECT_FLOAT_EQ(won->getChildByName("star_middle")->getPositionY(), rest);
    EXPECT_EQ(won->getChildByName("star_middle")->getOpacity(), 255);
    // The right star starts 0.15 s into its fall, the left one on time.
    frame();
    // One frame is enough to tell them apart: the right star is already lower because of its head
    // start.
    EXPECT_LT(won->getChildByName("star_right")->getPositionY(), won->getChildByName("star_left")->getPositionY());
    run(1.0);
    // They land as the layout draws them: as large as after the map is entered again.
    game::LevelBtnNode* untouched = map->getLevelButton(1);
    for (const char* name : {"star_right", "star_left"}) {
        engine::Node* star = won->getChildByName(name);
        EXPECT_FLOAT_EQ(star->getPositionY(), rest) << name;
        EXPECT_EQ(star->getOpacity(), 255) << name;
        EXPECT_FLOAT_EQ(star->getScale(), untouched->getChildByName(name)->getScale()) << name;
        EXPECT_FLOAT_EQ(star->getScale(), 0.5f) << name;
    }
}

TEST_F(LevelMapTest, a_level_opens_only_on_the_map_and_not_while_the_head_walks_unless_forced)
{
    loadLevels(std::vector<std::string>(5, "move"));
    user()->level = 3;
    std::vector<int> opened;
    // Records the request instead of opening a dialog, so the test sees which levels were asked
    // for and in what order.
    game::economyScreens().showLevelStart = [&opened](int level) { opened.push_back(level); };
    LevelLayer* map = showMap(path(5));
    game::GGame::getInstance()->level = 3;
    user()->raiseLevel(4);
    map->refresh(false);
    // The head is walking, so an unforced request is dropped, not queued: level 2 does not appear
    // in the list later either.
    map->openLevel("2", false);
    EXPECT_TRUE(opened.empty());
    map->openLevel("4", true);
    EXPECT_EQ(opened, std::vector<int>{4});
    // Long enough for the wait and the walk to finish, after which unforced requests work again.
    run(1.3);
    map->openLevel("2", false);
    EXPECT_EQ(opened, (std::vector<int>{4, 2}));
    EXPECT_FALSE(map->isHeadMoving());
    // During a level nothing opens, forced or not.
    scene->setCurMode(game::GameDisplayScene::kModeGameplay);
    map->openLevel("1", true);
    EXPECT_EQ(opened, (std::vector<int>{4, 2}));
}

TEST_F(LevelMapTest, a_tap_on_the_head_or_an_open_level_opens_it_and_a_locked_level_ignores_taps)
{
    loadLevels(std::vector<std::string>(5, "move"));
    user()->level = 3;
    std::vector<int> opened;
    game::economyScreens().showLevelStart = [&opened](int level) { opened.push_back(level); };
    LevelLayer* map = showMap(path(5));
    frame();
    // The tap goes to the holder's first child, not to the holder itself.
    engine::Node* head = map->getHeadHolder()->getChildren().at(0);
    tapOn(head);
    tapOn(map->getLevelButton(2)->getChildByName("btn"));
    tapOn(map->getLevelButton(4)->getChildByName("btn"));
    // The head opened level 3 and the button level 2. Level 4 is above the level reached, so its
    // tap left no entry.
    EXPECT_EQ(opened, (std::vector<int>{3, 2}));
    // While the head walks to a new level, its taps do nothing.
    user()->raiseLevel(4);
    map->refresh(false);
    tapOn(head);
    EXPECT_EQ(opened, (std::vector<int>{3, 2}));
    run(1.3);
    tapOn(head);
    // The same head node now opens level 4, the level it has walked to.
    EXPECT_EQ(opened, (std::vector<int>{3, 2, 4}));
}

TEST(LivesCountdownText, shows_minutes_and_two_digit_seconds)
{
    // Seconds are padded to two digits and minutes are not: 605 is 10 minutes and 5 seconds,
    // "10:05". There is no hours part in these cases.
    const struct {
        std::uint32_t seconds;
        const char* text;
    } cases[] = {{75, "1:15"}, {0, "0:00"}, {9, "0:09"}, {60, "1:00"}, {605, "10:05"}, {1800, "30:00"}};
    for (const auto& c : cases) EXPECT_EQ(LevelLayer::formatCountdown(c.seconds), c.text) << c.seconds;
}

TEST_F(LevelMapTest, the_lives_countdown_ticks_each_second_into_the_top_bar_and_stops_when_lives_are_full)
{
    loadLevels(std::vector<std::string>(5, "move"));
    user()->level = 1;
    user()->lives = 4;
    user()->maxLives = 5;
    user()->nextLifeSeconds = 2;
    user()->lifeTime = 1000;
    LivesObserver observer;
    LevelLayer* map = showMap(path(5));
    game::ShopLayer* bar = maptest::makeTopBar();
    map->addChild(bar);
    // Writes the text and posts the lives at once, so the starting values can be checked before
    // the first tick.
    LevelLayer::updateLivesDisplay();
    EXPECT_EQ(bar->getLivesTimerText(), "0:02");
    EXPECT_EQ(observer.last, 4);
    const std::string full = game::getLocalizedString("max");
    // The life comes on the tick after the clock shows 0:00, so 2 seconds left take three ticks.
    // That tick also resets the seconds to 1800.
    const struct {
        double at;
        int lives;
        std::uint32_t seconds;
        std::string text;
    } ticks[] = {{1.0, 4, 1, "0:01"}, {2.0, 4, 0, "0:00"}, {3.0, 5, 1800, full}, {4.0, 5, 1800, full}};
    double now = 0;
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.at);
        // Stops a quarter of a second after each tick, clear of the boundary where step rounding
        // could decide whether the tick has run. The first run lasts 1.25 s, the later ones 1 s
        // each.
        run(t.at - now + 0.25, kTickStep);
        now = t.at + 0.25;
        EXPECT_EQ(user()->lives, t.lives);
        EXPECT_EQ(user()->nextLifeSeconds, t.seconds);
        EXPECT_EQ(bar->getLivesTimerText(), t.text);
        EXPECT_EQ(observer.last, t.lives);
    }
    // One life was refilled, so the clock moved on by exactly one interval of 1800 s.
    EXPECT_EQ(user()->lifeTime, 1000 + 1800);
    // The tick at 4 s found the lives full and stopped the countdown.
    const int posts = observer.posts;
    run(3.0, kTickStep);
    EXPECT_EQ(observer.posts, posts);
}

// A refill clock read from a damaged record may stand at the far end of what it can hold: the
// life it gives still comes, and the clock stays there instead of overflowing.
TEST_F(LevelMapTest, a_life_refilled_on_a_refill_clock_at_its_far_end_keeps_the_clock_there)
{
    // Only 100 below the maximum, so adding a full interval of 1800 would pass it by 1700.
    constexpr std::int64_t kFarEnd = std::numeric_limits<std::int64_t>::max() - 100;
    user()->lives = 4;
    user()->maxLives = 5;
    // With no seconds left, the single tick below is the one that gives the life.
    user()->nextLifeSeconds = 0;
    user()->lifeTime = kFarEnd;
    LevelLayer::tickLives(1.0f);
    EXPECT_EQ(user()->lives, 5);
    // Accepts a clock left where it was or held at the maximum. A sum that wrapped round to a
    // negative value would fail.
    EXPECT_GE(user()->lifeTime, kFarEnd);
}

TEST_F(LevelMapTest, new_progress_restarts_a_countdown_that_stopped_at_full_lives)
{
    loadLevels(std::vector<std::string>(5, "move"));
    user()->lives = 5;
    user()->maxLives = 5;
    LevelLayer* map = showMap(path(5));
    game::ShopLayer* bar = maptest::makeTopBar();
    map->addChild(bar);
    // Two ticks with full lives, enough for the countdown to stop.
    run(2.25, kTickStep);
    EXPECT_EQ(bar->getLivesTimerText(), game::getLocalizedString("max"));
    // The stopped countdown does not notice lives below the maximum by itself...
    user()->lives = 3;
    // Set directly on the record, which announces nothing to the map.
    user()->nextLifeSeconds = 40;
    run(1.25, kTickStep);
    EXPECT_EQ(bar->getLivesTimerText(), game::getLocalizedString("max"));
    // ...new progress restarts it.
    game::setUserProgress(-1, 3, -1);
    run(1.25, kTickStep);
    // One tick after the restart: 40 became 39, so no seconds were lost while the countdown stood
    // still.
    EXPECT_EQ(bar->getLivesTimerText(), "0:39");
}

TEST_F(LevelMapTest, during_a_level_the_countdown_counts_but_writes_and_posts_nothing)
{
    loadLevels(std::vector<std::string>(5, "move"));
    user()->level = 1;
    user()->lives = 2;
    user()->nextLifeSeconds = 100;
    LevelLayer* map = showMap(path(5));
    game::ShopLayer* bar = maptest::makeTopBar();
    map->addChild(bar);
    LevelLayer::updateLivesDisplay();
    // 100 seconds are 1:40. The later checks compare against this text, so the test ends here if
    // it is wrong.
    ASSERT_EQ(bar->getLivesTimerText(), "1:40");
    // A level starts: the map leaves the scene.
    map->retain();
    // The scene drops its reference here. The retain just before keeps the map and its bar alive,
    // and the matching release comes only after the scene holds the map again.
    map->removeFromParent();
    scene->setCurMode(game::GameDisplayScene::kModeGameplay);
    // Created after the display update above, so its count starts from zero for the time spent in
    // the level.
    LivesObserver observer;
    run(3.25, kTickStep);
    // Three ticks ran in 3.25 s, although the map was out of the scene.
    EXPECT_EQ(user()->nextLifeSeconds, 97u);
    EXPECT_EQ(bar->getLivesTimerText(), "1:40");
    EXPECT_EQ(observer.posts, 0);
    // Back on the map.
    scene->setCurMode(game::GameDisplayScene::kModeMap);
    scene->addChild(map);
    map->release();
    run(1.25, kTickStep);
    // The next tick takes 97 to 96 and writes it, so the text jumps from 1:40 to 1:36, including
    // the seconds counted during the level.
    EXPECT_EQ(bar->getLivesTimerText(), "1:36");
    EXPECT_EQ(observer.last, 2);
}

TEST_F(LevelMapTest, refreshing_the_buttons_sets_the_top_bar_icon_turning)
{
    loadLevels(std::vector<std::string>(5, "move"));
    LevelLayer* map = showMap(path(5));
    game::ShopLayer* bar = maptest::makeTopBar();
    map->addChild(bar);
    map->refreshButtons();
    map->refreshButtons();
    // A quarter of a 3.1 s turn, hence 90 degrees. Refreshing twice must not stack two rotations,
    // which would show about 180. The tolerance absorbs the frame steps.
    run(3.1 / 4);
    EXPECT_NEAR(bar->getSpinner()->getRotation(), 90.0f, 3.0f);
}

TEST_F(LevelMapTest, only_the_back_callback_is_the_maps)
{
    // Creating the map is enough for both checks: it is neither added to a scene nor initialised,
    // yet getInstance already returns it. Callback names are matched with regard to case.
    LevelLayer* map = LevelLayer::create();
    EXPECT_TRUE(map->findTouchCallback("goBackToMenuLayer"));
    EXPECT_FALSE(map->findTouchCallback("GoBackToMenuLayer"));
    EXPECT_FALSE(map->findTouchCallback("StartGame"));
    EXPECT_EQ(LevelLayer::getInstance(), map);
}

}  // namespace
