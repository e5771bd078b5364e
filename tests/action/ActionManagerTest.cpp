/*
 * Steps the action manager frame by frame and checks when actions start, update, finish and let go
 * of their nodes. The manager keeps one entry per node, which holds the node and its actions in
 * the order they were added. Recorders write either progress values or named events, so tests
 * compare whole sequences rather than single states. Many cases change the manager from inside a
 * callback, while its pass over the entries is still under way. Reference counts and destructor
 * flags show who still owns a node or an action.
 */
#include "action/ActionManager.h"

#include "action/CallFunc.h"
#include "action/Sequence.h"
#include "math/MathBase.h"
#include "action/ActionTestSupport.h"

#include <climits>
#include <functional>

namespace engine {
namespace {

using test::ProgressRecorder;

// ---- progress of one interval action over frames ------------------------------------------------

struct ProgressCase {
    const char* name;
    float duration;
    std::vector<float> deltas;
    // One value per update, so it is shorter than deltas when frames follow the finish.
    std::vector<float> expectedProgress;
    std::size_t finishedAfterFrame;  // 1-based frame at which the manager removes the action
};

// GoogleTest finds this function through the type's namespace and prints the case name; otherwise
// it would dump the bytes of the struct.
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

// Combines the frame fixture with a case parameter, so each case gets a new fixture.
class ActionProgressTest : public test::ActionFrameFixture, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ActionProgressTest, updates_with_the_progress_of_each_frame_and_finishes_on_time)
{
    const ProgressCase& c = GetParam();
    std::vector<float> progress;
    Node* node = Node::create();
    auto* action = ProgressRecorder::make(c.duration, &progress);
    manager->addAction(action, node, false);
    for (std::size_t i = 0; i < c.deltas.size(); ++i) {
        frame(c.deltas[i]);
        // The recorder was given no tag, so looking up kInvalidTag finds it for as long as the
        // manager holds it.
        EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, node) == nullptr, i + 1 >= c.finishedAfterFrame)
            << "after frame " << i + 1;
    }
    // The sizes must match before the loop below, which indexes both vectors by the same position.
    ASSERT_EQ(progress.size(), c.expectedProgress.size());
    for (std::size_t i = 0; i < progress.size(); ++i) EXPECT_FLOAT_EQ(progress[i], c.expectedProgress[i]) << i;
}

// The first step gives progress 0 whatever its delta, and later deltas add up. For
// overshoot_is_clamped_to_one, 0.1 is dropped, 0.9 gives 0.9, and 7.0 would give 7.9 but is cut to
// 1. The lambda turns case names into test names, which must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Frames, ActionProgressTest,
    ::testing::Values(
        ProgressCase{"quarter_frames", 1.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {0, 0.25f, 0.5f, 0.75f, 1}, 5},
        ProgressCase{"first_frame_time_is_dropped", 1.0f, {5.0f, 0.5f, 0.5f}, {0, 0.5f, 1}, 3},
        ProgressCase{"zero_duration_takes_two_frames", 0.0f, {0.016f, 0.016f, 0.016f}, {0, 1}, 2},
        ProgressCase{"overshoot_is_clamped_to_one", 1.0f, {0.1f, 0.9f, 7.0f}, {0, 0.9f, 1}, 3},
        ProgressCase{"zero_delta_frames_keep_progress", 1.0f, {0.0f, 0.0f, 1.0f}, {0, 0, 1}, 3}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST(ActionDurationTest, a_zero_duration_is_stored_as_the_float_epsilon_and_others_are_kept)
{
    EXPECT_EQ(storedActionDuration(0.0f), kFloatEpsilon);
    // Negative zero compares equal to zero, so it is replaced too. The next two checks show that
    // only an exact zero is: a negative or tiny duration stays as given.
    EXPECT_EQ(storedActionDuration(-0.0f), kFloatEpsilon);
    EXPECT_EQ(storedActionDuration(-2.0f), -2.0f);
    EXPECT_EQ(storedActionDuration(1e-9f), 1e-9f);
}

// ---- the manager ---------------------------------------------------------------------------------

class ActionManagerTest : public test::ActionFrameFixture {
protected:
    // Passes null for the progress vector and logs to events instead, as lines such as "a start"
    // and "a update 0.5".
    ProgressRecorder* recorder(const std::string& name, float duration = 1.0f)
    {
        return ProgressRecorder::make(duration, nullptr, &events, name);
    }

    // Shared by the recorders of a test, so it shows the order of calls across nodes. Adding an
    // action already logs its start, which is why several tests clear it before the first frame.
    std::vector<std::string> events;
};

TEST_F(ActionManagerTest, runs_its_pass_before_every_other_per_frame_update)
{
    Node* node = Node::create();
    std::vector<std::string> order;
    int earliestOther = INT_MIN + 1;
    // INT_MIN + 1 leaves just one smaller int, so hardly any priority could come earlier than this
    // update. The address of the local variable serves as the key for unscheduling.
    scheduler->schedulePerFrame([&](float) { order.push_back("update"); }, &earliestOther, INT_MIN + 1, false);
    manager->addAction(CallFunc::create([&] { order.push_back("action"); }), node, false);
    frame(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"action", "update"}));
    // The callback refers to local variables, so it must not stay scheduled after the test body
    // ends.
    scheduler->unscheduleUpdate(&earliestOther);
}

TEST_F(ActionManagerTest, an_action_that_removes_itself_during_its_step_survives_until_the_step_returns)
{
    Node* node = Node::create();
    // Taken before the action is added, so an equal count later proves that the entry's hold on
    // the node is gone.
    const auto nodeReferences = node->getReferenceCount();
    for (bool removeAll : {false, true}) {
        SCOPED_TRACE(removeAll ? "remove all" : "remove itself");
        // The lambda captures this variable by reference and reads it when the action runs, by
        // which time create has returned and the pointer is set.
        CallFunc* call = nullptr;
        call = CallFunc::create([&] {
            if (removeAll) {
                manager->removeAllActionsFromTarget(node);
            } else {
                manager->removeAction(call);
            }
            // Still usable here: the manager holds it until its step returns.
            EXPECT_EQ(call->getOriginalTarget(), node);
        });
        // Our own reference keeps the action alive after the manager drops it, so its count can
        // still be read below.
        call->retain();
        manager->addAction(call, node, false);
        frame(0.1f);
        EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, node), nullptr);
        EXPECT_EQ(call->getReferenceCount(), 2u);  // ours and the autorelease pool's
        EXPECT_EQ(node->getReferenceCount(), nodeReferences);  // the emptied entry is gone
        call->release();
    }
}

/// An action that finishes on its first step and, when stopped, removes its node's actions, as
/// a game action whose stop removes its node with cleanup does.
class ActionManagerStopRemover : public ActionInterval {
public:
    // A negative duration is stored unchanged, so the elapsed time of 0 at the first step already
    // reaches it. A zero duration would take two frames.
    explicit ActionManagerStopRemover(bool* destroyed) : _destroyed(destroyed) { initWithDuration(-1.0f); }
    // The flag belongs to the test and must outlive the action.
    ~ActionManagerStopRemover() override { *_destroyed = true; }
    ActionManagerStopRemover* clone() const override { return nullptr; }
    void stop() override
    {
        // Must come before the base stop, which clears the target this line needs.
        getTarget()->stopAllActions();
        ActionInterval::stop();
    }

private:
    bool* _destroyed;
};

TEST_F(ActionManagerTest, an_action_that_removes_itself_while_being_stopped_is_released)
{
    Node* node = Node::create();
    const auto nodeReferences = node->getReferenceCount();
    bool destroyed = false;
    // Created with new rather than through a pool, so that once the test releases it the manager's
    // last release destroys it at once and sets the flag.
    auto* action = new ActionManagerStopRemover(&destroyed);
    manager->addAction(action, node, false);
    action->release();  // the manager holds the only reference now
    frame(0.1f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, node), nullptr);
    EXPECT_EQ(node->getReferenceCount(), nodeReferences);
}

TEST_F(ActionManagerTest, an_emptied_entry_survives_its_pass_when_an_action_was_added_meanwhile)
{
    Node* node = Node::create();
    // Created outside the callback so that the lookup below can compare against it.
    auto* late = recorder("late");
    manager->addAction(CallFunc::create([&] {
                           manager->removeAllActionsFromTarget(node);
                           manager->addAction(late, node, false);
                       }),
                       node, false);
    frame(0.1f);
    // The entry was emptied during its own pass but is not deleted: it holds the new action,
    // which takes the emptied slot the pass has already stepped and so waits for the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"late start"}));
    EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, node), late);
    // The new action takes its first step in this frame, so the first 0.5 is not counted and the
    // updates read 0 and then 0.5.
    frames({0.5f, 0.5f});
    EXPECT_EQ(events, (std::vector<std::string>{"late start", "late update 0", "late update 0.5"}));
}

TEST_F(ActionManagerTest, actions_added_during_a_pass_run_in_this_pass_or_the_next_by_entry_order)
{
    Node* first = Node::create();
    Node* second = Node::create();
    Node* fresh = Node::create();
    manager->addAction(recorder("first-a"), first, false);
    manager->addAction(recorder("second-a"), second, false);
    // By the time this callback runs, the pass has finished with the first node, is inside the
    // second and has not reached the fresh one. An action added to the first node therefore waits
    // a frame, while the other two are stepped in this pass.
    manager->addAction(CallFunc::create([&] {
                           manager->addAction(recorder("to-visited"), first, false);
                           manager->addAction(recorder("to-self"), second, false);
                           manager->addAction(recorder("to-fresh"), fresh, false);
                       }),
                       second, false);
    frame(0.1f);
    const std::vector<std::string> expected = {
        "first-a start",   "second-a start",   "first-a update 0", "second-a update 0",
        "to-visited start", "to-self start",   "to-fresh start",   "to-self update 0",
        "to-fresh update 0"};
    EXPECT_EQ(events, expected);
    events.clear();
    frame(0.1f);
    // to-visited is one step behind: it reads 0 here, while the two actions already stepped in the
    // last pass read 0.1.
    EXPECT_EQ(events, (std::vector<std::string>{"first-a update 0.1", "to-visited update 0", "second-a update 0.1",
                                               "to-self update 0.1", "to-fresh update 0.1"}));
}

TEST_F(ActionManagerTest, removing_an_earlier_action_during_a_pass_does_not_skip_the_next_one)
{
    Node* node = Node::create();
    auto* earlier = recorder("earlier");
    manager->addAction(earlier, node, false);
    // Removing the first of three actions moves the last one down a place while the pass stands on
    // the middle one. The pass must allow for that, or it would step over "later" in this frame.
    manager->addAction(CallFunc::create([&] { manager->removeAction(earlier); }), node, false);
    manager->addAction(recorder("later"), node, false);
    events.clear();
    frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"earlier update 0", "later update 0"}));
    events.clear();
    frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"later update 0.1"}));
}

TEST_F(ActionManagerTest, pausing_during_a_pass_takes_effect_from_the_next_entry_on)
{
    Node* self = Node::create();
    Node* later = Node::create();
    // Both nodes are paused from within the first node's own entry, before self-b has been
    // stepped.
    manager->addAction(CallFunc::create([&] {
                           manager->pauseTarget(self);
                           manager->pauseTarget(later);
                       }),
                       self, false);
    manager->addAction(recorder("self-b"), self, false);
    manager->addAction(recorder("later-a"), later, false);
    events.clear();
    frame(0.1f);
    // The entry being stepped finishes its pass; the later one is already paused.
    EXPECT_EQ(events, (std::vector<std::string>{"self-b update 0"}));
    events.clear();
    frame(0.1f);
    EXPECT_TRUE(events.empty());
    // Only the later node is resumed, so self-b stays silent. The action takes its first step now,
    // which is why it reads 0.
    manager->resumeTarget(later);
    frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"later-a update 0"}));
}

TEST_F(ActionManagerTest, finds_the_first_added_action_of_a_tag)
{
    Node* node = Node::create();
    auto* first = recorder("first");
    auto* second = recorder("second");
    first->setTag(7);
    second->setTag(7);
    manager->addAction(first, node, false);
    manager->addAction(second, node, false);
    EXPECT_EQ(manager->getActionByTag(7, node), first);
    EXPECT_EQ(first->getDescription(), "<Action | Tag = 7");
    EXPECT_EQ(manager->getActionByTag(8, node), nullptr);
    // A node without an entry gives null, just as an unknown tag does.
    EXPECT_EQ(manager->getActionByTag(7, Node::create()), nullptr);
}

TEST_F(ActionManagerTest, removing_all_actions_of_a_node_does_not_stop_them)
{
    Node* node = Node::create();
    manager->addAction(recorder("a"), node, false);
    frame(0.1f);
    manager->removeAllActionsFromTarget(node);
    // A null node is accepted and does nothing.
    manager->removeAllActionsFromTarget(nullptr);
    frame(0.1f);
    // The removal and the frame after it add no line to the log.
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "a update 0"}));
}

TEST_F(ActionManagerTest, a_paused_entry_keeps_its_elapsed_time_and_ignores_a_later_paused_argument)
{
    Node* node = Node::create();
    std::vector<float> progress;
    manager->addAction(ProgressRecorder::make(1.0f, &progress), node, true);
    frame(0.5f);
    EXPECT_TRUE(progress.empty());
    // An existing entry keeps its own flag: this action is added paused too.
    manager->addAction(ProgressRecorder::make(1.0f, &progress), node, false);
    frame(0.5f);
    EXPECT_TRUE(progress.empty());
    manager->resumeTarget(node);
    // Both actions belong to one entry and write to the same vector, so each value appears twice.
    // The time spent paused did not count as a step, so they begin at 0.
    frames({0.25f, 0.25f, 0.25f});
    EXPECT_EQ(progress, (std::vector<float>{0, 0, 0.25f, 0.25f, 0.5f, 0.5f}));
    manager->pauseTarget(node);
    frame(0.25f);
    manager->resumeTarget(node);
    frame(0.25f);
    // The frame spent paused adds nothing: 0.5 plus the last 0.25 is 0.75, where counting it would
    // have given 1.
    EXPECT_EQ(progress.back(), 0.75f);
    manager->pauseTarget(Node::create());  // no entry: nothing happens
}

TEST_F(ActionManagerTest, keeps_a_node_alive_until_its_actions_have_finished)
{
    Node* node = new Node();
    manager->addAction(ProgressRecorder::make(0.5f, nullptr), node, false);
    node->release();  // the entry holds the only reference now
    EXPECT_EQ(node->getReferenceCount(), 1u);
    // The time of this first step is dropped, so the action is still running and its entry still
    // holds the node.
    frame(0.1f);
    EXPECT_NE(manager->getActionByTag(Action::kInvalidTag, node), nullptr);
    frame(0.5f);  // finishes; the entry goes and takes the node with it (ASan checks the rest)
    EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, node), nullptr);
}

/// A node that stops another node's actions as it goes, as a screen tidies up a panel it kept.
class ActionManagerTidyingNode : public Node {
public:
    ~ActionManagerTidyingNode() override
    {
        // Runs while the manager is letting go of this node, so the call changes the manager's
        // entries in the middle of its own work.
        if (other) other->stopAllActions();
    }
    // Not retained, so the other node must still exist when this one is destroyed.
    Node* other = nullptr;
};

TEST_F(ActionManagerTest, a_node_whose_entry_goes_may_stop_the_actions_of_the_next_node)
{
    const struct {
        const char* name;
        std::function<void()> letGo;  // ends the first node's entry, which holds the node alone
    } cases[] = {
        {"its last action finishes", [this] { frames({0.0f, 0.5f}); }},
        {"every action is removed", [this] { manager->removeAllActions(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* first = new ActionManagerTidyingNode();
        Node* next = Node::create();
        first->other = next;
        manager->addAction(ProgressRecorder::make(0.1f, nullptr), first, false);
        // Added second, so its entry follows the one that ends. Its 10 s cannot run out here, so
        // only the first node's destructor can end it early when the pass does the letting go.
        manager->addAction(recorder("next", 10.0f), next, false);
        first->release();

        c.letGo();

        EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, next), nullptr);
        // The one reference left is the autorelease pool's.
        EXPECT_EQ(next->getReferenceCount(), 1u) << "its entry let go of it";
        // One more pass shows that the manager still steps after its entries changed underneath
        // it.
        frame(0.1f);
    }
}

TEST_F(ActionManagerTest, removing_an_action_that_is_not_running_changes_nothing)
{
    Node* node = Node::create();
    auto* running = recorder("running");
    manager->addAction(running, node, false);
    manager->removeAction(nullptr);
    // This recorder was never started, so it has no node under which an entry could be found.
    manager->removeAction(recorder("never-added"));
    auto* stopped = recorder("elsewhere");
    stopped->startWithTarget(node);  // same home node, but not in the entry
    manager->removeAction(stopped);
    EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, node), running);
}

TEST_F(ActionManagerTest, a_node_adds_its_actions_paused_until_it_runs_and_stops_them_on_cleanup)
{
    Node* node = Node::create();
    std::vector<float> progress;
    // The node is not running yet, so its entry is created paused and the next frame leaves the
    // vector empty.
    node->runAction(ProgressRecorder::make(1.0f, &progress));
    frame(0.5f);
    EXPECT_TRUE(progress.empty());
    // Entering resumes the entry and onExit below pauses it again; the action stays in the manager
    // until cleanup removes it.
    node->onEnter();
    frames({0.5f, 0.5f});
    EXPECT_EQ(progress, (std::vector<float>{0, 0.5f}));
    node->onExit();
    frame(0.5f);
    EXPECT_EQ(progress.size(), 2u);
    node->cleanup();
    EXPECT_EQ(node->getActionByTag(Action::kInvalidTag), nullptr);
}

TEST_F(ActionManagerTest, destroying_the_manager_releases_every_entry)
{
    // A manager separate from the fixture's, so the test can destroy it while its actions are
    // unfinished.
    auto* own = new ActionManager();
    Node* node = Node::create();
    own->addAction(recorder("a"), node, false);
    own->addAction(recorder("b"), Node::create(), false);
    // One reference is the autorelease pool's and one the entry's; destroying the manager must
    // give back the second.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    own->release();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "b start"}));  // no stop
}

}  // namespace
}  // namespace engine
