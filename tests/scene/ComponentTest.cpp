/*
 * Drives nodes and their components through the director's scheduler and compares the hook calls
 * with an expected log. Probe components write a line per hook into the fixture's vector and can
 * run an action from inside a hook, which is how the tests remove components or nodes in the
 * middle of a walk. Nodes are entered and exited by hand, and a frame is one call of
 * scheduler->update, so no scene is run. Objects come from the autorelease pool; tests that need
 * objects to go early clear it themselves after retaining what must survive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "scene/Component.h"
#include "scene/ComponentContainer.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scheduler.h"
#include "support/GLTestContext.h"

using namespace engine;

namespace {

/// Records what happens to it; may run an action from update().
class ComponentTestProbe : public Component {
public:
    // The log is set before the probe is handed out, because the hooks write through it without a
    // null check.
    static ComponentTestProbe* make(std::vector<std::string>* log, const std::string& name)
    {
        auto* probe = createAutoreleased<ComponentTestProbe>();
        probe->log = log;
        probe->setName(name);
        return probe;
    }
    void update(float) override
    {
        log->push_back(getName() + ":update");
        // Kept as the last step: the action may remove this component or its node, so nothing of
        // the probe is touched after it returns.
        if (onUpdate) onUpdate();
    }
    void onEnter() override
    {
        log->push_back(getName() + ":enter");
        if (onStage) onStage();
    }
    void onExit() override
    {
        log->push_back(getName() + ":exit");
        if (onStage) onStage();
    }
    void onAdd() override
    {
        // The owner is read at the moment of the call, so the log shows on which side of the owner
        // change the hook ran.
        log->push_back(getName() + ":add owner=" + (getOwner() ? "set" : "null"));
    }
    void onRemove() override
    {
        log->push_back(getName() + ":remove owner=" + (getOwner() ? "set" : "null"));
    }

    bool needsUpdate() const override { return !dataOnly; }

    // Points into the fixture, whose members outlive TearDown, so a hook run while the pool is
    // cleared still writes to a live vector.
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate;
    std::function<void()> onStage;  // run by onEnter and onExit
    bool dataOnly = false;          // says it has nothing to do each frame
};

/// Counts the frames it is updated in.
class UpdateCountingNode : public Node {
public:
    static UpdateCountingNode* create() { return createAutoreleased<UpdateCountingNode>(); }
    void update(float delta) override
    {
        ++updates;
        // The base update has to run too, as it is what reaches the components.
        Node::update(delta);
    }
    int updates = 0;
};

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::ensureGLContext(64, 64));
        scheduler = Director::getInstance()->getScheduler();
    }
    void TearDown() override
    {
        // Cleared first so that pooled nodes and components are released while the director and
        // its scheduler still exist; the second clear takes whatever the destruction itself put
        // into the pool.
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    std::vector<std::string> log;
    Scheduler* scheduler = nullptr;
};

}  // namespace

TEST_F(ComponentTest, a_second_component_with_a_taken_name_is_refused_untouched)
{
    Node* node = Node::create();
    auto* first = ComponentTestProbe::make(&log, "c");
    auto* second = ComponentTestProbe::make(&log, "c");
    EXPECT_TRUE(node->addComponent(first));
    EXPECT_FALSE(node->addComponent(second));
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(node->getComponent("c"), first);
    EXPECT_EQ(log, (std::vector<std::string>{"c:add owner=set"}));
}

TEST_F(ComponentTest, removal_calls_on_remove_before_the_owner_is_cleared)
{
    Node* node = Node::create();
    auto* component = ComponentTestProbe::make(&log, "c");
    component->retain();
    node->addComponent(component);
    // Three references: the pool's from creation, the test's retain and the node's from
    // addComponent. Removal drops only the node's, giving 2 below.
    EXPECT_EQ(component->getReferenceCount(), 3u);

    EXPECT_FALSE(node->removeComponent("other"));
    EXPECT_FALSE(
        node->removeComponent(ComponentTestProbe::make(&log, "c")));  // same name, other object
    EXPECT_TRUE(node->removeComponent(component));
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_EQ(component->getReferenceCount(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"c:add owner=set", "c:remove owner=set"}));
    component->release();
}

TEST_F(ComponentTest, components_update_only_while_their_node_runs)
{
    Node* node = Node::create();
    node->addComponent(ComponentTestProbe::make(&log, "c"));
    scheduler->update(0.1f);
    // The one line comes from onAdd; a second would mean the component ran before its node
    // entered.
    EXPECT_TRUE(log.size() == 1u) << "the update is scheduled paused";

    node->onEnter();
    scheduler->update(0.1f);
    node->onExit();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c:add owner=set", "c:enter", "c:update", "c:exit"}));
}

TEST_F(ComponentTest, removing_all_components_stops_the_per_frame_update)
{
    Node* node = Node::create();
    node->onEnter();
    node->addComponent(ComponentTestProbe::make(&log, "a"));
    node->addComponent(ComponentTestProbe::make(&log, "b"));
    node->removeAllComponents();
    log.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());

    // A new component must start the update again after the removal stopped it. The node is
    // already running, and the expected log has no "c:enter": adding does not replay the node's
    // entry.
    node->addComponent(ComponentTestProbe::make(&log, "c"));
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c:add owner=set", "c:update"}));
    node->onExit();
}

TEST_F(ComponentTest,
       an_owner_removed_from_its_parent_during_update_stays_alive_until_the_update_ends)
{
    Node* parent = Node::create();
    parent->retain();
    Node* node = Node::create();
    parent->addChild(node);
    parent->onEnter();
    auto* component = ComponentTestProbe::make(&log, "c");
    node->addComponent(component);
    PoolManager::getInstance()->getCurrentPool()->clear();  // only the parent holds the node

    // This drops the parent's reference to the node from within the component's own closure. The
    // update has to hold the node itself until its walk returns, or it would go on in freed
    // memory.
    component->onUpdate = [component] { component->getOwner()->removeFromParent(); };
    scheduler->update(0.1f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->onExit();
    parent->release();
}

TEST_F(ComponentTest, a_component_removed_during_the_walk_is_not_updated)
{
    // Each removes the other when it updates: whichever goes first, the other must not run
    // (it would run with no owner).
    for (const bool removeAll : {false, true}) {
        Node* node = Node::create();
        node->onEnter();
        auto* a = ComponentTestProbe::make(&log, "a");
        auto* b = ComponentTestProbe::make(&log, "b");
        node->addComponent(a);
        node->addComponent(b);
        int updates = 0;
        for (ComponentTestProbe* probe : {a, b}) {
            ComponentTestProbe* other = probe == a ? b : a;
            probe->onUpdate = [&updates, node, other, removeAll, probe] {
                ++updates;
                // A component removed before its turn would have no owner here.
                EXPECT_NE(probe->getOwner(), nullptr);
                if (removeAll) {
                    node->removeAllComponents();
                } else {
                    node->removeComponent(other);
                }
            };
        }
        scheduler->update(0.1f);
        EXPECT_EQ(updates, 1) << (removeAll ? "all removed" : "the other removed");
        // The node stays in the pool until TearDown. Without the exit, a component left on it
        // would run in the next pass and write to this pass's `updates`, which is gone by then.
        node->onExit();
    }
}

TEST_F(ComponentTest, a_component_renamed_after_it_was_added_is_still_entered_updated_and_exited)
{
    Node* node = Node::create();
    auto* probe = ComponentTestProbe::make(&log, "before");
    node->addComponent(probe);
    // The log prints the current name while the container keeps the old one as its key, so a walk
    // that looked components up by getName() would miss this one.
    probe->setName("after");
    node->onEnter();
    scheduler->update(0.1f);
    node->onExit();

    EXPECT_EQ(log, (std::vector<std::string>{"before:add owner=set", "after:enter", "after:update",
                                             "after:exit"}));
    EXPECT_EQ(node->getComponent("before"), probe);  // it stays filed under its first name
}

TEST_F(ComponentTest, a_component_removed_while_its_node_enters_or_exits_is_not_called_again)
{
    // Each of two components takes components away when its node enters or exits the stage:
    // the remaining walk must not reach a removed (possibly destroyed) component.
    enum class Takes { itself, the_other, all };
    // With `itself`, the first probe removes itself and the second is still called and does the
    // same, giving 2. With the other two, the first call leaves nobody else to call, giving 1.
    const struct {
        const char* what;
        Takes takes;
        int calls;  // hooks run on one enter or exit
    } kCases[] = {
        {"itself", Takes::itself, 2},
        {"the other", Takes::the_other, 1},
        {"all", Takes::all, 1},
    };
    for (const auto& entry : kCases) {
        for (const bool entering : {true, false}) {
            SCOPED_TRACE(std::string(entry.what) + (entering ? " on enter" : " on exit"));
            Node* node = Node::create();
            node->retain();
            // For the exit case the node enters before it has components, so that entry runs no
            // hooks and only the exit is counted.
            if (!entering) node->onEnter();
            auto* a = ComponentTestProbe::make(&log, "a");
            auto* b = ComponentTestProbe::make(&log, "b");
            node->addComponent(a);
            node->addComponent(b);
            PoolManager::getInstance()->getCurrentPool()->clear();  // only the node holds them
            int calls = 0;
            for (ComponentTestProbe* probe : {a, b}) {
                ComponentTestProbe* other = probe == a ? b : a;
                probe->onStage = [&calls, node, probe, other, takes = entry.takes] {
                    // Counts first and removes last: the removal may destroy the probe and this
                    // closure with it, so no capture is read afterwards.
                    ++calls;
                    if (takes == Takes::itself) {
                        node->removeComponent(probe);
                    } else if (takes == Takes::the_other) {
                        node->removeComponent(other);
                    } else {
                        node->removeAllComponents();
                    }
                };
            }
            if (entering) {
                node->onEnter();
            } else {
                node->onExit();
            }
            EXPECT_EQ(calls, entry.calls);
            node->removeAllComponents();  // their hooks name components that may be gone
            if (entering) node->onExit();
            node->release();
        }
    }
}

TEST_F(ComponentTest, each_of_few_or_many_components_updates_once_a_frame_until_they_are_all_removed)
{
    for (const int count : {1, 4, 9}) {
        SCOPED_TRACE(count);
        log.clear();
        Node* node = Node::create();
        node->onEnter();
        std::vector<ComponentTestProbe*> probes;
        for (int i = 0; i < count; ++i) {
            probes.push_back(ComponentTestProbe::make(&log, "c" + std::to_string(i)));
            ASSERT_TRUE(node->addComponent(probes.back()));
        }
        log.clear();
        scheduler->update(0.1f);
        std::vector<std::string> updated = log;
        // Both lists are sorted because the order of the walk is left open; a component updated
        // twice would still show as an extra line.
        std::sort(updated.begin(), updated.end());
        std::vector<std::string> expected;
        for (int i = 0; i < count; ++i) expected.push_back("c" + std::to_string(i) + ":update");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(updated, expected);

        // Whichever updates first takes them all away: no other runs, in that frame or later.
        int updates = 0;
        for (ComponentTestProbe* probe : probes) {
            probe->onUpdate = [&updates, node] {
                ++updates;
                node->removeAllComponents();
            };
        }
        scheduler->update(0.1f);
        // The second frame shows that nothing is left to update after the first one's removal.
        scheduler->update(0.1f);
        EXPECT_EQ(updates, 1);
        node->onExit();
    }
}

TEST_F(ComponentTest, only_a_component_with_work_each_frame_puts_its_node_on_the_frame_updates)
{
    UpdateCountingNode* node = UpdateCountingNode::create();
    node->onEnter();
    auto* data = ComponentTestProbe::make(&log, "data");
    // Set before the component is added, so the node never sees it as one that needs updates.
    data->dataOnly = true;
    ASSERT_TRUE(node->addComponent(data));
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 0) << "a component that only carries data";

    ASSERT_TRUE(node->addComponent(ComponentTestProbe::make(&log, "work")));
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);
    // Searched rather than compared whole: the log also holds the add lines, and whether the data
    // component is called in this frame is left open.
    EXPECT_NE(std::find(log.begin(), log.end(), "work:update"), log.end());
    node->onExit();
}
