/*
 * Checks how Animate turns progress into sprite frames, split times, frame events and a restored
 * picture. The fixture builds animations from numbered pictures, and shownFrame() turns the
 * sprite's current picture back into its number, so most expectations are plain indexes. Some
 * tests call startWithTarget() and update() directly to choose the exact progress. Others run the
 * action on the sprite and step the scheduler, which brings in the manager's finishing and
 * removal. Listeners capture locals by reference, so a test that adds one removes it at its end.
 */
#include "2d/Animate.h"

#include "2d/Animation.h"
#include "2d/AnimationFrame.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "action/Repeat.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "support/GLTestContext.h"
#include "action/ActionTestSupport.h"

#include <functional>

namespace engine {
namespace {

class AnimateTest : public test::ActionFrameFixture {
protected:
    void SetUp() override
    {
        // The GL context comes first: a fatal failure here leaves SetUp before the director or a
        // sprite is touched, and GoogleTest then skips the test body.
        ASSERT_TRUE(test::ensureGLContext(64, 64));
        ActionFrameFixture::SetUp();
        sprite = Sprite::create();
        ASSERT_NE(sprite, nullptr);
    }

    /// An animation of frames lasting `units` each, 1 s per unit.
    Animation* animation(std::initializer_list<float> units, unsigned loops, const ValueMap& userInfo = {})
    {
        Vector<AnimationFrame*> list;
        for (float unit : units) {
            // The x origin is the picture's number times 8, so picture 2 starts at x = 16 and can
            // be recognised by its rect alone. Numbering goes on across calls until a test clears
            // the list.
            auto* picture = SpriteFrame::createWithTexture(nullptr, Rect(float(pictures.size()) * 8, 0, 8, 8), false,
                                                           Vec2::ZERO, Size(8, 8));
            pictures.push_back(picture);
            list.pushBack(AnimationFrame::create(picture, unit, userInfo));
        }
        return Animation::create(list, 1.0f, loops);
    }

    /// Index of the frame the sprite shows, or -1.
    int shownFrame() const
    {
        // Compares pointers, so a clone of a picture gives -1, as does a picture made outside
        // animation().
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (sprite->getSpriteFrame() == pictures[i]) return static_cast<int>(i);
        }
        return -1;
    }

    Sprite* sprite = nullptr;
    // Plain pointers in order of creation. The vector owns nothing, so clearing it only restarts
    // the numbering.
    std::vector<SpriteFrame*> pictures;
};

TEST_F(AnimateTest, split_times_are_the_share_of_the_loop_before_each_frame)
{
    EXPECT_EQ(Animate::create(animation({1, 1, 1, 1}, 1))->getSplitTimes(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
    // The middle frame takes 2 of 4 units, so the frames begin at 0, 1/4 and 3/4. The three loops
    // do not change the split times.
    EXPECT_EQ(Animate::create(animation({1, 2, 1}, 3))->getSplitTimes(), (std::vector<float>{0, 0.25f, 0.75f}));
    // 4 units of 1 s, played 3 times.
    EXPECT_FLOAT_EQ(Animate::create(animation({1, 2, 1}, 3))->getDuration(), 12.0f);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, chooses_frames_by_local_progress_and_starts_again_in_each_loop)
{
    auto* animate = Animate::create(animation({1, 1, 1, 1}, 2));
    animate->startWithTarget(sprite);
    const struct {
        float t;
        int frame;
    } steps[] = {
        {0.0f, 0},   // first frame at once
        {0.3f, 2},   // local 0.6: frames 1 and 2 shown in one update, the last stays
        {0.45f, 3},  // local 0.9
        {0.6f, 0},   // second loop, local 0.2: frame 0 again, frame 1 waits for 0.25
        {0.7f, 1},
        {1.0f, 3},   // the end shows every frame not yet shown
    };
    // With 2 loops the local progress is the fraction of 2t: 0.7 gives 1.4, so 0.4 of the second
    // loop, between the splits 0.25 and 0.5. One action takes the rows in order, so each depends
    // on those before it.
    for (const auto& step : steps) {
        animate->update(step.t);
        EXPECT_EQ(shownFrame(), step.frame) << "t = " << step.t;
    }
}

TEST_F(AnimateTest, restores_the_earlier_frame_when_stopped_but_not_when_removed)
{
    auto* before = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 4, 4), false, Vec2::ZERO, Size(4, 4));
    Animation* restoring = animation({1, 1}, 1);
    restoring->setRestoreOriginalFrame(true);

    sprite->setSpriteFrame(before);
    sprite->onEnter();
    sprite->runAction(Animate::create(restoring));
    // The frame of 0 s begins the action, and the next two cover its 2 s.
    frames({0, 1, 1});
    EXPECT_EQ(sprite->getSpriteFrame(), before);  // finished: stopped by the manager

    sprite->runAction(Animate::create(restoring));
    // Half of 2 s is exactly the second frame's split time, which is enough to show it.
    frames({0, 1});
    EXPECT_EQ(shownFrame(), 1);
    sprite->stopAllActions();  // removal without stop
    EXPECT_EQ(shownFrame(), 1);

    // This picture gets number 2 because the restoring animation took 0 and 1. Without the restore
    // flag, stop() leaves it on the sprite.
    auto* plain = Animate::create(animation({1}, 1));
    plain->startWithTarget(sprite);
    plain->update(1);
    plain->stop();
    EXPECT_EQ(shownFrame(), 2);
}

TEST_F(AnimateTest, posts_an_event_for_frames_with_user_info)
{
    director->getEventDispatcher()->setEnabled(true);
    std::vector<const ValueMap*> seen;
    std::vector<Event*> events;
    auto* listener = EventListenerCustom::create(Animate::kFrameDisplayedEventName, [&](EventCustom* event) {
        auto* info = static_cast<Animate::AnimationFrameDisplayedInfo*>(event->getUserData());
        EXPECT_EQ(info->target, sprite);
        seen.push_back(info->userInfo);
        events.push_back(event);
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    ValueMap info;
    info["key"] = Value("value");
    auto* animate = Animate::create(animation({1, 1}, 1, info));
    animate->startWithTarget(sprite);
    animate->update(0);
    animate->update(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]->at("key").asString(), "value");
    EXPECT_EQ(events[0], events[1]);  // one event object, reused

    seen.clear();
    // A frame with an empty map still shows its picture but posts nothing.
    auto* quiet = Animate::create(animation({1}, 1));
    quiet->startWithTarget(sprite);
    quiet->update(1);
    EXPECT_TRUE(seen.empty());
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(AnimateTest, reverse_plays_the_frames_backwards_and_clone_plays_them_again)
{
    Animation* forward = animation({1, 1, 1}, 1);
    forward->setRestoreOriginalFrame(true);
    Animate* reversed = Animate::create(forward)->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_TRUE(reversed->getAnimation()->getRestoreOriginalFrame());
    reversed->startWithTarget(sprite);
    // Progress 0 shows the first reversed frame, which is the last picture, at x = 16.
    reversed->update(0);
    // The reversed frames are clones of the sprite frames: compare by their rects.
    EXPECT_EQ(sprite->getSpriteFrame()->getRect().origin.x, pictures[2]->getRect().origin.x);

    // The clone keeps the same SpriteFrame objects, so here the lookup by pointer works.
    Animate* copy = Animate::create(forward)->clone();
    copy->startWithTarget(sprite);
    copy->update(1);
    EXPECT_EQ(shownFrame(), 2);
}

TEST_F(AnimateTest, a_slow_frame_that_skips_loops_shows_no_frame_of_the_running_loop_twice)
{
    director->getEventDispatcher()->setEnabled(true);
    std::vector<int> shown;
    auto* listener = EventListenerCustom::create(Animate::kFrameDisplayedEventName,
                                                 [&](EventCustom*) { shown.push_back(shownFrame()); });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    ValueMap info;
    info["key"] = Value(1);
    auto* animate = Animate::create(animation({1, 1, 1, 1}, 3, info));
    animate->startWithTarget(sprite);
    animate->update(0);
    // 2.5/3 is local progress 0.5 of the third loop. The rest of the first loop and the whole
    // second loop are passed over, and the third begins with its own frame 0, hence the second 0
    // in the list.
    animate->update(2.5f / 3);  // a hitch: from the first loop into the middle of the third
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 2}));
    // Local progress 0.6 and then 0.8: only the latter passes 0.75, the split of frame 3, so just
    // one more event follows.
    animate->update(2.6f / 3);  // still in the third loop, before frame 3
    animate->update(2.8f / 3);
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 2, 3}));
    EXPECT_EQ(shownFrame(), 3);
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(AnimateTest, a_frame_listener_that_stops_the_animation_ends_it_on_that_frame)
{
    director->getEventDispatcher()->setEnabled(true);
    std::vector<int> shown;
    // Filled anew for each row, so one listener serves every way of stopping.
    std::function<void()> atSecondFrame;
    auto* listener = EventListenerCustom::create(Animate::kFrameDisplayedEventName, [&](EventCustom*) {
        shown.push_back(shownFrame());
        if (shown.size() == 2) atSecondFrame();
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    ValueMap info;
    info["key"] = Value(1);
    sprite->onEnter();

    // One way per row of stopping the animation from inside its event, and the frame the
    // sprite then shows; the second update is long enough to reach every frame.
    struct Stop {
        const char* how;
        std::function<void(Animate*)> stop;
        int frameAfter;
    };
    const Stop stops[] = {
        {"stopAction", [&](Animate* animate) { sprite->stopAction(animate); }, 1},
        {"stopAllActions", [&](Animate*) { sprite->stopAllActions(); }, 1},
        {"stopAction, then another animation", [&](Animate* animate) {
             // The new picture is number 4, after the four of the stopped animation. It has no
             // user info, so it adds nothing to shown, and it must be on the sprite within the
             // same scheduler update.
             sprite->stopAction(animate);
             sprite->runAction(Animate::create(animation({1}, 1)));
         }, 4},
        {"removed from its parent with cleanup", [&](Animate*) {
             Node* parent = Node::create();
             parent->addChild(sprite);
             sprite->removeFromParentAndCleanup(true);
         }, 1},  // last: the sprite leaves the scene
    };
    for (const Stop& row : stops) {
        SCOPED_TRACE(row.how);
        shown.clear();
        // Restarts the numbers, so each row's animation has frames 0 to 3.
        pictures.clear();
        Animate* animate = Animate::create(animation({1, 1, 1, 1}, 1, info));
        atSecondFrame = [&] { row.stop(animate); };
        sprite->runAction(animate);
        // 3.5 s of 4 s is progress 0.875, past the last split of 0.75, so without the stop frames
        // 2 and 3 would follow.
        frames({0, 3.5f});
        EXPECT_EQ(shown, (std::vector<int>{0, 1}));
        EXPECT_EQ(shownFrame(), row.frameAfter);
        // One more frame would reveal an animation that is still stepped after its stop.
        frames({1});
        EXPECT_EQ(shown.size(), 2u);
    }
    sprite->stopAllActions();
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(AnimateTest, a_frame_listener_that_stops_a_repeated_animation_ends_the_repeat_on_that_frame)
{
    director->getEventDispatcher()->setEnabled(true);
    std::vector<int> shown;
    auto* listener = EventListenerCustom::create(Animate::kFrameDisplayedEventName, [&](EventCustom*) {
        shown.push_back(shownFrame());
        // The sprite runs the Repeat, not the Animate inside it, so the stop has to carry through
        // to the inner action in the middle of its update.
        if (shown.size() == 2) sprite->stopAllActions();
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    ValueMap info;
    info["key"] = Value(1);
    sprite->onEnter();
    sprite->runAction(Repeat::create(Animate::create(animation({1, 1, 1, 1}, 1, info)), 3));
    frames({0, 12.0f});  // the second update reaches the end of every round
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
    EXPECT_EQ(shownFrame(), 1);
    frames({1});
    EXPECT_EQ(shown.size(), 2u);
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(AnimateTest, an_animation_without_length_ends_on_its_last_frame)
{
    sprite->onEnter();
    // A zero delay or zero loops give a length of 0, and a negative delay a length below 0, so no
    // row has a span over which progress could grow.
    const struct {
        float delayPerUnit;
        unsigned loops;
    } rows[] = {{0.0f, 1}, {0.1f, 0}, {-0.1f, 1}, {-0.1f, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "delay " << row.delayPerUnit << ", loops " << row.loops);
        pictures.clear();
        Animation* frames3 = animation({1, 1, 1}, row.loops);
        frames3->setDelayPerUnit(row.delayPerUnit);
        sprite->runAction(Animate::create(frames3));
        frames({0, 0.1f});
        EXPECT_EQ(shownFrame(), 2);
        // The action keeps the default tag, so null means that no such action is left on the
        // sprite.
        EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, sprite), nullptr);  // finished
    }
}

}  // namespace
}  // namespace engine
