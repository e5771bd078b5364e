/*
 * Checks the order in which composite actions start, update and stop the actions inside them.
 * Recorders and logging calls write to one shared event list, and runFrames() cuts that list into
 * one part per scheduler frame, so a test can compare whole frames with the expected calls. Tests
 * that need progress to run backwards, or to jump ahead right after the start, drive the action
 * directly without the manager. The last tests stop composites from a call inside them and check
 * the call actions on their own.
 */
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/ExtraAction.h"
#include "action/Repeat.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "math/MathBase.h"
#include "action/ActionTestSupport.h"
#include "action/RotateTo.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace {

using test::ProgressRecorder;
using Events = std::vector<std::string>;

class CompositeActionTest : public test::ActionFrameFixture {
protected:
    ProgressRecorder* recorder(const std::string& name, float duration)
    {
        // No progress list is given, so the progress appears in the event text alone.
        return ProgressRecorder::make(duration, nullptr, &events, name);
    }
    CallFunc* call(const std::string& name)
    {
        return CallFunc::create([this, name] { events.push_back(name + " call"); });
    }
    /// Runs `action` on a fresh node and returns the events of each frame.
    std::vector<Events> runFrames(Action* action, std::initializer_list<float> deltas)
    {
        node = Node::create();
        // Added unpaused, so the node needs no onEnter() for its action to run.
        manager->addAction(action, node, false);
        // Drops what was logged while the action was added. A spawn or a repeat starts its inner
        // actions at that point, so their start events are missing from frame 0. A sequence starts
        // its first action in its first update, so there the start is listed.
        events.clear();
        std::vector<Events> perFrame;
        for (float dt : deltas) {
            frame(dt);
            perFrame.push_back(events);
            events.clear();
        }
        return perFrame;
    }
    // These tests set no tags, so the lookup goes by the default tag, and the pointer comparison
    // makes sure that the action found is the one asked about. It looks on the current node, which
    // the next runFrames() replaces.
    bool running(Action* action) const { return manager->getActionByTag(action->getTag(), node) == action; }

    // Recorders hold the address of this list and calls reach it through the fixture, so it is
    // cleared in place between frames.
    Events events;
    Node* node = nullptr;
};

// ---- Sequence -------------------------------------------------------------------------------------

TEST_F(CompositeActionTest, a_sequence_of_three_runs_them_one_after_the_other)
{
    // The actions change at 1 s and 2 s of 4 s. Reaching such a point exactly is enough: the
    // earlier action gets 1 and stops, and the next one starts at 0 in the same frame.
    auto* sequence = Sequence::create(recorder("a", 1), recorder("b", 1), recorder("c", 2), nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 4.0f);
    const auto frames = runFrames(sequence, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(frames[0], (Events{"a start", "a update 0"}));
    EXPECT_EQ(frames[1], (Events{"a update 1", "a stop", "b start", "b update 0"}));
    EXPECT_EQ(frames[2], (Events{"b update 1", "b stop", "c start", "c update 0"}));
    // 1 s into the 2 s of c.
    EXPECT_EQ(frames[3], (Events{"c update 0.5"}));
    EXPECT_EQ(frames[4], (Events{"c update 1", "c stop"}));
}

TEST_F(CompositeActionTest, a_frame_that_jumps_past_the_split_first_completes_the_first_action)
{
    auto* sequence = Sequence::createWithTwoActions(recorder("a", 1), recorder("b", 1));
    // 1.5 s of 2 s is progress 0.75. The split is at 0.5, so b stands at (0.75 - 0.5) / 0.5 = 0.5,
    // but a must get its final 1 first.
    const auto frames = runFrames(sequence, {0.0f, 1.5f, 0.5f});
    EXPECT_EQ(frames[0], (Events{"a start", "a update 0"}));
    EXPECT_EQ(frames[1], (Events{"a update 1", "a stop", "b start", "b update 0.5"}));
    EXPECT_EQ(frames[2], (Events{"b update 1", "b stop"}));
}

TEST_F(CompositeActionTest, a_just_started_sequence_carried_past_the_split_runs_the_first_action_whole)
{
    auto* sequence = Sequence::createWithTwoActions(recorder("a", 1), recorder("b", 1));
    node = Node::create();
    sequence->startWithTarget(node);
    events.clear();
    // No update came before, so a has not even started. It has to be started, completed and
    // stopped within this one call, or its effect on the node would be lost.
    sequence->update(0.75f);
    EXPECT_EQ(events, (Events{"a start", "a update 1", "a stop", "b start", "b update 0.5"}));
}

TEST_F(CompositeActionTest, a_sequence_driven_backwards_rewinds_the_second_action)
{
    auto* sequence = Sequence::createWithTwoActions(recorder("a", 1), recorder("b", 1));
    node = Node::create();
    sequence->startWithTarget(node);
    sequence->update(0.75f);
    events.clear();
    // Going from 0.75 back to 0.25 crosses the split at 0.5. So b is put back to 0 and stopped
    // before a starts again at 0.25 / 0.5 = 0.5.
    sequence->update(0.25f);
    EXPECT_EQ(events, (Events{"b update 0", "b stop", "a start", "a update 0.5"}));
    events.clear();
    // b was stopped on the way back, so only the action now in progress gets a stop.
    sequence->stop();
    EXPECT_EQ(events, (Events{"a stop"}));
}

TEST_F(CompositeActionTest, a_function_in_a_sequence_runs_once_in_its_frame)
{
    struct Case {
        const char* name;
        bool callFirst;
        std::vector<Events> expected;
    };
    // One event list per frame: a leading call comes with the first frame, a trailing one when the
    // 1 s delay has run out in the third.
    const Case cases[] = {
        {"call then delay", true, {{"f call"}, {}, {}}},
        {"delay then call", false, {{}, {}, {"f call"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FiniteTimeAction* delay = DelayTime::create(1.0f);
        auto* sequence = c.callFirst ? Sequence::create(call("f"), delay, nullptr)
                                     : Sequence::create(delay, call("f"), nullptr);
        EXPECT_EQ(runFrames(sequence, {0.0f, 0.5f, 0.5f}), c.expected);
        EXPECT_FALSE(running(sequence));
    }
}

TEST_F(CompositeActionTest, a_sequence_of_two_calls_runs_both_on_the_first_frame_and_ends_on_the_second)
{
    auto* sequence = Sequence::create(call("f"), call("g"), nullptr);
    // One kFloatEpsilon for the pair, not one for each call.
    EXPECT_EQ(sequence->getDuration(), kFloatEpsilon);
    // The first frame counts as progress 0 despite its 16 ms, and that already runs both calls.
    // The second frame reaches the end and must not call them again.
    const auto frames = runFrames(sequence, {0.016f, 0.016f});
    EXPECT_EQ(frames[0], (Events{"f call", "g call"}));
    EXPECT_TRUE(frames[1].empty());
    EXPECT_FALSE(running(sequence));
}

TEST_F(CompositeActionTest, a_sequence_of_one_action_pairs_it_with_the_filler)
{
    Vector<FiniteTimeAction*> one;
    one.pushBack(recorder("a", 2));
    // The argument list and the vector must give the same result: the length stays 2 s and the
    // filler logs nothing.
    for (Sequence* sequence : {Sequence::create(recorder("a", 2), nullptr), Sequence::create(one)}) {
        ASSERT_NE(sequence, nullptr);
        EXPECT_FLOAT_EQ(sequence->getDuration(), 2.0f);
        const auto frames = runFrames(sequence, {0.0f, 1.0f, 1.0f});
        EXPECT_EQ(frames[2], (Events{"a update 1", "a stop"}));
    }
    // Without any action there is nothing to pair, so no sequence is made.
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
}

TEST_F(CompositeActionTest, a_sequence_reverses_its_order_and_refuses_an_action_without_a_reverse)
{
    // A recorder's reverse adds ' to its name, which shows that the actions themselves were
    // reversed and not just their order.
    auto* reversed = Sequence::createWithTwoActions(recorder("a", 1), recorder("b", 1))->reverse();
    ASSERT_NE(reversed, nullptr);
    const auto frames = runFrames(reversed, {0.0f, 2.0f});
    // b' was started by the frame of 0 s, so the second frame lists only its end, followed by the
    // whole of a'.
    EXPECT_EQ(frames[1], (Events{"b' update 1", "b' stop", "a' start", "a' update 1", "a' stop"}));
    EXPECT_EQ(Sequence::createWithTwoActions(recorder("a", 1), ExtraAction::create())->clone()->getDuration(), 1.0f);
    // A turn to an angle has no reverse: the reversed pair cannot be made.
    EXPECT_EQ(Sequence::createWithTwoActions(DelayTime::create(1), RotateTo::create(1, 90))->reverse(), nullptr);
}

// ---- Spawn ----------------------------------------------------------------------------------------

TEST_F(CompositeActionTest, a_spawn_lasts_as_long_as_its_longer_action_and_the_shorter_one_waits)
{
    std::vector<float> shortProgress;
    std::vector<float> longProgress;
    auto* spawn = Spawn::create(ProgressRecorder::make(1, &shortProgress), ProgressRecorder::make(2, &longProgress),
                                nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2.0f);
    // The short action is done at 1 s, when the spawn is at 0.5. It gets no further updates, so
    // its list ends with a single 1 while the long one goes on to 0.75 and 1.
    runFrames(spawn, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(longProgress, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(shortProgress, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_FALSE(running(spawn));
    EXPECT_FLOAT_EQ(Spawn::createWithTwoActions(call("f"), call("g"))->getDuration(), kFloatEpsilon);
}

TEST_F(CompositeActionTest, a_spawn_starts_and_stops_both_actions)
{
    auto* spawn = Spawn::createWithTwoActions(recorder("a", 1), recorder("b", 1));
    const auto frames = runFrames(spawn, {0.0f, 1.0f});
    EXPECT_EQ(frames[0], (Events{"a update 0", "b update 0"}));
    // Both updates come before either stop, because the spawn ends as a whole.
    EXPECT_EQ(frames[1], (Events{"a update 1", "b update 1", "a stop", "b stop"}));
    Vector<FiniteTimeAction*> three;
    // More than two actions must still be updated in the order of the vector.
    for (const char* name : {"x", "y", "z"}) three.pushBack(recorder(name, 1));
    EXPECT_EQ(runFrames(Spawn::create(three), {0.0f})[0], (Events{"x update 0", "y update 0", "z update 0"}));
}

TEST_F(CompositeActionTest, a_spawn_of_instant_actions_performs_each_once)
{
    struct Case {
        const char* name;
        std::function<Spawn*()> make;
        Events calls;
    };
    const std::vector<Case> cases = {
        {"alone", [&] { return Spawn::create(call("f"), nullptr); }, {"f call"}},
        {"two", [&] { return Spawn::createWithTwoActions(call("f"), call("g")); }, {"f call", "g call"}},
        {"three", [&] { return Spawn::create(call("f"), call("g"), call("h"), nullptr); }, {"f call", "g call", "h call"}},
    };
    for (const Case& c : cases) {
        // One ordinary frame time and one far longer than the spawn: neither may repeat or drop a
        // call.
        for (float dt : {0.016f, 100.0f}) {
            // The spawn itself and a copy on the first frame, a reverse on its last.
            for (int variant = 0; variant < 3; ++variant) {
                SCOPED_TRACE(std::string(c.name) + " variant " + std::to_string(variant) + " dt " + std::to_string(dt));
                Spawn* spawn = c.make();
                Action* action = variant == 0 ? spawn : variant == 1 ? spawn->clone() : spawn->reverse();
                ASSERT_NE(action, nullptr);
                const auto frames = runFrames(action, {dt, dt, dt});
                Events all;
                // Joined over the three frames, the log must hold each call once and in order,
                // whichever frame it fell into.
                for (const Events& e : frames) all.insert(all.end(), e.begin(), e.end());
                EXPECT_EQ(all, c.calls);
                // A reverse calls later than the first frame, so for it just the joined log
                // counts.
                if (variant != 2) EXPECT_EQ(frames[0], c.calls);
                EXPECT_FALSE(running(action));
            }
        }
    }
}

// ---- Repeat ---------------------------------------------------------------------------------------

TEST_F(CompositeActionTest, a_repeat_restarts_its_action_at_each_boundary_frame)
{
    std::vector<float> progress;
    auto* inner = ProgressRecorder::make(2, &progress, &events, "a");
    auto* repeat = Repeat::create(inner, 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 6.0f);
    // 1.5 s of 6 s is progress 0.25, which is 0.75 of a round of 2 s. The next 1.5 s lead to 0.5,
    // and the final 3 s to 1.
    const auto frames = runFrames(repeat, {0.0f, 1.5f, 1.5f, 3.0f});
    EXPECT_EQ(frames[0], (Events{"a update 0"}));
    EXPECT_EQ(frames[1], (Events{"a update 0.75"}));
    // Progress 0.5 passed the first split (1/3): complete, restart, then the share past it.
    EXPECT_EQ(frames[2], (Events{"a update 1", "a stop", "a start", "a update " + ProgressRecorder::formatProgress(0.5f - 1.0f / 3.0f)}));
    // One frame from 0.5 to 1 completes the second repetition and the third (the manager's stop
    // of the repeat stops the inner action once more).
    EXPECT_EQ(frames[3], (Events{"a update 1", "a stop", "a start", "a update 1", "a stop", "a stop"}));
    EXPECT_FALSE(running(repeat));
}

TEST_F(CompositeActionTest, a_repeated_instant_action_runs_the_given_number_of_times)
{
    for (unsigned times : {1u, 3u}) {
        SCOPED_TRACE(times);
        auto* repeat = Repeat::create(call("f"), times);
        // Frame 0 is progress 0, which completes no round. The next 16 ms are longer than the
        // whole repeat, so every round falls into frame 1 and nothing is left for frame 2.
        auto frames = runFrames(repeat, {0.016f, 0.016f, 0.016f});
        EXPECT_TRUE(frames[0].empty());
        EXPECT_EQ(frames[1], Events(times, "f call"));
        EXPECT_TRUE(frames[2].empty());
        // A copy and a reverse repeat as often.
        frames = runFrames(repeat->clone(), {0.016f, 0.016f});
        EXPECT_EQ(frames[1].size(), times);
        frames = runFrames(repeat->reverse(), {0.016f, 0.016f});
        EXPECT_EQ(frames[1].size(), times);
    }
}

TEST_F(CompositeActionTest, a_repeat_of_a_delay_and_a_call_calls_once_per_repetition)
{
    auto* repeat = Repeat::create(Sequence::create(DelayTime::create(1), call("f"), nullptr), 2);
    // Steps of 0.5 s in 2 s give progress 0, 0.25, 0.5, 0.75 and 1, then one spare frame. The
    // second call comes right at 1, since the last round has no later frame to wait for.
    const auto frames = runFrames(repeat, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    std::vector<std::size_t> calls;
    // The delay logs nothing, so the event count of a frame is its number of calls.
    for (const Events& e : frames) calls.push_back(e.size());
    // Progress 0.5 reaches the split but does not pass it: the call waits for the next frame.
    EXPECT_EQ(calls, (std::vector<std::size_t>{0, 0, 0, 1, 1, 0}));
    EXPECT_FALSE(running(repeat));
}

TEST_F(CompositeActionTest, a_repeat_calls_a_leading_function_once_per_repetition_and_never_for_zero_times)
{
    for (unsigned times : {0u, 1u, 3u}) {
        SCOPED_TRACE(times);
        auto* repeat = Repeat::create(Sequence::create(call("f"), DelayTime::create(1), nullptr), times);
        // 5 s is more than the 3 s of the longest case, so a single frame has to go through all
        // remaining rounds. With zero times the repeat must end without reaching the function.
        const auto frames = runFrames(repeat, {0.016f, 5.0f, 0.016f});
        std::size_t calls = 0;
        for (const Events& e : frames) calls += e.size();
        EXPECT_EQ(calls, times);
        EXPECT_FALSE(running(repeat));
    }
}

TEST_F(CompositeActionTest, a_repeat_of_short_delays_and_a_call_calls_as_often_as_asked_at_any_frame_rate)
{
    // Durations whose shares add up to a hair under 1 in float arithmetic must not earn an
    // extra repetition at the end, whether the frames are short or one frame covers it all.
    const struct {
        float delay;
        unsigned times;
    } cases[] = {{0.1f, 3}, {0.05f, 6}, {1.0f / 30.0f, 7}, {0.02f, 11}, {0.5f, 2}};
    for (const auto& c : cases) {
        for (const float dt : {1.0f / 60.0f, 0.25f, 1.0f, 100.0f}) {
            SCOPED_TRACE(::testing::Message() << c.times << " x " << c.delay << " s, frames of " << dt << " s");
            auto* repeat = Repeat::create(Sequence::create(DelayTime::create(c.delay), call("f"), nullptr), c.times);
            // runFrames() does not fit here, because the number of frames depends on when the
            // repeat ends.
            node = Node::create();
            manager->addAction(repeat, node, false);
            events.clear();
            frame(0.0f);
            // The longest case lasts 1 s, about 60 frames of 1/60 s. The limit of 1000 turns a
            // repeat that does not end into a failed test instead of a hang.
            for (int i = 0; i < 1000 && running(repeat); ++i) frame(dt);
            EXPECT_EQ(events.size(), c.times);
            EXPECT_FALSE(running(repeat));
        }
    }
}

// ---- RepeatForever --------------------------------------------------------------------------------

TEST_F(CompositeActionTest, repeating_forever_carries_the_overshoot_into_the_next_run)
{
    auto* forever = RepeatForever::create(recorder("a", 1));
    // The 1.5 s complete the first run and leave 0.5 s over. The inner action is started again
    // without a stop in between, gets 0 and then the 0.5 at once.
    const auto frames = runFrames(forever, {0.0f, 1.5f, 0.25f, 3.2f});
    EXPECT_EQ(frames[0], (Events{"a update 0"}));
    EXPECT_EQ(frames[1], (Events{"a update 1", "a start", "a update 0", "a update 0.5"}));
    EXPECT_EQ(frames[2], (Events{"a update 0.75"}));
    // 0.75 + 3.2 overshoots by 2.95 (more than one run): the next run starts 0.95 in.
    ASSERT_EQ(frames[3].size(), 4u);
    // 3.95 - 1 = 2.95, and its remainder by the length of 1 s is 0.95. The frame has four events
    // like the one with the short overshoot, so the two whole runs in between are not played.
    EXPECT_EQ(frames[3][3], "a update " + ProgressRecorder::formatProgress(std::fmod(0.75f + 3.2f - 1.0f, 1.0f)));
    EXPECT_TRUE(running(forever));
}

TEST_F(CompositeActionTest, stopping_a_repeat_forever_leaves_its_action_alone)
{
    // Unlike the other composites, a repeat without end does not stop its inner action.
    auto* forever = RepeatForever::create(recorder("a", 1));
    // One frame gets the action going, and clearing the log leaves only what stop() itself would
    // add.
    runFrames(forever, {0.0f});
    events.clear();
    forever->stop();
    EXPECT_EQ(events, Events{});
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_NE(dynamic_cast<RepeatForever*>(forever->reverse()), nullptr);
}

// ---- Stopped from inside --------------------------------------------------------------------------

TEST_F(CompositeActionTest, a_composite_stopped_by_a_call_inside_it_runs_nothing_more)
{
    // Each shape holds a call that stops the composite and an action "b" that the long second
    // frame would still reach after the call; every way of stopping is tried on every shape.
    std::function<void()> stopIt;
    // The call reads stopIt when it runs, so the same shape works with every way of stopping. It
    // logs before it stops, and that event marks the place after which b must stay silent.
    auto stopCall = [&] {
        return CallFunc::create([&] {
            events.push_back("stop call");
            stopIt();
        });
    };
    // Factories rather than finished actions, since each combination of shape and way needs a
    // composite that has not run yet.
    const struct {
        const char* name;
        std::function<Action*()> make;
    } shapes[] = {
        {"sequence", [&] { return Sequence::create(stopCall(), recorder("b", 1), nullptr); }},
        {"sequence of three",
         [&] { return Sequence::create(DelayTime::create(0.5f), stopCall(), recorder("b", 0.5f), nullptr); }},
        {"spawn", [&] { return Spawn::create(stopCall(), recorder("b", 1), nullptr); }},
        {"repeat", [&] { return Repeat::create(Sequence::create(recorder("b", 0.5f), stopCall(), nullptr), 3); }},
        {"repeat of the call alone", [&] { return Repeat::create(stopCall(), 3); }},
        {"repeat forever",
         [&] { return RepeatForever::create(Sequence::create(recorder("b", 0.5f), stopCall(), nullptr)); }},
    };
    // The ways capture this variable by reference, so they see the composite that the loop below
    // assigns.
    Action* composite = nullptr;
    const struct {
        const char* name;
        std::function<void()> stop;
    } ways[] = {
        {"stopAction", [&] { node->stopAction(composite); }},
        {"stopAllActions", [&] { node->stopAllActions(); }},
        {"removed with cleanup", [&] { node->removeFromParentAndCleanup(true); }},
        {"stopAction, then another action", [&] {
             node->stopAction(composite);
             manager->addAction(recorder("c", 1), node, false);
         }},
    };
    for (const auto& shape : shapes) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(shape.name) + ", " + way.name);
            node = Node::create();
            // The parent is there for removeFromParentAndCleanup(), which needs something to
            // remove the node from.
            Node::create()->addChild(node);
            stopIt = way.stop;
            composite = shape.make();
            manager->addAction(composite, node, false);
            events.clear();
            // 2 s go past the end of the longest finite shape, the repeat of three 0.5 s rounds.
            // The last frame would reveal an action that is still stepped after the stop.
            frames({0.0f, 2.0f, 1.0f});
            const auto called = std::find(events.begin(), events.end(), "stop call");
            ASSERT_NE(called, events.end());
            EXPECT_EQ(std::count(events.begin(), events.end(), "stop call"), 1);
            // Only events after the call count, since in some shapes b rightly runs before it.
            // Searching at position 0 tests for the prefix "b ", so events of the follow-up action
            // c pass.
            for (auto later = called + 1; later != events.end(); ++later) EXPECT_NE(later->rfind("b ", 0), 0u) << *later;
            // Compared with the composite rather than with null, because the last way puts another
            // action on the node.
            EXPECT_NE(manager->getActionByTag(Action::kInvalidTag, node), composite);
            node->stopAllActions();
        }
    }
}

// ---- CallFunc -------------------------------------------------------------------------------------

class CallFuncProbe : public Ref {
public:
    void ping() { ++pings; }
    void pingNode(Node* node) { nodes.push_back(node); }
    int pings = 0;
    std::vector<Node*> nodes;
};

TEST_F(CompositeActionTest, call_actions_call_once_and_their_copies_call_the_same_function)
{
    Node* seen = nullptr;
    auto* withNode = CallFuncN::create([&](Node* n) { seen = n; });
    // Two frames, though the call is due once. The node it receives must be the one runFrames()
    // has just made.
    runFrames(withNode, {0.1f, 0.1f});
    EXPECT_EQ(seen, node);

    auto* probe = new CallFuncProbe();
    // The form with a target and a member function: the cast turns the probe's method into the
    // selector type that initWithTarget() takes.
    auto* member = createWithInitializer<CallFunc>(
        [&](CallFunc* action) { return action->initWithTarget(probe, static_cast<SEL_CallFunc>(&CallFuncProbe::ping)); });
    auto* memberN = createWithInitializer<CallFuncN>([&](CallFuncN* action) {
        return action->initWithTarget(probe, static_cast<SEL_CallFuncN>(&CallFuncProbe::pingNode));
    });
    // member and its reverse ping once each, which makes 2. memberN itself is not run, so the two
    // recorded nodes come from its clone and its reverse.
    for (Action* action : std::vector<Action*>{member, member->reverse(), memberN->clone(), memberN->reverse()}) {
        runFrames(action, {0.1f, 0.1f});
    }
    EXPECT_EQ(probe->pings, 2);
    EXPECT_EQ(probe->nodes.size(), 2u);
    EXPECT_EQ(runFrames(call("f")->reverse(), {0.1f})[0], (Events{"f call"}));
    // Gives up the reference that came from new. The probe is not autoreleased, and it has to last
    // until the final action has called it.
    probe->release();
}

}  // namespace
}  // namespace engine
