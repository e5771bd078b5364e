// Widget animations of the older JSON layouts: key frames, their eases, action nodes built from
// JSON, seeking, and animations played by name on the engine clock.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>

#include "StudioSceneSupport.h"
#include "action/ActionEase.h"
#include "action/MoveBy.h"
#include "action/RotateTo.h"
#include "action/TweenFunction.h"
#include "base/Clock.h"
#include "studio/ActionFrameKinds.h"
#include "studio/ActionManagerEx.h"
#include "studio/JsonReadScope.h"
#include "ui/Widget.h"

namespace engine::studio::test {
namespace {

// Puts a root widget with one child, action tag 7, into a running scene. The JSON in the tests
// refers to the child by that tag. readAnimation loads an animation for this tree, and run then
// moves time on by hand, so results do not depend on the speed of the machine.
class LegacyActionTest : public StudioSceneTest {
protected:
    void SetUp() override
    {
        StudioSceneTest::SetUp();
        root = ui::Widget::create();
        child = ui::Widget::create();
        child->setActionTag(7);
        root->addChild(child);
        scene->addChild(root);
        // One loop before any test begins, so that the scene is running and the first measured
        // step starts from the manual clock.
        director->mainLoop();
    }

    void TearDown() override
    {
        // The action nodes hold references to the widgets, so they go before the scene does.
        ActionManagerEx::destroyInstance();
        StudioSceneTest::TearDown();
    }

    /// Reads an "animation" object from JSON text under `fileName`, with `root` as the tree.
    void readAnimation(const std::string& fileName, const char* json)
    {
        // A failed parse leaves only this helper; the calling test goes on and finds no animation
        // under the name.
        ASSERT_TRUE(JsonReadScope::parse(document, json, fileName)) << json;
        ActionManagerEx::getInstance()->initWithDictionary(fileName, document, root);
    }

    /// Advances the engine clock by `seconds` in frames of 1/60 s.
    void run(double seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so 1.1 s gives 66 frames. Plain truncation could
        // lose one when the product comes out just below a whole number.
        for (int frames = static_cast<int>(seconds * 60.0 + 0.5); frames > 0; --frames) {
            clock.advanceSeconds(1.0 / 60.0);
            director->mainLoop();
        }
    }

    // Declared before the scope that refers to it, so it is made first and destroyed last. Both
    // exist before SetUp runs its first loop.
    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
    rapidjson::Document document;
    // Neither pointer owns its widget. The scene keeps the root and the root keeps the child, so a
    // child taken out of the tree lives only as long as something else holds it.
    ui::Widget* root = nullptr;
    ui::Widget* child = nullptr;
};

/// "slide": the widget of action tag 7 moves from (0, 0) to (100, 0) over key frames 0 to 10,
/// a second at the unit time of 0.1 s.
constexpr const char* kSlide = R"({"actionlist": [{"name": "slide", "unittime": 0.1,
    "actionnodelist": [{"ActionTag": 7, "actionframelist": [
        {"frameid": 0, "positionx": 0, "positiony": 0}, {"frameid": 10, "positionx": 100, "positiony": 0}]}]}]})";

/// The action a move frame gives for a tween type code and easing parameters.
ActionInterval* easedMove(int code, const std::vector<float>& parameters = {})
{
    // No frame before this one is given to getAction, so the action runs from wherever its target
    // stands to (100, 50).
    ActionMoveFrame* frame = ActionMoveFrame::create();
    frame->setPosition(Vec2(100, 50));
    frame->setEasingType(code);
    frame->setEasingParameter(parameters);
    return frame->getAction(2.0f);
}

// The class of the returned action shows the ease. A bare MoveTo means that no ease was put around
// it, which is what code 0 asks for and what codes that cannot be used fall back to.
TEST_F(LegacyActionTest, tween_type_codes_choose_the_ease_around_the_action)
{
    struct Case {
        int code;
        std::vector<float> parameters;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        bool (*isExpected)(ActionInterval*);
    };
    // Code -1 takes its curve from the parameters: four give a Bezier ease, two are too few and
    // leave the bare move. 31 and -2 lie just outside the known codes.
    const Case cases[] = {
        {0, {}, [](ActionInterval* a) { return dynamic_cast<MoveTo*>(a) != nullptr; }},
        {1, {}, [](ActionInterval* a) { return dynamic_cast<EaseSineIn*>(a) != nullptr; }},
        {12, {}, [](ActionInterval* a) { return dynamic_cast<EaseQuarticActionInOut*>(a) != nullptr; }},
        {22, {}, [](ActionInterval* a) {
             auto* ease = dynamic_cast<EaseElasticIn*>(a);
             return ease != nullptr && ease->getPeriod() == 0.3f;
         }},
        {30, {}, [](ActionInterval* a) { return dynamic_cast<EaseBounceInOut*>(a) != nullptr; }},
        {-1, {0, 0.2f, 0.8f, 1}, [](ActionInterval* a) { return dynamic_cast<EaseBezierAction*>(a) != nullptr; }},
        {-1, {0, 0.2f}, [](ActionInterval* a) { return dynamic_cast<MoveTo*>(a) != nullptr; }},
        {31, {}, [](ActionInterval* a) { return dynamic_cast<MoveTo*>(a) != nullptr; }},
        {-2, {}, [](ActionInterval* a) { return dynamic_cast<MoveTo*>(a) != nullptr; }},
    };
    for (const Case& c : cases) {
        ActionInterval* action = easedMove(c.code, c.parameters);
        ASSERT_NE(action, nullptr) << c.code;
        EXPECT_TRUE(c.isExpected(action)) << "code " << c.code << " with " << c.parameters.size() << " parameters";
        // An ease changes the pace within the action, not its length, so the duration asked for
        // must come through.
        EXPECT_FLOAT_EQ(action->getDuration(), 2.0f) << c.code;
    }
}

TEST_F(LegacyActionTest, code_eleven_follows_the_quartic_ease_out_curve)
{
    ActionInterval* action = easedMove(11);
    child->setPosition(Vec2(0, 0));
    action->startWithTarget(child);
    // The action is driven directly, without the scheduler, so the value is a share of its
    // duration.
    action->update(0.25f);
    const float eased = tweenfunc::tweenTo(0.25f, tweenfunc::QUART_OUT, nullptr);
    // The move starts at x = 0 and goes to 100, so x is 100 times the eased share. For quartic
    // ease-out at 0.25 that is 1 - 0.75^4, about 0.684, or x of about 68.4.
    EXPECT_NEAR(child->getPosition().x, 100 * eased, 1e-3);
    // Guards the expected value itself: easing out runs ahead of linear time, while easing in
    // would lie far below 0.25.
    EXPECT_GT(eased, 0.25f);
}

TEST_F(LegacyActionTest, frame_kinds_reach_their_values)
{
    ActionRotationFrame* from = ActionRotationFrame::create();
    from->setRotation(30);
    ActionRotationFrame* to = ActionRotationFrame::create();
    to->setRotation(90);
    // With a frame before it, the rotation becomes a relative turn by the difference, 90 - 30 =
    // 60. Without one it turns to the absolute angle.
    EXPECT_NE(dynamic_cast<RotateBy*>(to->getAction(1, from)), nullptr);
    EXPECT_NE(dynamic_cast<RotateTo*>(to->getAction(1, nullptr)), nullptr);

    child->setRotation(30);
    ActionInterval* turn = to->getAction(1, from);
    turn->startWithTarget(child);
    turn->update(1);
    // The relative turn only lands on 90 because the widget begins at the angle of the first
    // frame, 30 + 60.
    EXPECT_FLOAT_EQ(child->getRotation(), 90);

    ActionFadeFrame* fade = ActionFadeFrame::create();
    // The opacity ends up in a byte: 128 fits, while 300 becomes 300 - 256 = 44.
    for (const auto& [opacity, expected] : {std::pair{128, 128}, std::pair{300, 44}}) {
        fade->setOpacity(opacity);
        ActionInterval* action = fade->getAction(1);
        action->startWithTarget(child);
        action->update(1);
        EXPECT_EQ(child->getOpacity(), expected) << opacity;
    }

    child->setColor(Color3B(10, 20, 30));
    // No colour is set on this frame, so it must tint to its default, white.
    ActionInterval* tint = ActionTintFrame::create()->getAction(1);
    tint->startWithTarget(child);
    tint->update(1);
    EXPECT_EQ(child->getColor(), Color3B::WHITE);
}

TEST_F(LegacyActionTest, the_base_frame_has_no_action_and_says_so)
{
    struct PlainFrame : ActionFrame {
        PlainFrame() : ActionFrame(Move) {}
    };
    // Made with new and not handed to the autorelease pool, so the test owns the one reference and
    // gives it back at the end.
    auto* frame = new PlainFrame();
    LogLines log;
    EXPECT_EQ(frame->getAction(1), nullptr);
    EXPECT_EQ(log.count("Need a definition of <getAction> for ActionFrame"), 1);
    frame->release();
}

// At 0.1 s for each frame index, the first leg of 10 indexes lasts 1 s and the second of 20 lasts
// 2 s, so the total is 3 s. The animation is read under "ui/Menu.json" but found as "Menu.json"
// and "other/Menu.json": only the last part of the path counts.
TEST_F(LegacyActionTest, move_frames_play_as_a_sequence_on_the_engine_clock)
{
    readAnimation("ui/Menu.json", R"({"actionlist": [{"name": "slide", "unittime": 0.1,
        "actionnodelist": [{"ActionTag": 7, "actionframelist": [
            {"frameid": 0, "positionx": 0, "positiony": 0},
            {"frameid": 10, "positionx": 10, "positiony": 0},
            {"frameid": 30, "positionx": 10, "positiony": 40}]}]}]})");
    ActionObject* slide = ActionManagerEx::getInstance()->getActionByName("Menu.json", "slide");
    ASSERT_NE(slide, nullptr);
    ActionNode* node = slide->getActionNodeList().front();
    EXPECT_EQ(node->getTargetNode(), child);
    EXPECT_EQ(node->getLastFrameIndex() - node->getFirstFrameIndex(), 30);
    EXPECT_FLOAT_EQ(slide->getTotalTime(), 3.0f);

    EXPECT_EQ(ActionManagerEx::getInstance()->playActionByName("other/Menu.json", "slide"), slide);
    EXPECT_TRUE(slide->isPlaying());
    run(1.0);
    EXPECT_NEAR(child->getPosition().x, 10, 0.5);
    EXPECT_NEAR(child->getPosition().y, 0, 0.5);
    run(1.0);
    // Two seconds in, the second leg is half done, 40 * 0.5 = 20. The tolerance leaves room for a
    // frame or so of delay at the start.
    EXPECT_NEAR(child->getPosition().y, 20, 1.0);
    // Goes to 3.1 s, a little past the end, so the last key frame is reached exactly.
    run(1.1);
    EXPECT_EQ(child->getPosition(), Vec2(10, 40));
    EXPECT_FALSE(slide->isPlaying());
    EXPECT_EQ(ActionManagerEx::getInstance()->playActionByName("Menu.json", "missing"), nullptr);
}

// One round lasts a single frame index of 0.5 s. The scale of 5 set beforehand is in neither key
// frame, so it shows whether playing puts the widget into the first one at once.
TEST_F(LegacyActionTest, a_looping_animation_starts_again_until_stopped)
{
    readAnimation("Loop.json", R"({"actionlist": [{"name": "pulse", "loop": true, "unittime": 0.5,
        "actionnodelist": [{"ActionTag": 7, "actionframelist": [
            {"frameid": 0, "scalex": 1, "scaley": 1}, {"frameid": 1, "scalex": 3, "scaley": 3}]}]}]})");
    child->setScale(5);
    ActionObject* pulse = ActionManagerEx::getInstance()->playActionByName("Loop.json", "pulse");
    ASSERT_NE(pulse, nullptr);
    EXPECT_FLOAT_EQ(child->getScaleX(), 1.0f);  // playing starts from the first key frame
    run(0.6);
    EXPECT_TRUE(pulse->isPlaying());
    // After 0.6 s the second round is 0.1 s old, so the scale is about 1 + 2 * 0.2 = 1.4. Without
    // a restart it would have stayed at 3.
    const float restarted = child->getScaleX();
    EXPECT_GT(restarted, 1.0f);
    EXPECT_LT(restarted, 2.0f);
    ActionManagerEx::getInstance()->stopActionByName("Loop.json", "pulse");
    EXPECT_FALSE(pulse->isPlaying());
    run(0.2);
    EXPECT_FLOAT_EQ(child->getScaleX(), restarted);
}

// A new unit time changes how long the actions should take while the old ones are still running.
// Stopping must still reach those, or the widget would go on sliding after the stop.
TEST_F(LegacyActionTest, an_animation_whose_unit_time_changes_while_it_plays_still_stops_and_replays)
{
    readAnimation("Pace.json", kSlide);
    ActionObject* slide = ActionManagerEx::getInstance()->playActionByName("Pace.json", "slide");
    ASSERT_NE(slide, nullptr);
    run(0.3);
    slide->setUnitTime(0.05f);
    slide->stop();
    const Vec2 stopped = child->getPosition();
    run(0.5);
    EXPECT_EQ(child->getPosition(), stopped);
    // Played again at the new pace, the widget ends on the last key frame.
    slide->play();
    // Ten indexes at 0.05 s take 0.5 s, so 0.6 s is enough at the new pace but not at the old one,
    // which needs 1 s.
    run(0.6);
    EXPECT_FALSE(slide->isPlaying());
    EXPECT_EQ(child->getPosition(), Vec2(100, 0));
}

// The slide spans 10 indexes, so its total is 10 times the unit time: 0.5 s at 0.05 and 2.5 s at
// 0.25. The second half checks that playing really takes as long as the total says.
TEST_F(LegacyActionTest, the_total_time_follows_a_new_unit_time_and_is_how_long_the_animation_plays)
{
    readAnimation("Span.json", kSlide);
    ActionObject* slide = ActionManagerEx::getInstance()->getActionByName("Span.json", "slide");
    ASSERT_NE(slide, nullptr);
    EXPECT_FLOAT_EQ(slide->getTotalTime(), 1.0f);
    for (const auto& [unitTime, total] : {std::pair{0.05f, 0.5f}, std::pair{0.25f, 2.5f}}) {
        slide->setUnitTime(unitTime);
        EXPECT_FLOAT_EQ(slide->getTotalTime(), total) << unitTime;
    }
    slide->setUnitTime(0.2f);
    slide->play();
    // At a unit time of 0.2 the total is 2 s. This stops at 1.9 s, still under way, and the next
    // run goes on to 2.05 s, just past the end.
    run(slide->getTotalTime() - 0.1);
    EXPECT_TRUE(slide->isPlaying());
    EXPECT_LT(child->getPosition().x, 100);
    run(0.15);
    EXPECT_FALSE(slide->isPlaying());
    EXPECT_EQ(child->getPosition(), Vec2(100, 0));
}

// An animation ends when its widgets are done, so one that leaves early must neither keep it
// playing for ever nor end it for the widget that stays.
TEST_F(LegacyActionTest, a_widget_removed_while_its_animation_plays_leaves_the_others_to_end_or_loop)
{
    ui::Widget* other = ui::Widget::create();
    other->setActionTag(8);
    root->addChild(other);
    // Both widgets slide as kSlide's does, in an animation played once and in a looping one.
    const std::string slide = R"([{"frameid": 0, "positionx": 0, "positiony": 0},
                                  {"frameid": 10, "positionx": 100, "positiony": 0}])";
    const std::string nodes = R"("unittime": 0.1, "actionnodelist": [{"ActionTag": 7, "actionframelist": )" +
                              slide + R"(}, {"ActionTag": 8, "actionframelist": )" + slide + "}]";
    const std::string animations =
        R"({"actionlist": [{"name": "once", )" + nodes + R"(}, {"name": "again", "loop": true, )" + nodes + "}]}";
    readAnimation("Leave.json", animations.c_str());
    ActionManagerEx* actions = ActionManagerEx::getInstance();

    // Played once: the animation ends with the widget that stayed.
    ActionObject* once = actions->playActionByName("Leave.json", "once");
    run(0.3);
    // The pointer stays usable after this, since the action nodes still hold the widget; that is
    // why it can be added again below.
    child->removeFromParent();
    // Together with the 0.3 s before, this makes 1.1 s, past the 1 s the slide takes.
    run(0.8);
    EXPECT_EQ(other->getPosition(), Vec2(100, 0));
    EXPECT_FALSE(once->isPlaying());

    // Looping: the widget that stayed goes on round after round.
    root->addChild(child);
    ActionObject* again = actions->playActionByName("Leave.json", "again");
    run(0.3);
    child->removeFromParent();
    for (int round = 1; round <= 2; ++round) {
        run(1.0);
        EXPECT_TRUE(again->isPlaying()) << round;
        // Each check falls 0.3 s into a new round, at 1.3 s and 2.3 s, where x is about 30. A loop
        // that had stopped at the end of a round would show 100.
        EXPECT_LT(other->getPosition().x, 60) << round;
    }
    // With the last widget gone too, the loop has nothing left and ends.
    other->removeFromParent();
    run(0.1);
    EXPECT_FALSE(again->isPlaying());
}

// "positionx" and "opacity" belong to different groups, so one object gives both a move and a fade
// frame with the same index and ease, and no scale frame. The null parameter is kept as 0, so the
// ones after it would not shift.
TEST_F(LegacyActionTest, one_frame_object_adds_a_frame_per_group_and_one_frame_builds_nothing)
{
    readAnimation("One.json", R"({"actionlist": [{"name": "a", "actionnodelist": [{"ActionTag": 7,
        "actionframelist": [{"frameid": 4, "tweenType": 2, "tweenParameter": [0.5, null],
                             "positionx": 3, "opacity": 9}]}]}]})");
    ActionNode* node = ActionManagerEx::getInstance()->getActionByName("One.json", "a")->getActionNodeList().front();
    ASSERT_EQ(node->getFrames(ActionNode::MoveList).size(), 1u);
    ASSERT_EQ(node->getFrames(ActionNode::FadeList).size(), 1u);
    EXPECT_TRUE(node->getFrames(ActionNode::ScaleList).empty());
    const ActionFrame* move = node->getFrames(ActionNode::MoveList).front();
    EXPECT_EQ(move->getFrameIndex(), 4);
    EXPECT_EQ(move->getEasingType(), 2);
    EXPECT_EQ(move->getEasingParameter(), (std::vector<float>{0.5f, 0.0f}));
    // An action needs two key frames to run between; with a single index there is no span and
    // nothing to build.
    EXPECT_EQ(node->rebuildActions(), nullptr);
}

// Seeking sets the widget directly, without playing. Before the start it reports false but still
// applies the first key frame; past the end it reports false and leaves the widget alone.
TEST_F(LegacyActionTest, seeking_puts_the_widget_into_its_state_at_a_time)
{
    readAnimation("Seek.json", R"({"actionlist": [{"name": "turn", "unittime": 0.1,
        "actionnodelist": [{"ActionTag": 7, "actionframelist": [
            {"frameid": 0, "rotation": 30}, {"frameid": 10, "rotation": 90}]}]}]})");
    ActionObject* turn = ActionManagerEx::getInstance()->getActionByName("Seek.json", "turn");
    ActionNode* node = turn->getActionNodeList().front();
    EXPECT_TRUE(node->seekToTime(0.5f));
    // 0.5 s is index 5 of 10, half way from 30 to 90.
    EXPECT_NEAR(child->getRotation(), 60, 1e-3);
    child->setRotation(0);
    EXPECT_FALSE(node->seekToTime(-1.0f));
    EXPECT_FLOAT_EQ(child->getRotation(), 30);
    child->setRotation(5);
    EXPECT_FALSE(node->seekToTime(2.0f));
    EXPECT_FLOAT_EQ(child->getRotation(), 5);
}

// The first node spans 25 - 5 = 20 indexes, 1 s at 0.05; the second spans 35, or 1.75 s. The
// longer one counts even though it found no widget to animate.
TEST_F(LegacyActionTest, total_time_is_the_longest_span_and_a_second_reading_replaces_the_first)
{
    const char* twoNodes = R"({"actionlist": [{"name": "both", "unittime": 0.05, "actionnodelist": [
        {"ActionTag": 7, "actionframelist": [{"frameid": 5, "rotation": 0}, {"frameid": 25, "rotation": 1}]},
        {"ActionTag": 99, "actionframelist": [{"frameid": 0, "opacity": 0}, {"frameid": 35, "opacity": 1}]}]}]})";
    readAnimation("Twice.json", twoNodes);
    ActionObject* first = ActionManagerEx::getInstance()->getActionByName("Twice.json", "both");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getTotalTime(), 1.75f);
    EXPECT_EQ(first->getActionNodeList().at(1)->getTargetNode(), nullptr);  // no widget has tag 99

    readAnimation("Twice.json", R"({"actionlist": [{"name": "other"}]})");
    EXPECT_EQ(ActionManagerEx::getInstance()->getActionByName("Twice.json", "both"), nullptr);
    ASSERT_NE(ActionManagerEx::getInstance()->getActions("Twice.json"), nullptr);
    // Reading a file name again replaces its whole list. Had the two been merged, there would be
    // two animations here.
    EXPECT_EQ(ActionManagerEx::getInstance()->getActions("Twice.json")->size(), 1u);
}

TEST_F(LegacyActionTest, members_of_the_wrong_kind_take_defaults_and_are_logged_once_per_file)
{
    LogLines log;
    {
        // The scope covers the whole reading, so its wrong members are gathered under one file
        // name. The lines are counted after it has closed, which includes anything written at its
        // end.
        JsonReadScope scope("Odd.json");
        readAnimation("Odd.json", R"({"actionlist": [{"name": 5, "loop": "yes", "unittime": "fast",
            "actionnodelist": [{"ActionTag": "7", "actionframelist": {"frameid": 1}}]}]})");
    }
    EXPECT_EQ(log.count("Odd.json"), 1);
    ActionObject* action = ActionManagerEx::getInstance()->getActions("Odd.json")->front();
    EXPECT_EQ(action->getName(), "");
    EXPECT_FALSE(action->getLoop());
    EXPECT_FLOAT_EQ(action->getUnitTime(), 0.0f);
    // The tag is the string "7", which is not turned into a number, so it reads as 0.
    EXPECT_EQ(action->getActionNodeList().front()->getActionTag(), 0);
}

TEST_F(LegacyActionTest, a_played_animation_keeps_its_widget_alive)
{
    readAnimation("Gone.json", R"({"actionlist": [{"name": "fade", "unittime": 0.1, "actionnodelist": [
        {"ActionTag": 7, "actionframelist": [{"frameid": 0, "opacity": 255}, {"frameid": 5, "opacity": 0}]}]}]})");
    // The test's own reference keeps the count readable after the removal. Since it accounts for
    // one, a count above 1 means that something else holds the widget too.
    child->retain();
    root->removeChild(child);
    EXPECT_GT(child->getReferenceCount(), 1u);  // the action node holds it too
    child->release();
    ActionManagerEx::getInstance()->playActionByName("Gone.json", "fade");
    // Nothing is compared here: playing only has to get through with a target that is no longer in
    // the tree.
    run(0.2);
}

}  // namespace
}  // namespace engine::studio::test
