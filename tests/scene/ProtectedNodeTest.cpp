/*
 * Checks how a node with a second, protected list of children treats that list: hidden from the
 * ordinary child calls, yet reached by enter, exit, drawing, colour, opacity and camera mask. The
 * fixture builds an owner for the test and shares one string log between it and the probes, so the
 * order of log entries is what gets compared. Nodes are autoreleased and held by raw pointer,
 * which works because the pool is cleared only in TearDown. Visits run with a null renderer, which
 * the draw overrides ignore.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "scene/Director.h"
#include "scene/ProtectedNode.h"
#include "support/GLTestContext.h"

using namespace engine;

namespace {

/// Records its draws and enter/exit calls.
class ProtectedNodeTestProbe : public Node {
public:
    // Probes have to come from here: log starts as null, and the draw, enter and exit overrides
    // dereference it unchecked.
    static ProtectedNodeTestProbe* make(std::vector<std::string>* log, const std::string& name)
    {
        auto* probe = createAutoreleased<ProtectedNodeTestProbe>();
        probe->log = log;
        probe->setName(name);
        return probe;
    }
    void draw(Renderer*, const Mat4&, std::uint32_t) override { log->push_back(getName()); }
    void onEnter() override
    {
        // Logged before the base call, so this entry precedes whatever Node::onEnter sets off.
        log->push_back(getName() + ":enter");
        Node::onEnter();
    }
    void onExit() override
    {
        log->push_back(getName() + ":exit");
        Node::onExit();
    }
    std::vector<std::string>* log = nullptr;
};

/// A protected node that draws itself as "self".
class ProtectedNodeTestOwner : public ProtectedNode {
public:
    void draw(Renderer*, const Mat4&, std::uint32_t) override { log->push_back("self"); }
    std::vector<std::string>* log = nullptr;
};

class ProtectedNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with owner
        // still null.
        ASSERT_TRUE(test::ensureGLContext(64, 64));
        owner = createAutoreleased<ProtectedNodeTestOwner>();
        owner->log = &log;
    }
    // The first clear drops the pool's hold on the test's nodes while the Director still exists;
    // the second empties whatever entered the pool during its destruction. Both run before the
    // fixture's log, which the nodes point to, is destroyed.
    void TearDown() override
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void visit() { owner->visit(nullptr, Mat4::IDENTITY, 0); }

    std::vector<std::string> log;
    ProtectedNodeTestOwner* owner = nullptr;
};

}  // namespace

TEST_F(ProtectedNodeTest, protected_children_are_hidden_from_the_ordinary_child_operations)
{
    Node* inner = Node::create();
    owner->addProtectedChild(inner, 0, 5);
    EXPECT_EQ(inner->getParent(), owner);
    EXPECT_EQ(owner->getChildrenCount(), 0u);
    EXPECT_EQ(owner->getChildByTag(5), nullptr);
    EXPECT_EQ(owner->getProtectedChildByTag(5), inner);

    // Gives removeAllChildren something to remove, so the protected child survives a removal that
    // really happened.
    owner->addChild(Node::create());
    owner->removeAllChildren();
    EXPECT_EQ(owner->getProtectedChildByTag(5), inner);

    owner->removeProtectedChild(Node::create());  // not one of them: nothing happens
    EXPECT_EQ(owner->getProtectedChildren().size(), 1u);
    owner->removeProtectedChildByTag(5);
    EXPECT_EQ(owner->getProtectedChildren().size(), 0u);
    EXPECT_EQ(inner->getParent(), nullptr);
}

TEST_F(ProtectedNodeTest, a_running_owner_enters_new_protected_children_and_exits_removed_ones)
{
    owner->onEnter();
    Node* inner = ProtectedNodeTestProbe::make(&log, "inner");
    owner->addProtectedChild(inner);
    EXPECT_TRUE(inner->isRunning());
    // The probe can still be read after its removal because the autorelease pool holds a
    // reference.
    owner->removeProtectedChild(inner, true);
    EXPECT_FALSE(inner->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"inner:enter", "inner:exit"}));
    owner->onExit();
}

TEST_F(ProtectedNodeTest, owner_life_cycle_reaches_protected_children)
{
    Node* inner = ProtectedNodeTestProbe::make(&log, "inner");
    owner->addProtectedChild(inner);
    owner->onEnter();
    owner->onExit();
    EXPECT_EQ(log, (std::vector<std::string>{"inner:enter", "inner:exit"}));
}

TEST_F(ProtectedNodeTest, a_protected_child_taken_away_by_an_earlier_ones_enter_stays_out)
{
    Node* first = ProtectedNodeTestProbe::make(&log, "first");
    Node* second = ProtectedNodeTestProbe::make(&log, "second");
    owner->addProtectedChild(first);
    owner->addProtectedChild(second);
    second->retain();  // kept for later, as a widget keeps a part it shows again
    // Runs while the owner is entering its protected children: first was added before second, so
    // second has not been reached yet. Walking a copy of the list without checking it again would
    // still enter second.
    first->setOnEnterCallback([this, second] { owner->removeProtectedChild(second, false); });

    owner->onEnter();

    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_FALSE(second->isRunning());
    // Counted rather than compared as a whole log, since first's own entry is in there too.
    EXPECT_EQ(std::count(log.begin(), log.end(), "second:enter"), 0);
    owner->onExit();
    second->release();
}

TEST_F(ProtectedNodeTest, protected_children_draw_inside_the_ordinary_ones_around_the_owner)
{
    struct Case {
        int ordinaryZ;
        int protectedZ;
        std::vector<std::string> expected;
    };
    // Negative z draws before the owner, positive z after it, and at equal z the protected child
    // lies nearer the owner. So -1/-1 gives ordinary, protected, self, while 1/1 gives self,
    // protected, ordinary.
    const Case cases[] = {
        {1, 1, {"self", "protected", "ordinary"}},
        {-1, -1, {"ordinary", "protected", "self"}},
        {-1, 1, {"ordinary", "self", "protected"}},
        {1, -1, {"protected", "self", "ordinary"}},
    };
    for (const Case& c : cases) {
        // A fresh owner for each case; otherwise the children of earlier cases would be drawn as
        // well.
        owner = createAutoreleased<ProtectedNodeTestOwner>();
        owner->log = &log;
        owner->addChild(ProtectedNodeTestProbe::make(&log, "ordinary"), c.ordinaryZ);
        owner->addProtectedChild(ProtectedNodeTestProbe::make(&log, "protected"), c.protectedZ);
        log.clear();
        visit();
        EXPECT_EQ(log, c.expected) << c.ordinaryZ << "/" << c.protectedZ;
    }
}

TEST_F(ProtectedNodeTest, changing_a_protected_childs_z_order_re_sorts_the_protected_list)
{
    Node* first = ProtectedNodeTestProbe::make(&log, "first");
    Node* second = ProtectedNodeTestProbe::make(&log, "second");
    owner->addProtectedChild(first, 1);
    owner->addProtectedChild(second, 2);
    // This visit draws with the list in its 1, 2 order, so the change below has to trigger a new
    // sort: 3 puts first behind second.
    visit();
    first->setLocalZOrder(3);
    log.clear();
    visit();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "second", "first"}));

    // The second route to a new order, through the owner instead of the child; -1 also moves first
    // ahead of "self".
    owner->reorderProtectedChild(first, -1);
    log.clear();
    visit();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "self", "second"}));
}

TEST_F(ProtectedNodeTest, an_invisible_owner_draws_nothing)
{
    owner->addChild(ProtectedNodeTestProbe::make(&log, "ordinary"));
    owner->addProtectedChild(ProtectedNodeTestProbe::make(&log, "protected"));
    owner->setVisible(false);
    visit();
    EXPECT_TRUE(log.empty());
}

TEST_F(ProtectedNodeTest, protected_children_follow_colour_and_opacity_even_without_cascading)
{
    Node* inner = Node::create();
    Node* ordinary = Node::create();
    owner->addProtectedChild(inner);
    owner->addChild(ordinary);

    // Cascading is still off here: the protected child takes 100 while the ordinary one stays at
    // 255.
    owner->setOpacity(100);
    owner->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(inner->getDisplayedOpacity(), 100);
    EXPECT_EQ(inner->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(ordinary->getDisplayedOpacity(), 255);

    owner->setCascadeOpacityEnabled(true);
    EXPECT_EQ(ordinary->getDisplayedOpacity(), 100);
    // Switching cascading off resets the protected child to 255 too, although the owner's own
    // opacity was not changed back.
    owner->setCascadeOpacityEnabled(false);
    EXPECT_EQ(ordinary->getDisplayedOpacity(), 255);
    EXPECT_EQ(inner->getDisplayedOpacity(), 255);
}

TEST_F(ProtectedNodeTest, camera_mask_reaches_protected_children)
{
    Node* inner = Node::create();
    owner->addProtectedChild(inner);
    owner->setCameraMask(8, true);
    EXPECT_EQ(inner->getCameraMask(), 8);
}
