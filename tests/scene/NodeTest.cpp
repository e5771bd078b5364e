/*
 * Exercises a scene-graph node through its public calls: child order and lookup, life cycle,
 * transforms, colour and opacity cascade, and the actions and updates that hang on it. Most trees
 * are driven by hand: onEnter() on a parent makes it running without a scene, and visitRoot()
 * stands for one frame's traversal. Probe nodes append to the fixture's log, so a test builds a
 * tree, clears the log, acts, and compares the exact sequence of calls. Created nodes are
 * autoreleased and stay alive through the current pool, which the fixture empties after each test;
 * the tests about lifetime empty it early or avoid it, so that a parent's reference is the only
 * one left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "action/ActionManager.h"
#include "action/CallFunc.h"
#include "action/MoveBy.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "math/AffineTransform.h"
#include "math/Rect.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/ProtectedNode.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "support/GLTestContext.h"

using namespace engine;

namespace {

/// A node that records its draws and life-cycle calls into a shared log.
class NodeTestProbe : public Node {
public:
    // The node keeps the bare log pointer, so the log must outlive it; the tests pass the
    // fixture's vector. The pool owns the returned node until a parent or a retain adds a
    // reference.
    static NodeTestProbe* make(std::vector<std::string>* log, const std::string& name, int z = 0)
    {
        auto* probe = createAutoreleased<NodeTestProbe>();
        probe->log = log;
        probe->setName(name);
        probe->setLocalZOrderOnly(z);
        return probe;
    }

    void draw(Renderer*, const Mat4&, std::uint32_t) override { log->push_back(getName()); }

    // Logs before calling the base, so a parent's line comes ahead of those of the children it
    // enters, and isRunning() still tells the state before this call. ":enter(running)" in a log
    // would therefore mean a node entered twice without leaving.
    void onEnter() override
    {
        log->push_back(getName() + ":enter" + (isRunning() ? "(running)" : ""));
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        log->push_back(getName() + ":enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        log->push_back(getName() + ":exitStart");
        Node::onExitTransitionDidStart();
    }
    // Also logs ahead of the base call, so here "(running)" is the normal suffix: the node has not
    // been stopped yet. An exit logged without it would be a second one, or one on a node that
    // never entered.
    void onExit() override
    {
        log->push_back(getName() + ":exit" + (isRunning() ? "(running)" : ""));
        Node::onExit();
    }
    void cleanup() override
    {
        log->push_back(getName() + ":cleanup");
        Node::cleanup();
    }

    std::vector<std::string>* log = nullptr;
};

class NodeTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a GL
    // context.
    void SetUp() override { ASSERT_TRUE(test::ensureGLContext(64, 64)); }

    // The first clear releases the test's nodes while the director still exists; the second
    // releases anything that its destruction left in the pool. The log is a fixture member and is
    // destroyed only after this returns, so probes that die here can still write to it.
    void TearDown() override
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    /// Draw order of `root`'s subtree after one visit.
    static void visitRoot(Node* root) { root->visit(nullptr, Mat4::IDENTITY, 0); }

    std::vector<std::string> log;
};

// Compares each axis within 0.001, as rotations and inverted matrices leave rounding errors; the
// last argument names the failing case in the output.
void nodeTestExpectNear(const Vec2& actual, const Vec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

}  // namespace

// ---- Ordering ---------------------------------------------------------------------------------

TEST_F(NodeTest,
       children_are_drawn_by_z_order_then_arrival_with_the_parent_between_negative_and_positive)
{
    struct Case {
        const char* description;
        std::vector<int> zOrders;           // children added in this order, named c0, c1, ...
        std::vector<int> reorderAfterAdd;   // children re-ordered to their own z after adding
        std::vector<std::string> expected;  // "P" is the parent
    };
    // Siblings are sorted by z, then by arrival, and the parent draws itself after the children
    // with negative z. For {-1, 0, -2} that gives c2 (-2), c0 (-1), P, then c1 (0).
    const Case cases[] = {
        {"ties keep arrival", {1, 0, 1}, {}, {"P", "c1", "c0", "c2"}},
        {"reorder moves behind equal siblings", {1, 0, 1}, {0}, {"P", "c1", "c2", "c0"}},
        {"negative children come before the parent", {-1, 0, -2}, {}, {"c2", "c0", "P", "c1"}},
        {"all negative", {-3, -3}, {}, {"c0", "c1", "P"}},
    };
    for (const Case& c : cases) {
        // All cases write to the same fixture log, so each must start from an empty one.
        log.clear();
        Node* parent = NodeTestProbe::make(&log, "P");
        std::vector<Node*> children;
        for (std::size_t i = 0; i < c.zOrders.size(); ++i) {
            Node* child = NodeTestProbe::make(&log, "c" + std::to_string(i));
            parent->addChild(child, c.zOrders[i]);
            children.push_back(child);
        }
        // Asking for the z a child already has still counts as a new arrival: in the second case
        // c0 stays at z 1 but now comes after c2, which shares that z.
        for (int index : c.reorderAfterAdd)
            parent->reorderChild(children[index], children[index]->getLocalZOrder());
        visitRoot(parent);
        EXPECT_EQ(log, c.expected) << c.description;
    }
}

// Sorting is lazy: addChild() appends, and z order shows in getChildren() only after a sort. Code
// that reads the list straight after adding must not take it for the draw order.
TEST_F(NodeTest, children_keep_arrival_order_until_they_are_sorted)
{
    Node* parent = Node::create();
    Node* back = Node::create();
    Node* front = Node::create();
    parent->addChild(front, 5);
    parent->addChild(back, -5);
    EXPECT_EQ(parent->getChildren().at(0), front);

    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().at(0), back);
    EXPECT_EQ(parent->getChildren().at(1), front);
}

TEST_F(NodeTest, set_local_z_order_reorders_inside_the_parent)
{
    Node* parent = NodeTestProbe::make(&log, "P");
    parent->addChild(NodeTestProbe::make(&log, "a"), 0);
    Node* b = NodeTestProbe::make(&log, "b");
    parent->addChild(b, 1);
    // Going from 1 to -1 moves b across the parent's own draw, so the change has to reach the
    // parent's order and not just the number stored in b.
    b->setLocalZOrder(-1);
    visitRoot(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "P", "a"}));
}

TEST_F(NodeTest, lookups_by_tag_and_name_return_the_first_match_in_current_order)
{
    Node* parent = Node::create();
    Node* untagged = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(untagged, 0);
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, "twin");
    // Named after it was added, so two children now answer to "twin"; the earlier one in the list
    // must win.
    first->setName("twin");

    EXPECT_EQ(parent->getChildByTag(7), first);
    // A child without a tag carries INVALID_TAG, so this lookup finds the first such child instead
    // of returning null.
    EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), untagged);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("twin"), first);
    EXPECT_EQ(parent->getChildByName("nobody"), nullptr);

    // Only the first match is removed, which lets the same name find the other twin afterwards.
    parent->removeChildByName("twin");
    EXPECT_EQ(parent->getChildByName("twin"), second);
    // Again one child goes, not every match: of the three children, one left by name and one
    // leaves here, so one remains.
    parent->removeChildByTag(Node::INVALID_TAG);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// The second addChild() leaves both parents unchanged. To move a child, it must first be removed
// from its old parent.
TEST_F(NodeTest, a_child_that_already_has_a_parent_is_refused)
{
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

// ---- Enumeration ------------------------------------------------------------------------------

TEST_F(NodeTest, enumerate_children_follows_the_pattern_syntax)
{
    // root ─┬─ panel ─┬─ button
    //       │         └─ item1
    //       ├─ item2 ─── item3
    //       └─ box ───── panel ─── button
    Node* root = Node::create();
    // Returns the new child so that calls can nest: the innermost call makes the node nearest the
    // root.
    auto add = [](Node* parent, const std::string& name) {
        Node* child = Node::create();
        parent->addChild(child, 0, name);
        return child;
    };
    Node* panel = add(root, "panel");
    add(panel, "button");
    add(panel, "item1");
    add(add(root, "item2"), "item3");
    add(add(add(root, "box"), "panel"), "button");

    // Climbs to the root but leaves the root's name out. Full paths tell apart nodes that share a
    // name, such as panel/button and box/panel/button.
    auto pathOf = [root](Node* node) {
        std::string path = node->getName();
        for (Node* p = node->getParent(); p && p != root; p = p->getParent())
            path = p->getName() + "/" + path;
        return path;
    };
    struct Case {
        std::string pattern;
        std::vector<std::string> expected;
    };
    // Without a leading "//" a pattern starts at the root's direct children, so item[0-9]+ finds
    // item2 but neither item1 nor item3. A name must match as a whole, so "pan" does not find
    // panel. "button/.." finds a button one level below a direct child, not the one two levels
    // below box. Order counts as well: item2 is reported before panel/item1, although panel was
    // added first.
    const Case cases[] = {
        {"item[0-9]+", {"item2"}},
        {"//item[0-9]+", {"item2", "panel/item1", "item2/item3"}},
        {"panel/button", {"panel/button"}},
        {"//panel/button", {"panel/button", "box/panel/button"}},
        {"button/..", {"panel/button"}},
        {"//button", {"panel/button", "box/panel/button"}},
        {"pan", {}},
        {"(unclosed", {}},  // an invalid expression is reported, not thrown
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        root->enumerateChildren(c.pattern, [&](Node* node) {
            found.push_back(pathOf(node));
            // False means carry on, so every match is collected.
            return false;
        });
        EXPECT_EQ(found, c.expected) << c.pattern;
    }
}

TEST_F(NodeTest, enumeration_stops_when_the_callback_returns_true)
{
    Node* root = Node::create();
    for (int i = 0; i < 3; ++i) {
        Node* group = Node::create();
        root->addChild(group, 0, "group");
        group->addChild(Node::create(), 0, "leaf");
    }
    int calls = 0;
    // Three leaves match, but the second call returns true, so a count of 3 would mean that the
    // stop reached only the current group and not the whole search.
    root->enumerateChildren("//leaf", [&](Node*) { return ++calls == 2; });
    EXPECT_EQ(calls, 2);
}

// ---- Life cycle -------------------------------------------------------------------------------

TEST_F(NodeTest, enter_runs_children_first_and_exit_stops_the_parent_first)
{
    Node* parent = NodeTestProbe::make(&log, "p");
    Node* child = NodeTestProbe::make(&log, "c");
    parent->addChild(child);
    // Both flags start as true, the value the test rejects, so a callback that never runs makes
    // the test fail instead of passing unnoticed.
    bool parentRunningAtChildEnter = true;
    bool parentRunningAtChildExit = true;
    child->setOnEnterCallback([&] { parentRunningAtChildEnter = parent->isRunning(); });
    child->setOnExitCallback([&] { parentRunningAtChildExit = parent->isRunning(); });

    // The log alone cannot show when the parent starts running, as a probe logs before its base
    // call. The flag set in the child's callback does: the parent is still not running while its
    // child enters.
    parent->onEnter();
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_FALSE(parentRunningAtChildEnter);
    parent->onExit();
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(parentRunningAtChildExit);

    EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "c:enter", "p:exit(running)",
                                             "c:exit(running)"}));
}

TEST_F(NodeTest, removing_all_children_of_a_running_node_exits_and_cleans_each)
{
    Node* parent = Node::create();
    // Makes the parent running without finishing its transition. The children added below
    // therefore get no enterDone, yet they still go through exitStart when they are removed.
    parent->onEnter();
    parent->addChild(NodeTestProbe::make(&log, "a"));
    parent->addChild(NodeTestProbe::make(&log, "b"));
    // Drops the two enter lines, so that only the removal is compared.
    log.clear();
    parent->removeAllChildren();
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "a:exit(running)", "a:cleanup", "b:exitStart",
                                             "b:exit(running)", "b:cleanup"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->onExit();
}

TEST_F(NodeTest, removing_all_children_follows_what_an_exit_callback_changes_meanwhile)
{
    struct Case {
        const char* name;
        // Run by the first child's exit; may change the parent's children.
        std::function<void(Node* parent, Node* sibling, Node* newcomer)> onFirstExit;
        std::vector<std::string> expected;
        bool newcomerStays;
    };
    // In the first case a's exit removes b, so b's whole departure is nested inside a's: b:cleanup
    // comes before a:cleanup, and the outer loop must not visit b again. In the second case the
    // parent is running, so the newcomer enters at once; it was not there when the removal began,
    // so it stays while b still leaves.
    const Case cases[] = {
        {"it takes the sibling away",
         [](Node* parent, Node* sibling, Node*) { parent->removeChild(sibling, true); },
         {"a:exitStart", "a:exit(running)", "b:exitStart", "b:exit(running)", "b:cleanup", "a:cleanup"},
         false},
        {"it adds a newcomer",
         [](Node* parent, Node*, Node* newcomer) { parent->addChild(newcomer); },
         {"a:exitStart", "a:exit(running)", "n:enter", "a:cleanup", "b:exitStart", "b:exit(running)",
          "b:cleanup"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->onEnter();
        Node* first = NodeTestProbe::make(&log, "a");
        Node* sibling = NodeTestProbe::make(&log, "b");
        Node* newcomer = NodeTestProbe::make(&log, "n");
        parent->addChild(first);
        parent->addChild(sibling);
        // Capturing locals by reference works because this callback runs only within the same
        // iteration, when removeAllChildren() makes the first child exit.
        first->setOnExitCallback([&] { c.onFirstExit(parent, sibling, newcomer); });
        log.clear();

        parent->removeAllChildren();

        EXPECT_EQ(log, c.expected);
        // Compares the remaining list itself, not just its size, so a leftover a or b would show
        // up as well.
        EXPECT_EQ(parent->getChildren().data(),
                  c.newcomerStays ? std::vector<Node*>{newcomer} : std::vector<Node*>{});
        EXPECT_EQ(newcomer->getParent(), c.newcomerStays ? parent : nullptr);
        parent->onExit();
    }
}

TEST_F(NodeTest, a_child_whose_exit_callback_removes_it_leaves_once)
{
    const struct {
        const char* name;
        bool everyTime;  // or only the first time it leaves
    } cases[] = {{"every time it leaves", true}, {"the first time it leaves", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        // Needed because the pool is emptied below while the parent is still in use; without this
        // reference the parent would be destroyed there.
        parent->retain();
        parent->onEnter();
        Node* child = NodeTestProbe::make(&log, "c");
        parent->addChild(child);
        bool removedOnce = false;
        // Removes the child again while its removal is already under way. With everyTime set, a
        // nested removal that ran the exit once more would call this callback again and recurse;
        // with only the first time, it would show up as doubled log lines.
        child->setOnExitCallback([&, child] {
            if (c.everyTime || !removedOnce) {
                removedOnce = true;
                child->removeFromParent();
            }
        });
        // From here on, one release too many, or any use of the child after the parent lets go,
        // touches a destroyed node instead of being hidden by the pool's reference.
        PoolManager::getInstance()->getCurrentPool()->clear();  // the parent alone holds it
        log.clear();

        child->removeFromParent();

        // One exitStart, one exit and one cleanup, although removeFromParent() was called twice on
        // the child.
        EXPECT_EQ(log, (std::vector<std::string>{"c:exitStart", "c:exit(running)", "c:cleanup"}));
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        parent->onExit();
        // Balances the retain() above, once the parent has left the running state.
        parent->release();
    }
}

TEST_F(NodeTest, a_life_cycle_callback_that_replaces_itself_still_uses_what_it_captured)
{
    // A message long enough to live on the heap with the callback that captures it.
    const std::string message = "welcome back to the third island, traveller";
    using Setter = void (Node::*)(const std::function<void()>&);
    // A pointer to the setter lets one loop body cover all four callbacks, and the callback uses
    // the same pointer to clear itself.
    const struct {
        const char* name;
        Setter set;
    } cases[] = {
        {"enter", &Node::setOnEnterCallback},
        {"enter transition finished", &Node::setOnEnterTransitionDidFinishCallback},
        {"exit transition started", &Node::setOnExitTransitionDidStartCallback},
        {"exit", &Node::setOnExitCallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Node* parent = Node::create();
        // Running and with its transition finished, the parent makes a child go through all four
        // events when it is added and removed, so each setter's callback gets its turn.
        parent->onEnter();
        parent->onEnterTransitionDidFinish();
        Node* child = Node::create();
        (child->*c.set)([this, child, set = c.set, message] {
            (child->*set)(nullptr);  // once only
            // Runs after the setter has replaced the function now executing. Both message and this
            // are read from that function's captures, so the node has to keep them alive until the
            // call returns, for example by calling a copy.
            log.push_back(message);
        });
        // The second round shows that the callback is really gone: the message must appear once,
        // not twice. Between rounds the child has no parent, and the pool's reference keeps it
        // alive.
        for (int round = 0; round < 2; ++round) {
            parent->addChild(child);
            parent->removeChild(child, false);
        }
        EXPECT_EQ(log, std::vector<std::string>{message});
        parent->onExit();
    }
}

TEST_F(NodeTest, a_child_taken_away_while_entering_stays_out_of_the_running_scene)
{
    // The two cases differ in the parent's state. When the sibling does it, the parent is still
    // entering its children and the child is removed before its turn. When the child does it, the
    // parent is already running, so addChild() enters the child and the removal happens in the
    // middle of that.
    struct Case {
        const char* name;
        bool bySibling;  // taken away by an earlier sibling's enter, else by its own
    };
    const Case cases[] = {{"by its own enter callback", false}, {"by an earlier sibling's enter", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        Node* sibling = NodeTestProbe::make(&log, "s");
        ProtectedNode* child = ProtectedNode::create();  // as widgets are, with inner parts
        Node* part = Node::create();
        child->addProtectedChild(part);
        // Scheduled while the node is not running, so the update starts out paused and should be
        // resumed only by a completed enter.
        child->scheduleUpdate();
        Node* remover = c.bySibling ? sibling : child;
        // Kept for later (no cleanup), as a game keeps a panel it shows again.
        remover->setOnEnterCallback([parent, child] { parent->removeChild(child, false); });
        if (c.bySibling) {
            parent->addChild(sibling);
            parent->addChild(child);
            parent->onEnter();
            parent->onEnterTransitionDidFinish();
        } else {
            parent->onEnter();
            parent->onEnterTransitionDidFinish();
            parent->addChild(child);
        }

        // Once the remover's callback returns, the rest of the enter must not undo the removal:
        // the child may not be marked as running, its update may not be resumed, and its protected
        // part may not be left running by itself.
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_FALSE(child->isRunning());
        // The removal skipped cleanup, so the update is still scheduled; it has to be paused, or
        // it would tick for a node outside the scene.
        EXPECT_TRUE(Director::getInstance()->getScheduler()->isTargetPaused(child)) << "its update waits";
        EXPECT_FALSE(part->isRunning());
        parent->onExit();
    }
}

TEST_F(NodeTest, a_child_added_by_an_earlier_siblings_enter_enters_with_its_parent)
{
    // The parent is not running yet while its children enter, so adding the newcomer does not
    // enter it; the parent's enter must, once. Its update then runs like its siblings'.
    Node* parent = Node::create();
    Node* first = NodeTestProbe::make(&log, "a");
    Node* newcomer = NodeTestProbe::make(&log, "n");
    newcomer->scheduleUpdate();
    parent->addChild(first);
    // Adds to the parent's list while the parent is going through it, so that loop must cope with
    // growth and reach the new entry.
    first->setOnEnterCallback([parent, newcomer] { parent->addChild(newcomer); });

    parent->onEnter();

    // A newcomer entered by both addChild() and the parent's loop would appear twice here, the
    // second time as "n:enter(running)".
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "n:enter"}));
    EXPECT_TRUE(newcomer->isRunning());
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isTargetPaused(newcomer));
    parent->onExit();
    EXPECT_FALSE(newcomer->isRunning());
}

TEST_F(NodeTest, adding_and_removing_children_of_a_running_node_enters_and_exits_them)
{
    struct Case {
        bool running;
        bool transitionFinished;
        std::vector<std::string> onAdd;
        std::vector<std::string> onRemove;
    };
    // A child catches up with its parent's state: nothing on adding to a stopped parent, enter
    // under a running one, and enterDone only if the parent's transition is finished. On removal,
    // exitStart and exit depend only on the parent running, and cleanup happens in all three cases
    // because removeChild() is asked for it.
    const Case cases[] = {
        {false, false, {}, {"c:cleanup"}},
        {true, false, {"c:enter"}, {"c:exitStart", "c:exit(running)", "c:cleanup"}},
        {true, true, {"c:enter", "c:enterDone"}, {"c:exitStart", "c:exit(running)", "c:cleanup"}},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        if (c.running) parent->onEnter();
        if (c.transitionFinished) parent->onEnterTransitionDidFinish();
        Node* child = NodeTestProbe::make(&log, "c");

        log.clear();
        parent->addChild(child);
        EXPECT_EQ(log, c.onAdd) << "running " << c.running;
        log.clear();
        parent->removeChild(child, true);
        EXPECT_EQ(log, c.onRemove) << "running " << c.running;
        EXPECT_EQ(child->getParent(), nullptr);
        if (c.running) parent->onExit();
    }
}

TEST_F(NodeTest, get_scene_finds_the_root_scene_but_not_the_scene_itself)
{
    Scene* scene = Scene::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    scene->addChild(middle);
    middle->addChild(leaf);
    // The search climbs two levels, from leaf through middle to the scene at the top.
    EXPECT_EQ(leaf->getScene(), scene);
    // A scene gives null for itself, so a caller that may hold the scene must handle that case; a
    // node with no scene above it gives null as well.
    EXPECT_EQ(scene->getScene(), nullptr);
    EXPECT_EQ(Node::create()->getScene(), nullptr);
}

// ---- Transforms -------------------------------------------------------------------------------

TEST_F(NodeTest, node_points_map_into_the_parent_by_anchor_position_rotation_scale_and_skew)
{
    // With size 100 x 50 and anchor 0.5, the anchor is node point (50, 25) and lands on the
    // position (200, 300), so the corner (0, 0) lands on (150, 275). Scaling by 2 moves (60, 25),
    // 10 right of the anchor, to 20 right of it: 220. Turning 90 clockwise moves (51, 25), 1 right
    // of the anchor, to 1 below it: 299. A skew of 45 adds tan 45 = 1 times the other coordinate,
    // and a rotation skew X of 30 sends (0, 1) to (sin 30, cos 30).
    struct Case {
        const char* description;
        Size size;
        Vec2 anchor;
        Vec2 position;
        bool ignoreAnchor;
        float rotation;
        float scale;
        Vec2 skew;
        Vec2 rotationSkew;  // applied after rotation when non-zero
        Vec2 nodePoint;
        Vec2 parentPoint;
    };
    // clang-format off
    const Case cases[] = {
        {"anchor sits at the position", {100, 50}, {0.5f, 0.5f}, {200, 300}, false, 0, 1, {}, {}, {50, 25}, {200, 300}},
        {"lower-left corner", {100, 50}, {0.5f, 0.5f}, {200, 300}, false, 0, 1, {}, {}, {0, 0}, {150, 275}},
        {"ignored anchor puts the corner at the position", {100, 50}, {0.5f, 0.5f}, {200, 300}, true, 0, 1, {}, {}, {0, 0}, {200, 300}},
        {"rotation 90 turns clockwise", {100, 50}, {0.5f, 0.5f}, {200, 300}, false, 90, 1, {}, {}, {51, 25}, {200, 299}},
        {"scale pivots on the anchor", {100, 50}, {0.5f, 0.5f}, {200, 300}, false, 0, 2, {}, {}, {60, 25}, {220, 300}},
        {"skew X shears along x", {100, 100}, {0, 0}, {0, 0}, false, 0, 1, {45, 0}, {}, {0, 10}, {10, 10}},
        {"skew Y shears along y", {100, 100}, {0, 0}, {0, 0}, false, 0, 1, {0, 45}, {}, {10, 0}, {10, 10}},
        {"rotation skew X tilts only the y axis", {10, 10}, {0, 0}, {0, 0}, false, 0, 1, {}, {30, 0}, {0, 1}, {0.5f, 0.8660254f}},
        {"rotation skew X keeps the x axis", {10, 10}, {0, 0}, {0, 0}, false, 0, 1, {}, {30, 0}, {1, 0}, {1, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setRotation(c.rotation);
        node->setScale(c.scale);
        node->setSkewX(c.skew.x);
        node->setSkewY(c.skew.y);
        // setRotation() writes both rotation skews, so these must come after it, and writing zeros
        // here would wipe out the 90 degree case.
        if (c.rotationSkew != Vec2::ZERO) {
            node->setRotationSkewX(c.rotationSkew.x);
            node->setRotationSkewY(c.rotationSkew.y);
        }
        // The node has no parent, so its world space is the space it is positioned in.
        nodeTestExpectNear(node->convertToWorldSpace(c.nodePoint), c.parentPoint, c.description);
        // The affine transform is a second route to the same mapping and must give the same point.
        nodeTestExpectNear(
            PointApplyAffineTransform(c.nodePoint, node->getNodeToParentAffineTransform()),
            c.parentPoint, c.description);
    }
}

TEST_F(NodeTest, rotation_skew_carries_no_z_rotation_in_the_quaternion)
{
    Node* node = Node::create();
    // Only X is set, so X and Y differ and the pair is not a plain turn about z; the quaternion
    // must then carry none. setRotation() below makes both 30, which is one.
    node->setRotationSkewX(30);
    EXPECT_FLOAT_EQ(node->getRotationQuat().z, 0.0f);
    node->setRotation(30);
    EXPECT_NE(node->getRotationQuat().z, 0.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 30.0f);
}

TEST_F(NodeTest, rotation_quaternion_and_angles_round_trip)
{
    Node* source = Node::create();
    // All three angles lie inside plus or minus 90 degrees, where a quaternion leads back to one
    // set of angles; beyond that, different angles can describe the same rotation.
    source->setRotation3D(Vec3(20, -35, 60));
    Node* copy = Node::create();
    copy->setRotationQuat(source->getRotationQuat());
    const Vec3 angles = copy->getRotation3D();
    EXPECT_NEAR(angles.x, 20, 1e-3f);
    EXPECT_NEAR(angles.y, -35, 1e-3f);
    EXPECT_NEAR(angles.z, 60, 1e-3f);
}

TEST_F(NodeTest, world_and_node_space_conversions_round_trip_through_a_transformed_hierarchy)
{
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(10, -20);
    root->setScale(1.5f);
    middle->setContentSize(Size(80, 40));
    // An anchor away from the corner, at (20, 30) in an 80 x 40 node, makes the anchor-relative
    // conversions differ from the plain ones.
    middle->setAnchorPoint(Vec2(0.25f, 0.75f));
    middle->setRotation(33);
    middle->setPosition(-7, 14);
    leaf->setSkewX(12);
    // Unequal scales together with a skew give a matrix whose inverse is not simply a turn back,
    // so a shortcut in the inversion would fail the round trip.
    leaf->setScale(0.5f, 2.0f);
    leaf->setPosition(30, 5);

    const Vec2 points[] = {{0, 0}, {1, 0}, {-13.5f, 42}, {100, -100}};
    for (const Vec2& point : points) {
        nodeTestExpectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(point)), point,
                           "node->world->node");
        nodeTestExpectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(point)), point,
                           "world->node->world");
        nodeTestExpectNear(middle->convertToWorldSpaceAR(middle->convertToNodeSpaceAR(point)),
                           point, "anchor-relative");
    }
    // The affine and matrix paths agree.
    const Vec2 viaAffine =
        PointApplyAffineTransform(Vec2(3, 4), leaf->getNodeToWorldAffineTransform());
    nodeTestExpectNear(viaAffine, leaf->convertToWorldSpace(Vec2(3, 4)), "affine world");
    // Up to an ancestor, only the nodes below it count.
    const Mat4 toRoot = leaf->getNodeToParentTransform(root);
    // The right-hand factor applies first: leaf space into middle, then middle into root. The
    // root's own position and its scale of 1.5 must not appear.
    const Mat4 expected = middle->getNodeToParentTransform() * leaf->getNodeToParentTransform();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(toRoot.m[i], expected.m[i], 1e-4f);
}

TEST_F(NodeTest, bounding_box_encloses_the_transformed_content)
{
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 300);
    // The anchor is in the centre, so the box starts at 200 - 50 = 150 and 300 - 25 = 275.
    EXPECT_TRUE(node->getBoundingBox().equals(Rect(150, 275, 100, 50)));
    // A quarter turn about the centre swaps the sides: 50 wide and 100 high, starting at 200 - 25
    // = 175 and 300 - 50 = 250.
    node->setRotation(90);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3f);
    EXPECT_NEAR(box.origin.y, 250, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

TEST_F(NodeTest, an_anchor_change_below_the_float_epsilon_is_ignored)
{
    Node* node = Node::create();
    node->setContentSize(Size(100, 100));
    node->setAnchorPoint(Vec2(0.25f, 0.25f));
    // Floats near 0.25 are about 3e-8 apart, so this is a different value, though closer than
    // FLT_EPSILON, about 1.2e-7. Reading back exactly 0.25 proves that the call was dropped.
    node->setAnchorPoint(Vec2(0.25f + 5e-8f, 0.25f));
    EXPECT_EQ(node->getAnchorPoint().x, 0.25f);
    node->setAnchorPoint(Vec2(0.5f, 0.25f));
    // The anchor in points follows the last accepted change: 0.5 x 100 and 0.25 x 100.
    EXPECT_EQ(node->getAnchorPointInPoints(), Vec2(50, 25));
}

TEST_F(NodeTest, a_cached_matrix_is_replaced_by_the_next_geometry_change)
{
    Node* node = Node::create();
    Mat4 custom;
    Mat4::createTranslation(5, 6, 0, &custom);
    // The given matrix is used as it is, without touching the node's position, and lasts only
    // until a geometry setter forces a rebuild.
    node->setNodeToParentTransform(custom);
    nodeTestExpectNear(node->convertToWorldSpace(Vec2::ZERO), Vec2(5, 6), "custom matrix");
    // The rebuild starts from the node's own properties, so nothing of the (5, 6) offset may
    // remain.
    node->setPosition(1, 1);
    nodeTestExpectNear(node->convertToWorldSpace(Vec2::ZERO), Vec2(1, 1), "rebuilt matrix");

    Mat4 extra;
    Mat4::createTranslation(10, 0, 0, &extra);
    // Comes on top of the node's own transform instead of replacing it: 1 + 10 = 11 in x. Passing
    // null takes it off again and must bring back (1, 1).
    node->setAdditionalTransform(&extra);
    nodeTestExpectNear(node->convertToWorldSpace(Vec2::ZERO), Vec2(11, 1), "additional transform");
    node->setAdditionalTransform(nullptr);
    nodeTestExpectNear(node->convertToWorldSpace(Vec2::ZERO), Vec2(1, 1),
                       "additional transform off");
}

TEST_F(NodeTest, moving_a_parent_updates_descendants_model_view_at_the_next_visit)
{
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    child->setPosition(1, 2);
    visitRoot(root);
    EXPECT_FLOAT_EQ(child->getModelViewTransform().m[12], 1);

    // Nothing about the child itself changes, so the next visit has to carry the parent's move
    // down: 100 + 1 = 101 in x, while y stays 2.
    parent->setPosition(100, 0);
    EXPECT_FLOAT_EQ(child->getModelViewTransform().m[12], 1);  // not before the visit
    visitRoot(root);
    EXPECT_FLOAT_EQ(child->getModelViewTransform().m[12], 101);
    EXPECT_FLOAT_EQ(child->getModelViewTransform().m[13], 2);
}

TEST_F(NodeTest, normalized_position_follows_the_parent_size_at_each_visit)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(640, 1140));
    Node* child = Node::create();
    parent->addChild(child);
    // The fraction turns into a position during a visit, from the parent's size at that time: 0.5
    // x 640 = 320 and 0.5 x 1140 = 570. getPosition() is therefore current only after the visit.
    child->setNormalizedPosition(Vec2(0.5f, 0.5f));
    visitRoot(parent);
    EXPECT_EQ(child->getPosition(), Vec2(320, 570));

    parent->setContentSize(Size(100, 200));
    visitRoot(parent);
    EXPECT_EQ(child->getPosition(), Vec2(50, 100));

    child->setPosition(7, 7);  // plain positioning switches normalized positioning off
    parent->setContentSize(Size(10, 10));
    visitRoot(parent);
    EXPECT_EQ(child->getPosition(), Vec2(7, 7));
}

TEST_F(NodeTest, an_invisible_node_skips_its_whole_subtree)
{
    Node* root = NodeTestProbe::make(&log, "root");
    Node* hidden = NodeTestProbe::make(&log, "hidden");
    root->addChild(hidden);
    hidden->addChild(NodeTestProbe::make(&log, "inner"));
    // Inner stays visible itself, but the visit never gets down to it. The log is still empty
    // here, as nothing has been drawn yet.
    hidden->setVisible(false);
    visitRoot(root);
    EXPECT_EQ(log, (std::vector<std::string>{"root"}));

    hidden->setVisible(true);
    log.clear();
    visitRoot(root);
    EXPECT_EQ(log, (std::vector<std::string>{"root", "hidden", "inner"}));
}

TEST_F(NodeTest, screen_point_hit_test_follows_the_camera_ray_into_node_space)
{
    // With a 100 x 100 window and the plane z = 0 filling it, a screen point has the same x and y
    // as the world point beneath it, which keeps the expected values simple.
    Director::getInstance()->setWinSize(Size(100, 100));
    Director::getInstance()->setProjection(
        Director::Projection::TWO_D);  // the plane z = 0 fills the window
    Scene* scene = Scene::create();
    const Camera* camera = scene->getDefaultCamera();
    ASSERT_NE(camera, nullptr);
    Node* node = Node::create();
    scene->addChild(node);
    node->setPosition(40, 40);
    const Mat4 worldToLocal = node->getWorldToNodeTransform();

    struct Case {
        Vec2 screenPoint;
        bool hit;
    };
    // The node sits at (40, 40) and the rectangle is 20 x 20, so it covers 40 to 60 on both axes.
    // (41, 59) becomes (1, 19), inside; (30, 50) becomes (-10, 10) and (50, 61) becomes (10, 21),
    // both outside.
    for (const Case& c : {Case{{50, 50}, true}, Case{{41, 59}, true}, Case{{30, 50}, false},
                          Case{{50, 61}, false}}) {
        Vec3 hitPoint;
        EXPECT_EQ(Node::isScreenPointInRect(c.screenPoint, camera, worldToLocal, Rect(0, 0, 20, 20),
                                            &hitPoint),
                  c.hit)
            << c.screenPoint.x << "," << c.screenPoint.y;
        // The hit point is in node space and is filled in on a miss too, so callers must go by the
        // returned value and not by the point.
        EXPECT_NEAR(hitPoint.x, c.screenPoint.x - 40, 1e-3f);
        EXPECT_NEAR(hitPoint.y, c.screenPoint.y - 40, 1e-3f);
        EXPECT_NEAR(hitPoint.z, 0, 1e-3f);
    }
}

TEST_F(NodeTest, screen_point_hit_test_is_false_without_a_camera_or_area)
{
    // Without a camera there is no ray to follow, so the answer is false. The last argument is
    // optional and may be null.
    EXPECT_FALSE(Node::isScreenPointInRect(Vec2(1, 1), nullptr, Mat4::IDENTITY, Rect(0, 0, 10, 10),
                                           nullptr));
    Scene* scene = Scene::create();
    // Here the camera exists, but a rectangle of zero width can never be hit.
    EXPECT_FALSE(Node::isScreenPointInRect(Vec2(1, 1), scene->getDefaultCamera(), Mat4::IDENTITY,
                                           Rect(0, 0, 0, 10), nullptr));
}

// ---- Colour and opacity -----------------------------------------------------------------------

TEST_F(NodeTest, opacity_cascades_to_children_only_while_enabled)
{
    struct Case {
        bool cascade;
        std::uint8_t parentOpacity;
        std::uint8_t childOpacity;
        std::uint8_t expectedChild;
    };
    // The displayed value is parent x child / 255, without the fraction: 128 x 100 / 255 = 50.2
    // gives 50. With the cascade off, the child shows its own 100.
    const Case cases[] = {
        {true, 128, 255, 128},
        {true, 128, 100, 50},
        {true, 0, 255, 0},
        {false, 128, 100, 100},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(c.cascade);
        child->setOpacity(c.childOpacity);
        parent->setOpacity(c.parentOpacity);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChild);
        // The cascade changes only what is displayed; the child's own opacity must survive so that
        // it can be worked out again later.
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
    }
}

TEST_F(NodeTest, opacity_passes_through_a_chain_of_cascading_nodes_and_new_children)
{
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    top->addChild(middle);
    top->setCascadeOpacityEnabled(true);
    middle->setCascadeOpacityEnabled(true);
    top->setOpacity(128);
    middle->setOpacity(128);
    // Both opacities are already set, so no later setter call would pass them on; addChild()
    // itself has to. The values are 128 x 128 / 255 = 64 for middle and 255 x 64 / 255 = 64 for
    // leaf.
    middle->addChild(leaf);  // a new child picks up the cascade
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);

    // Switching the cascade off resets the node as well as its children: middle goes back to its
    // own 128, although top still cascades, and leaf to its own 255.
    middle->setCascadeOpacityEnabled(false);
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, colour_cascades_per_channel_and_turning_it_off_resets_only_the_children)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setColor(Color3B(128, 255, 0));
    child->setColor(Color3B(255, 100, 255));
    // Switching it on applies at once to colours set earlier, channel by channel: 128 x 255 / 255
    // = 128, 255 x 100 / 255 = 100, and 0 x 255 / 255 = 0.
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 100, 0));
    EXPECT_EQ(child->getColor(), Color3B(255, 100, 255));

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(128, 255, 0));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 100, 255));
}

/// Counts how often its displayed colour or opacity is worked out again.
class RecolourCounter : public Node {
public:
    static RecolourCounter* create() { return engine::createAutoreleased<RecolourCounter>(); }
    int updates = 0;

protected:
    // Replaces the base version and only counts, so the displayed values checked on these nodes
    // have to be worked out before or outside this call.
    void updateColor() override { ++updates; }
};

TEST_F(NodeTest, a_new_branch_takes_the_cascade_down_to_its_leaves_and_leaves_its_siblings_alone)
{
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(128, 255, 0));
    parent->setOpacity(128);
    std::vector<RecolourCounter*> siblings;
    for (int i = 0; i < 3; ++i) {
        siblings.push_back(RecolourCounter::create());
        parent->addChild(siblings.back());
    }
    // Adding the siblings may already have triggered updates; from zero, only those caused by the
    // new branch are counted.
    for (RecolourCounter* sibling : siblings) sibling->updates = 0;

    Node* branch = Node::create();
    branch->setCascadeColorEnabled(true);
    branch->setCascadeOpacityEnabled(true);
    Node* leaf = Node::create();
    leaf->setColor(Color3B(255, 100, 255));
    // The leaf joins while the branch is still on its own, so it has no cascade from the parent
    // yet. Adding the branch later must pass colour and opacity through it to the leaf, two levels
    // down.
    branch->addChild(leaf);
    parent->addChild(branch);
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 100, 0));
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    // Adding one child costs its own branch, not the whole family's again.
    for (RecolourCounter* sibling : siblings) EXPECT_EQ(sibling->updates, 0);
    // Zero updates must not mean that the siblings missed the cascade: they took the parent's
    // colour when they were added.
    EXPECT_EQ(siblings.front()->getDisplayedColor(), Color3B(128, 255, 0));
}

TEST_F(NodeTest, camera_mask_applies_to_the_subtree_when_asked)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCameraMask(4, false);
    EXPECT_EQ(child->getCameraMask(), 1);
    // The child's mask goes from 1 to exactly 6, so it is replaced; merging the bits would give 7.
    parent->setCameraMask(6, true);
    EXPECT_EQ(child->getCameraMask(), 6);
}

TEST_F(NodeTest, user_object_is_retained_and_released)
{
    Node* node = Node::create();
    node->retain();
    Node* object = Node::create();
    object->retain();
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 3u);  // ours, the pool's, the node's
    // Setting null must release the old object, which leaves the test's reference and the pool's.
    // The releases below give back only the test's own; the pool's last until the fixture clears
    // it.
    node->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    node->release();
    object->release();
}

// ---- Services ---------------------------------------------------------------------------------

TEST_F(NodeTest, actions_and_updates_wait_until_the_node_runs_and_cleanup_removes_them)
{
    struct UpdateCounter : Node {
        void update(float) override { ++updates; }
        int updates = 0;
    };
    auto* node = createAutoreleased<UpdateCounter>();
    ActionManager* actions = Director::getInstance()->getActionManager();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    ASSERT_NE(actions, nullptr);
    // Both the action and the update are registered at once but paused, so the action can already
    // be found by its tag.
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)))->setTag(3);
    node->scheduleUpdate();
    EXPECT_NE(node->getActionByTag(3), nullptr);

    auto step = [&] {
        actions->update(0.5f);
        scheduler->update(0.5f);
    };
    // Two steps of 0.5 would complete the one-second move, so a position still at 0 shows that
    // neither step counted for the paused node.
    step();
    step();  // paused: the node is not running
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->updates, 0);

    node->onEnter();
    step();
    step();
    EXPECT_GT(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->updates, 2);

    // The node keeps running here, so the steps that follow would still move and update it if
    // cleanup left anything registered.
    node->cleanup();
    const float x = node->getPositionX();
    // An action started after the cleanup and stopped before its first step must not move the node
    // either.
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    node->stopAllActions();
    step();
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->updates, 2);
    node->onExit();
}

TEST_F(NodeTest, a_node_held_only_by_its_parent_may_remove_itself_from_its_own_update_or_action)
{
    // The parent's reference is the last one, so removing itself could destroy the node inside its
    // own method. The scheduler or the action manager has to hold on to it until the call returns.
    struct SelfRemover : Node {
        // With cleanup: unschedules the very update being run.
        void update(float) override { removeFromParent(); }
    };
    // The scheduler's frame steps the action manager first, then the per-frame updates.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (bool fromAction : {false, true}) {
        SCOPED_TRACE(fromAction ? "from its action" : "from its update");
        Node* parent = Node::create();
        parent->onEnter();
        // Made with new and not autoreleased, as a reference held by the pool would keep the node
        // alive and hide the problem. The count goes from 1 to 2 with addChild() and back to 1
        // with release().
        auto* child = new SelfRemover();
        parent->addChild(child);
        child->release();  // the parent holds the only reference now
        if (fromAction) {
            // CallFuncN hands over the node it runs on, so the callback captures nothing.
            child->runAction(CallFuncN::create([](Node* node) { node->removeFromParent(); }));
        } else {
            child->scheduleUpdate();
        }
        scheduler->update(0.1f);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        // The next frames find nothing of the removed node (ASan checks every access).
        scheduler->update(0.1f);
        parent->onExit();
    }
}
