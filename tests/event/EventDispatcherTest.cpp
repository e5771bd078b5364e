/*
 * Checks how events reach their listeners: in what order, in which node states, how touches are
 * claimed and swallowed, and what happens when listeners change things while an event is being
 * delivered. The fixture starts a real director with a running scene, because the order and
 * pausing of node-bound listeners depend on the scene. Its helpers build listeners that append a
 * label to one shared log, and a test compares that log with the expected sequence of calls.
 * Changes made during a dispatch are held back until the outermost dispatch ends, a rule that many
 * of the tests rest on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "event/EventAcceleration.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventKeyboard.h"
#include "event/EventListenerAcceleration.h"
#include "event/EventFocus.h"
#include "event/EventListenerCustom.h"
#include "event/EventListenerFocus.h"
#include "event/EventListenerKeyboard.h"
#include "event/EventListenerTouchAllAtOnce.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/EventTouch.h"
#include "event/Touch.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "scene/ProtectedNode.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"

using namespace engine;

namespace {

using EventDispatcherTestLog = std::vector<std::string>;

/// Reaches the director's scene switch, which normally runs inside a drawn frame.
struct EventDispatcherTestDirector : Director {
    static void enterPendingScene()
    {
        // The name is looked up through the derived struct, which gives access to a protected
        // member, yet the pointer's type is that of Director. It can therefore be called on the
        // real director, which is not an object of this struct.
        void (Director::*switchScene)() = &EventDispatcherTestDirector::setNextScene;
        (Director::getInstance()->*switchScene)();
    }
};

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The graphics context has to exist before the director and the scene are used.
        ASSERT_TRUE(test::ensureGLContext(64, 64));
        director = Director::getInstance();
        dispatcher = director->getEventDispatcher();
        dispatcher->setEnabled(true);
        scene = Scene::create();
        director->runWithScene(scene);
        // runWithScene leaves the scene pending. Without this switch the scene would not be
        // running, and listeners bound to its nodes would stay paused.
        EventDispatcherTestDirector::enterPendingScene();
        ASSERT_EQ(director->getRunningScene(), scene);
    }

    void TearDown() override
    {
        // Objects left in the pool are released while the director still exists. The second clear
        // takes care of whatever the director's destruction put there.
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The parent keeps the node alive, so the returned pointer may be used for as long as the node
    // stays attached.
    Node* addNode(Node* parent, int localZOrder)
    {
        Node* node = Node::create();
        parent->addChild(node, localZOrder);
        return node;
    }

    /// A custom listener for `eventName` that logs `label`.
    EventListenerCustom* custom(const std::string& eventName, const std::string& label)
    {
        // The label is copied into the callback, while the log is reached through the fixture,
        // which outlives the listeners it registers.
        return EventListenerCustom::create(eventName,
                                           [this, label](EventCustom*) { calls.push_back(label); });
    }

    /// A one-by-one listener that logs each phase as "label:phase" and claims when asked.
    EventListenerTouchOneByOne* oneByOne(const std::string& label, bool claims, bool swallows)
    {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, label, claims](Touch*, Event*) {
            calls.push_back(label + ":began");
            // The answer decides what follows: a listener that refuses the touch here gets neither
            // its moves nor its end.
            return claims;
        };
        listener->onTouchMoved = [this, label](Touch*, Event*) {
            calls.push_back(label + ":moved");
        };
        listener->onTouchEnded = [this, label](Touch*, Event*) {
            calls.push_back(label + ":ended");
        };
        listener->setSwallowTouches(swallows);
        return listener;
    }

    // The event lives just for this call. The touches belong to the caller, and a listener's claim
    // is tied to the address of the touch, so the phases of one press must pass the same object.
    void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches)
    {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher->dispatchEvent(&event);
    }

    // Sends one event per phase, all with the same touch, as a finger pressing, moving and lifting
    // would.
    void touchSequence(Touch* touch)
    {
        for (auto code : {EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED,
                          EventTouch::EventCode::ENDED})
            dispatchTouches(code, {touch});
    }

    Director* director = nullptr;
    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    EventDispatcherTestLog calls;
};

}  // namespace

// ---- Order ------------------------------------------------------------------------------------

TEST_F(EventDispatcherTest, fixed_negative_then_scene_graph_front_to_back_then_fixed_positive)
{
    Node* a = addNode(scene, 0);
    Node* c = addNode(a, -1);  // drawn behind its parent
    Node* b = addNode(scene, 1);
    Node* d = addNode(b, 0);
    d->setGlobalZOrder(5);  // in front of everything, wherever it hangs

    // Listeners are registered in a mixed order, so the expected sequence can't come from the
    // order of registration.
    dispatcher->addEventListenerWithFixedPriority(custom("order", "fixed 3"), 3);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("order", "c"), c);
    dispatcher->addEventListenerWithFixedPriority(custom("order", "fixed -1"), -1);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("order", "a"), a);
    // This shortcut registers at fixed priority 1, so its listener runs after the node-bound ones
    // and before the one at priority 3.
    dispatcher->addCustomEventListener("order",
                                       [this](EventCustom*) { calls.push_back("custom 1"); });
    dispatcher->addEventListenerWithSceneGraphPriority(custom("order", "d"), d);
    dispatcher->addEventListenerWithFixedPriority(custom("order", "fixed -5"), -5);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("order", "b"), b);

    dispatcher->dispatchCustomEvent("order");
    // With d set aside, the nodes are drawn in the order c, a, b, and d comes on top through its
    // global z. Events travel the other way, from front to back: d, b, a, c.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"fixed -5", "fixed -1", "d", "b", "a", "c", "custom 1",
                                             "fixed 3"}));

    // The change is made after the first dispatch has sorted the listeners, so the next dispatch
    // has to sort them again.
    b->setLocalZOrder(-10);  // b (and d inside it) now drawn first; d keeps its global z
    calls.clear();
    dispatcher->dispatchCustomEvent("order");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"fixed -5", "fixed -1", "d", "a", "c", "b", "custom 1",
                                             "fixed 3"}));
}

TEST_F(EventDispatcherTest, listeners_below_protected_children_rank_after_every_reached_node)
{
    auto* owner = ProtectedNode::create();
    // At local z 10 the owner is in front of the plain node, so by drawing order its protected
    // child would come first.
    scene->addChild(owner, 10);
    Node* hidden = Node::create();
    owner->addProtectedChild(hidden, 0);
    Node* plain = addNode(scene, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "protected"), hidden);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "plain"), plain);

    dispatcher->dispatchCustomEvent("e");
    // The ordering does not reach the protected child. Its listener is still called, but after
    // those of the nodes that were reached.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"plain", "protected"}));
}

// ---- Pausing ----------------------------------------------------------------------------------

TEST_F(EventDispatcherTest, scene_graph_listeners_follow_their_nodes_running_state)
{
    Node* node = Node::create();
    // Holds the node through the steps in which it has no parent.
    node->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "node"), node);
    // The steps build on each other: each change starts from the state the one before it left, so
    // their order matters.
    struct Step {
        const char* description;
        std::function<void()> change;
        bool called;
    };
    // Removal without cleanup silences the listener but keeps it registered, which is why it hears
    // events again once the node is back, with no new registration.
    const Step steps[] = {
        {"detached", [] {}, false},
        {"entered the scene", [&] { scene->addChild(node); }, true},
        {"paused", [&] { node->pause(); }, false},
        {"resumed", [&] { node->resume(); }, true},
        {"removed without cleanup", [&] { node->removeFromParentAndCleanup(false); }, false},
        {"back in the scene", [&] { scene->addChild(node); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        calls.clear();
        dispatcher->dispatchCustomEvent("e");
        EXPECT_EQ(calls.size(), step.called ? 1u : 0u) << step.description;
    }
    node->release();
}

TEST_F(EventDispatcherTest, a_listener_bound_anew_to_a_detached_node_waits_for_the_node)
{
    // A listener that heard events before (at a fixed priority, or bound to a running node)
    // is taken off and bound to a node outside the scene: it hears nothing until the node
    // enters.
    const std::function<void(EventListener*)> firstRegistrations[] = {
        [&](EventListener* listener) { dispatcher->addEventListenerWithFixedPriority(listener, 1); },
        [&](EventListener* listener) {
            dispatcher->addEventListenerWithSceneGraphPriority(listener, addNode(scene, 0));
        },
    };
    for (const auto& registerFirst : firstRegistrations) {
        auto* listener = oneByOne("moved", true, false);
        // Taking the listener off drops the dispatcher's reference, so the test keeps its own
        // until the listener has been registered again.
        listener->retain();
        registerFirst(listener);
        // No dispatch is running, so the listener is free to be registered again at once. What
        // must not survive is the unpaused state of its first registration.
        dispatcher->removeEventListener(listener);
        Node* detached = Node::create();
        dispatcher->addEventListenerWithSceneGraphPriority(listener, detached);
        listener->release();

        Touch touch;
        calls.clear();
        touchSequence(&touch);
        EXPECT_TRUE(calls.empty());
        // Entering the running scene resumes the listeners of the node, and the same touch is then
        // heard in full.
        scene->addChild(detached);
        touchSequence(&touch);
        EXPECT_EQ(calls, (EventDispatcherTestLog{"moved:began", "moved:moved", "moved:ended"}));
        // Removing the nodes takes their listeners with them, so the second round starts without
        // any.
        scene->removeAllChildren();
    }
}

// ---- Touches ----------------------------------------------------------------------------------

TEST_F(EventDispatcherTest, the_front_listener_claims_and_swallowing_hides_the_touch_from_the_back)
{
    struct Case {
        const char* description;
        bool frontClaims;
        bool frontSwallows;
        // The whole log for one press, in order, with both listeners writing to it.
        EventDispatcherTestLog expected;
    };
    // Swallowing takes effect only together with a claim: in the last case the flag is set, but
    // the front listener refuses the touch and the back one gets it. A listener that refused the
    // start hears neither the move nor the end.
    const Case cases[] = {
        {"claimed and swallowed", true, true, {"front:began", "front:moved", "front:ended"}},
        {"claimed, not swallowed",
         true,
         false,
         {"front:began", "back:began", "front:moved", "back:moved", "front:ended", "back:ended"}},
        {"not claimed", false, true, {"front:began", "back:began", "back:moved", "back:ended"}},
    };
    for (const Case& c : cases) {
        Node* back = addNode(scene, 0);
        Node* front = addNode(scene, 1);
        auto* frontListener = oneByOne("front", c.frontClaims, c.frontSwallows);
        dispatcher->addEventListenerWithSceneGraphPriority(frontListener, front);
        dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("back", true, false), back);

        Touch touch;
        calls.clear();
        touchSequence(&touch);
        EXPECT_EQ(calls, c.expected) << c.description;
        // The end of a touch also ends the claim on it.
        EXPECT_TRUE(frontListener->getClaimedTouches().empty()) << c.description;
        // Removing the nodes removes their listeners, so the next case sees just its own pair.
        scene->removeChild(back);
        scene->removeChild(front);
    }
}

TEST_F(EventDispatcherTest, all_at_once_listeners_get_only_the_touches_nobody_swallowed)
{
    // Shared by all cases, because the expected lists compare touches by address.
    Touch first, second;
    struct Case {
        const char* description;
        bool withOneByOne;
        std::vector<Touch*> swallowed;
        // An empty outer list means that the callback is not called at all, as opposed to being
        // called with no touches.
        std::vector<std::vector<Touch*>> expected;  // one entry per all-at-once call
    };
    const Case cases[] = {
        {"no one-by-one listener", false, {}, {{&first, &second}}},
        {"one swallowed", true, {&first}, {{&second}}},
        {"all swallowed", true, {&first, &second}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Touch*>> received;
        auto* all = EventListenerTouchAllAtOnce::create();
        all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
            received.push_back(touches);
        };
        // The all-at-once listener has the higher number, 1 against -1, but touches go through the
        // one-by-one listeners first in any case, since these decide what is left over.
        dispatcher->addEventListenerWithFixedPriority(all, 1);
        EventListenerTouchOneByOne* single = nullptr;
        if (c.withOneByOne) {
            single = EventListenerTouchOneByOne::create();
            // Copied into the callback, so the listener does not depend on the table.
            const std::vector<Touch*> claim = c.swallowed;
            single->onTouchBegan = [claim](Touch* touch, Event*) {
                // Claims exactly the touches listed in the case; as the listener swallows, these
                // are the ones that disappear from the second walk.
                return std::find(claim.begin(), claim.end(), touch) != claim.end();
            };
            single->setSwallowTouches(true);
            dispatcher->addEventListenerWithFixedPriority(single, -1);
        }
        dispatchTouches(EventTouch::EventCode::BEGAN, {&first, &second});
        EXPECT_EQ(received, c.expected) << c.description;
        dispatcher->removeEventListener(all);
        // May be null when the case has no such listener; removing null does nothing.
        dispatcher->removeEventListener(single);
    }
}

TEST_F(EventDispatcherTest, touches_reach_only_nodes_seen_by_a_camera)
{
    Node* seen = addNode(scene, 0);
    // Lies in front of the other node, so by order alone it would be offered the touch first.
    Node* unseen = addNode(scene, 1);
    unseen->setCameraMask(2);  // the default camera's flag is 1
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("seen", true, false), seen);
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("unseen", true, false), unseen);
    Touch touch;
    dispatchTouches(EventTouch::EventCode::BEGAN, {&touch});
    EXPECT_EQ(calls, (EventDispatcherTestLog{"seen:began"}));
}

TEST_F(EventDispatcherTest, touches_visit_cameras_from_the_front_most_one)
{
    Camera* front = Camera::create();
    front->setCameraFlag(CameraFlag::USER1);
    // Depth outranks the drawing order of the nodes: the touch goes to the nodes of the front
    // camera first, even though the other node has the higher z.
    front->setDepth(1);  // rendered after the default camera, so offered touches first
    scene->addChild(front);
    Node* nearDefault = addNode(scene, 5);  // in front in drawing order, default camera only
    Node* nearUser = addNode(scene, 0);
    nearUser->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    // Both listeners refuse the touch, so neither can keep it from the other and the log shows the
    // plain order of offers.
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("default", false, false),
                                                       nearDefault);
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("user", false, false), nearUser);

    Touch touch;
    dispatchTouches(EventTouch::EventCode::BEGAN, {&touch});
    EXPECT_EQ(calls, (EventDispatcherTestLog{"user:began", "default:began"}));
    // The walk sets a visiting camera while it tests the nodes and must clear it again, or later
    // code would act on a camera that is no longer being visited.
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

    // An invisible camera offers no touches, so the node that only it sees drops out.
    front->setVisible(false);
    calls.clear();
    dispatchTouches(EventTouch::EventCode::BEGAN, {&touch});
    EXPECT_EQ(calls, (EventDispatcherTestLog{"default:began"}));
}

TEST_F(EventDispatcherTest, a_clone_keeps_the_swallow_flag_and_the_claimed_touches)
{
    auto* listener = oneByOne("l", true, true);
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    Touch first, second;
    dispatchTouches(EventTouch::EventCode::BEGAN, {&first, &second});
    // Without an end event the claims stay, in the order in which the touches began.
    ASSERT_EQ(listener->getClaimedTouches(), (std::vector<Touch*>{&first, &second}));

    EventListenerTouchOneByOne* copy = listener->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_EQ(copy->getClaimedTouches(), (std::vector<Touch*>{&first, &second}));
    // The copy takes over the callbacks, the flag and the claims but not the registration, so it
    // has to be added by itself before it hears events.
    EXPECT_FALSE(copy->isRegistered());
    calls.clear();
    // Called directly, without a dispatcher. The null event does no harm because this callback
    // ignores its arguments.
    copy->onTouchBegan(&first, nullptr);
    EXPECT_EQ(calls, (EventDispatcherTestLog{"l:began"}));
}

// ---- Changes during a dispatch ----------------------------------------------------------------

TEST_F(EventDispatcherTest, a_listener_removed_during_a_dispatch_is_skipped_and_released_afterwards)
{
    EventListenerCustom* later = custom("e", "later");
    // Keeps the listener alive past the dispatch, so that its count and state can still be read.
    later->retain();
    // Declared before it is created, because the callback captures the variable by reference and
    // reads it when it runs, by which time it is set.
    EventListenerCustom* remover = nullptr;
    remover = EventListenerCustom::create("e", [&](EventCustom*) {
        calls.push_back("remover");
        dispatcher->removeEventListener(later);
        dispatcher->removeEventListener(remover);
        dispatcher->removeEventListener(later);  // twice: still released only once
        // One reference is the test's and the other the dispatcher's. The removal only marks the
        // listener, because releasing it now could destroy an object the walk still has ahead of
        // it.
        EXPECT_EQ(later->getReferenceCount(), 2u) << "still held while the dispatch walks";
        // Listeners marked as removed no longer count, although they are still in the list.
        EXPECT_FALSE(dispatcher->hasEventListener("e"));
    });
    dispatcher->addEventListenerWithFixedPriority(remover, 1);
    dispatcher->addEventListenerWithFixedPriority(later, 2);
    // Drops the pool's references, so the counts compared in the callback and below are just those
    // of the test and the dispatcher.
    PoolManager::getInstance()->getCurrentPool()->clear();

    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"remover"}));
    // The dispatcher has let go exactly once, in spite of the two removal calls; a second release
    // would have taken the test's reference as well.
    EXPECT_EQ(later->getReferenceCount(), 1u);
    EXPECT_FALSE(later->isRegistered());
    EXPECT_FALSE(dispatcher->hasEventListener("e"));
    later->release();
}

TEST_F(EventDispatcherTest, a_touch_walk_survives_a_removal_that_meets_an_emptied_list)
{
    // Leave the all-at-once list empty but present: its only listener is removed while
    // another event is dispatched, and the removal is applied when that dispatch ends.
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { calls.push_back("all"); };
    dispatcher->addEventListenerWithFixedPriority(all, 2);
    dispatcher->addCustomEventListener(
        "prepare", [this, all](EventCustom*) { dispatcher->removeEventListener(all); });
    // The listener is taken out when this dispatch ends, which sets up the empty list that the
    // touch walk below has to cope with.
    dispatcher->dispatchCustomEvent("prepare");

    // A touch walk holds both touch lists from its start; a removal made by a one-by-one
    // callback scans the whole listener map (the listener is unknown) and meets the empty
    // all-at-once list.
    EventListenerCustom* stranger = custom("other", "stranger");
    auto* single = EventListenerTouchOneByOne::create();
    // Refuses the touch, so it stays available for the all-at-once walk that comes after the
    // removal.
    single->onTouchBegan = [this, stranger](Touch*, Event*) {
        calls.push_back("single");
        dispatcher->removeEventListener(stranger);
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(single, -2);
    Touch touch;
    dispatchTouches(EventTouch::EventCode::BEGAN, {&touch});
    EXPECT_EQ(calls, (EventDispatcherTestLog{"single"}));
    // A list without listeners must not count as having any, whether or not it is still stored.
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerTouchAllAtOnce::LISTENER_ID));
}

TEST_F(EventDispatcherTest, removing_every_listener_of_an_id_during_its_dispatch_skips_the_rest)
{
    dispatcher->addEventListenerWithFixedPriority(custom("gone", "negative"), -1);
    // Runs second, at priority 1, and removes the listener that already ran, itself, and the one
    // at priority 2 that is still to come.
    dispatcher->addCustomEventListener("gone", [this](EventCustom*) {
        calls.push_back("positive");
        dispatcher->removeCustomEventListeners("gone");
    });
    dispatcher->addEventListenerWithFixedPriority(custom("gone", "last"), 2);
    dispatcher->dispatchCustomEvent("gone");
    // The second event finds no listener left, so the log holds just the two calls of the first
    // one.
    dispatcher->dispatchCustomEvent("gone");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"negative", "positive"}));
}

TEST_F(EventDispatcherTest, listeners_of_another_name_removed_during_a_dispatch_are_released_when_it_ends)
{
    const struct {
        const char* name;
        void (*remove)(EventDispatcher*);
    } cases[] = {
        {"by their name", [](EventDispatcher* d) { d->removeCustomEventListeners("other"); }},
        {"with every listener", [](EventDispatcher* d) { d->removeAllEventListeners(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        EventListenerCustom* other = custom("other", "other");
        // The test's own reference, needed to register the same listener again after it has been
        // removed.
        other->retain();
        dispatcher->addEventListenerWithFixedPriority(other, 1);
        dispatcher->addCustomEventListener("closing", [&](EventCustom*) { c.remove(dispatcher); });
        // Leaves two references to the listener, the test's and the dispatcher's, so a count of 1
        // after the dispatch proves the release.
        PoolManager::getInstance()->getCurrentPool()->clear();

        dispatcher->dispatchCustomEvent("closing");
        EXPECT_EQ(other->getReferenceCount(), 1u) << "the dispatcher let go of it";

        // Registered again, it hears each event once.
        dispatcher->addEventListenerWithFixedPriority(other, 1);
        dispatcher->dispatchCustomEvent("other");
        // A leftover entry from the first registration would show here as a second call.
        EXPECT_EQ(calls, (EventDispatcherTestLog{"other"}));
        // Also removes the "closing" listener, whose callback refers to the loop variable and must
        // not outlive this round.
        dispatcher->removeAllEventListeners();
        other->release();
    }
}

TEST_F(EventDispatcherTest, a_listener_added_during_a_dispatch_waits_for_the_next_event)
{
    bool added = false;
    dispatcher->addCustomEventListener("e", [&](EventCustom*) {
        calls.push_back("first");
        // Without the flag, each further dispatch would add two more listeners.
        if (added) return;
        added = true;
        // Priority 5 lies behind the running listener, so a walk that picked up new entries would
        // reach it in this same dispatch.
        dispatcher->addEventListenerWithFixedPriority(custom("e", "added"), 5);
        Node* node = addNode(scene, 0);
        dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "added on node"), node);
        EXPECT_TRUE(dispatcher->hasEventListener("e"));
    });
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"first"}));
    calls.clear();
    dispatcher->dispatchCustomEvent("e");
    // In the next dispatch the new listeners take their usual places: the node-bound one first,
    // then priority 1, then priority 5.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"added on node", "first", "added"}));
}

TEST_F(EventDispatcherTest, a_nested_dispatch_leaves_changes_to_the_outermost_one)
{
    EventListenerCustom* victim = custom("outer", "victim");
    dispatcher->addEventListenerWithFixedPriority(custom("inner", "inner"), 1);
    // Removes a listener of the event that is still being delivered further out.
    dispatcher->addCustomEventListener(
        "inner", [&](EventCustom*) { dispatcher->removeEventListener(victim); });
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("outer",
                                    [&](EventCustom*) {
                                        calls.push_back("outer");
                                        // When this inner dispatch ends, the outer walk is still
                                        // running, so the removed listener may be marked but not
                                        // yet taken out of the list.
                                        dispatcher->dispatchCustomEvent("inner");
                                        dispatcher->addEventListenerWithFixedPriority(
                                            custom("inner", "late"), 9);
                                        // The listener added just before has to wait for the
                                        // outermost dispatch, so this second inner event still
                                        // does not reach it.
                                        dispatcher->dispatchCustomEvent("inner");
                                    }),
        1);
    dispatcher->addEventListenerWithFixedPriority(victim, 2);

    dispatcher->dispatchCustomEvent("outer");
    // "victim" is missing: it was marked before the outer walk came to it at priority 2.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"outer", "inner", "inner"}));
    calls.clear();
    dispatcher->dispatchCustomEvent("inner");
    // Once the outer dispatch is over, the waiting listener has been added and takes its turn at
    // priority 9.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"inner", "late"}));
}

TEST_F(EventDispatcherTest, a_nested_dispatch_of_the_same_event_keeps_the_outer_walk_intact)
{
    // The first listener removes itself and dispatches the same event again: the nested
    // dispatch must not sweep the list the outer one walks, or the outer walk skips "b".
    bool nested = false;
    EventListenerCustom* first = nullptr;
    first = EventListenerCustom::create("e", [&](EventCustom*) {
        calls.push_back("a");
        // Ends the recursion if the listener were reached again by the dispatch it starts itself.
        if (nested) return;
        nested = true;
        // Done before the nested dispatch, so the nested walk meets a marked entry at the very
        // place where the outer walk stands.
        dispatcher->removeEventListener(first);
        dispatcher->dispatchCustomEvent("e");
    });
    dispatcher->addEventListenerWithFixedPriority(first, 1);
    dispatcher->addEventListenerWithFixedPriority(custom("e", "b"), 2);
    dispatcher->addEventListenerWithFixedPriority(custom("e", "c"), 3);
    dispatcher->dispatchCustomEvent("e");
    // First comes a, then b and c from the nested walk, then b and c from the outer one, which
    // goes on where it was interrupted.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"a", "b", "c", "b", "c"}));
}

TEST_F(EventDispatcherTest, z_order_changed_inside_a_listener_that_dispatches_again_is_applied_afterwards)
{
    Node* back = addNode(scene, 0);
    Node* front = addNode(scene, 1);
    bool nested = false;
    dispatcher->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("e",
                                    [&](EventCustom*) {
                                        calls.push_back("front");
                                        if (nested) return;
                                        nested = true;
                                        // Puts the other node in front while the outer walk is at
                                        // its first entry. Sorting now would move the running
                                        // listener behind that entry, and the outer walk would
                                        // call it again and miss the other.
                                        back->setLocalZOrder(2);
                                        dispatcher->dispatchCustomEvent("e");
                                    }),
        front);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "back"), back);
    dispatcher->dispatchCustomEvent("e");
    // Each listener runs once per walk: the nested walk keeps the outer walk's order.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"front", "front", "back", "back"}));
    calls.clear();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"back", "front"})) << "sorted by the next dispatch";
}

TEST_F(EventDispatcherTest, a_node_moved_in_front_is_sorted_by_the_resume_of_its_listeners)
{
    // Re-parenting changes the order without any z-order change: only the resume at
    // onEnter marks it.
    Node* backParent = addNode(scene, 0);
    Node* frontParent = addNode(scene, 1);
    Node* mover = addNode(backParent, 0);
    Node* stayer = addNode(frontParent, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "mover"), mover);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "stayer"), stayer);
    dispatcher->dispatchCustomEvent("e");
    // The parents decide: both moving nodes have z 0, but the one under the front parent is drawn
    // later and so hears the event first.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"stayer", "mover"}));

    // Removing the node drops its parent's reference, so the test holds one until the new parent
    // has taken over.
    mover->retain();
    // No cleanup is asked for, since cleanup would take the listeners away together with the
    // node's other activity.
    backParent->removeChild(mover, false);
    // In its new parent the node has z 1 against 0, so it is now in front. The listener order from
    // the first dispatch is out of date, although setLocalZOrder was never called.
    frontParent->addChild(mover, 1);
    mover->release();
    calls.clear();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"mover", "stayer"}));
}

TEST_F(EventDispatcherTest, a_one_by_one_listener_removed_during_the_walk_is_not_offered_the_touch)
{
    Node* back = addNode(scene, 0);
    Node* front = addNode(scene, 1);
    auto* backListener = oneByOne("back", true, false);
    auto* frontListener = oneByOne("front", true, false);
    // Replaces the callback that the helper installed. It claims the touch without swallowing it,
    // so the back listener would normally be offered the touch next.
    frontListener->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("front:began");
        dispatcher->removeEventListener(backListener);
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(frontListener, front);
    dispatcher->addEventListenerWithSceneGraphPriority(backListener, back);
    Touch touch;
    dispatchTouches(EventTouch::EventCode::BEGAN, {&touch});
    // The removed listener lies further along the same walk and must be passed over, even though
    // it is still held until the walk ends.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"front:began"}));
}

TEST_F(EventDispatcherTest, stopping_a_touch_event_ends_its_whole_dispatch)
{
    Node* back = addNode(scene, 0);
    Node* front = addNode(scene, 1);
    auto* frontListener = oneByOne("front", true, false);
    // Stopping the event is stronger than swallowing: it ends the delivery of this event for all
    // touches, and not just for the one claimed.
    frontListener->onTouchBegan = [&](Touch*, Event* event) {
        calls.push_back("front:began");
        event->stopPropagation();
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(frontListener, front);
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("back", true, false), back);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { calls.push_back("all"); };
    dispatcher->addEventListenerWithFixedPriority(all, 1);
    Touch first;
    Touch second;
    // The second touch shows the difference. If just the first touch were stopped, the front
    // listener would log a second start for the other one.
    dispatchTouches(EventTouch::EventCode::BEGAN, {&first, &second});
    EXPECT_EQ(calls, (EventDispatcherTestLog{"front:began"})) << "no later listener, touch or all-at-once walk";
}

TEST_F(EventDispatcherTest, stopping_an_event_ends_the_dispatch_but_applies_pending_changes)
{
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("e",
                                    [&](EventCustom* event) {
                                        calls.push_back("stopper");
                                        event->stopPropagation();
                                        // Added after the stop, so the walk has already been told
                                        // to end when this change is queued. The queue must be
                                        // worked off on this way out as well.
                                        dispatcher->addEventListenerWithFixedPriority(
                                            custom("e", "added"), 9);
                                    }),
        1);
    dispatcher->addEventListenerWithFixedPriority(custom("e", "after"), 2);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"stopper"}));
    // The listener at priority 2 was passed by but is still registered, so an event that was
    // stopped once does not cost a listener its place.
    EXPECT_TRUE(dispatcher->hasEventListener("e"));

    // A new event starts unstopped; the flag belongs to the event object and not to its name.
    EventCustom event("e");
    EXPECT_FALSE(event.isStopped());
}

TEST_F(EventDispatcherTest, an_event_stopped_once_reaches_every_listener_when_dispatched_again)
{
    // The director and an animation send the same event object frame after frame.
    EventCustom reused("reused");
    const struct {
        const char* name;
        std::string eventName;
        // Sends the event once; the loop calls it twice to see whether the stop carries over.
        std::function<void()> raise;
    } cases[] = {
        {"projection changed", Director::EVENT_PROJECTION_CHANGED,
         [&] { director->setProjection(director->getProjection()); }},
        {"an event the sender keeps", "reused", [&] { dispatcher->dispatchEvent(&reused); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        bool stopped = false;
        dispatcher->addEventListenerWithFixedPriority(
            EventListenerCustom::create(c.eventName,
                                        [&](EventCustom* event) {
                                            calls.push_back("stopper");
                                            // Stops just the first delivery, so the second shows
                                            // whether the flag was cleared in between.
                                            if (stopped) return;
                                            stopped = true;
                                            event->stopPropagation();
                                        }),
            -1);
        dispatcher->addEventListenerWithFixedPriority(custom(c.eventName, "after"), 2);
        c.raise();
        c.raise();
        // The first delivery ends after the stopper and the second goes through to the end, which
        // gives three calls in all.
        EXPECT_EQ(calls, (EventDispatcherTestLog{"stopper", "stopper", "after"}));
    }
}

TEST_F(EventDispatcherTest, destroying_a_node_removes_its_listeners_even_those_not_yet_added)
{
    Node* doomed = addNode(scene, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "registered"), doomed);
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create(
            "e",
            [&](EventCustom*) {
                // Keeps the second dispatch from touching the node after it has been destroyed.
                if (!doomed) return;
                // Binds a listener to the node while the event is being delivered, so it is still
                // waiting to be added when the node dies.
                dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "pending"), doomed);
                // Takes the pool's reference to the node away, which leaves the scene with the
                // last one.
                PoolManager::getInstance()->getCurrentPool()->clear();
                doomed->removeFromParent();  // the last reference: the node is destroyed here
                doomed = nullptr;
            }),
        -1);
    dispatcher->dispatchCustomEvent("e");
    calls.clear();
    dispatcher->dispatchCustomEvent("e");
    // Neither the listener that was registered nor the one still waiting may survive, as both
    // would refer to a node that no longer exists.
    EXPECT_TRUE(calls.empty());
}

// ---- Registration rules -----------------------------------------------------------------------

TEST_F(EventDispatcherTest, unusable_registrations_are_ignored)
{
    // A listener without a callback can't do anything with an event, so it is not registered.
    auto* silent = EventListenerCustom::create("e", nullptr);
    dispatcher->addEventListenerWithFixedPriority(silent, 1);
    EXPECT_FALSE(silent->isRegistered());

    auto* zero = custom("e", "zero");
    // Priority 0 belongs to the listeners bound to nodes and can't be given as a fixed one.
    dispatcher->addEventListenerWithFixedPriority(zero, 0);
    EXPECT_FALSE(zero->isRegistered());

    auto* twice = custom("e", "twice");
    dispatcher->addEventListenerWithFixedPriority(twice, 1);
    // The second registration of the same listener is ignored, so one event reaches it once and
    // not once for each attempt.
    dispatcher->addEventListenerWithFixedPriority(twice, 2);
    dispatcher->removeEventListener(nullptr);
    // Removing null or a listener that was never registered changes nothing.
    dispatcher->removeEventListener(custom("e", "unknown"));
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"twice"}));
}

TEST_F(EventDispatcherTest, a_disabled_dispatcher_delivers_nothing)
{
    dispatcher->addEventListenerWithFixedPriority(custom("e", "listener"), 1);
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_TRUE(calls.empty());
    // The registration outlasts the time in which the dispatcher is off; an event sent meanwhile
    // is lost and not delivered later.
    dispatcher->setEnabled(true);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventDispatcherTest, removing_everything_spares_the_internal_ids)
{
    // This name is one the dispatcher treats as internal, so its listeners stay when all the
    // others are removed.
    dispatcher->addEventListenerWithFixedPriority(custom("event_come_to_background", "internal"),
                                                  1);
    Node* node = addNode(scene, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("game", "game"), node);
    dispatcher->removeAllEventListeners();
    dispatcher->dispatchCustomEvent("game");
    dispatcher->dispatchCustomEvent("event_come_to_background");
    // The second dispatch is still heard, the first is not, although both listeners were
    // registered in the ordinary way.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"internal"}));
}

TEST_F(EventDispatcherTest, removal_by_target_can_cover_a_subtree)
{
    Node* parent = addNode(scene, 0);
    Node* child = addNode(parent, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "parent"), parent);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "child"), child);
    // By default only the listeners bound to this very node go; those of its children stay.
    dispatcher->removeEventListenersForTarget(parent);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"child"}));
    // Registered again so that the removal over the subtree has listeners on both levels to find.
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "parent"), parent);
    dispatcher->removeEventListenersForTarget(parent, true);
    EXPECT_FALSE(dispatcher->hasEventListener("e"));
}

// ---- Event kinds ------------------------------------------------------------------------------

TEST_F(EventDispatcherTest, custom_events_reach_listeners_of_their_name_with_the_user_data)
{
    int payload = 42;
    std::vector<void*> received;
    auto* listener = EventListenerCustom::create("onLifesChanged", [&](EventCustom* event) {
        EXPECT_EQ(event->getEventName(), "onLifesChanged");
        // A listener with a fixed priority belongs to no node, so the event names no current
        // target.
        EXPECT_EQ(event->getCurrentTarget(), nullptr);
        received.push_back(event->getUserData());
    });
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // The clone carries the same callback with the same captured references. Both write to one
    // list, which is why a single event adds the payload twice.
    dispatcher->addEventListenerWithFixedPriority(listener->clone(), 2);

    dispatcher->dispatchCustomEvent("onLifesChanged", &payload);
    // An event of another name must reach neither of the two.
    dispatcher->dispatchCustomEvent("onCurrencyBalanceChanged", &payload);
    EXPECT_EQ(received, (std::vector<void*>{&payload, &payload}));

    dispatcher->removeCustomEventListeners("onLifesChanged");
    dispatcher->dispatchCustomEvent("onLifesChanged");
    // Still the two entries from before, so the clone has been removed by name as well.
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(EventDispatcherTest, scene_graph_listeners_see_their_node_as_current_target)
{
    Node* node = addNode(scene, 0);
    // Starts as null, so the final comparison also shows that the callback ran.
    Node* target = nullptr;
    dispatcher->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create(
            "e", [&](EventCustom* event) { target = event->getCurrentTarget(); }),
        node);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(target, node);
}

TEST_F(EventDispatcherTest, keyboard_events_reach_only_the_matching_callback)
{
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event*) {
        calls.push_back("pressed " + std::to_string(key));
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    EventKeyboard released(7, false);
    // A release arrives while just the callback for presses is set; the missing callback has to be
    // passed over.
    dispatcher->dispatchEvent(&released);
    EXPECT_TRUE(calls.empty());

    // Set after the registration and still used, since the callback is read when an event arrives.
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
        calls.push_back("released " + std::to_string(key));
    };
    EventKeyboard pressed(8, true);
    dispatcher->dispatchEvent(&released);
    dispatcher->dispatchEvent(&pressed);
    EXPECT_EQ(calls, (EventDispatcherTestLog{"released 7", "pressed 8"}));
}

TEST_F(EventDispatcherTest, an_acceleration_listener_without_a_callback_is_skipped)
{
    Acceleration sample;
    // A value that binary floating point holds exactly, so it can be compared without a tolerance.
    sample.y = -0.25;
    EventAcceleration event(sample);
    // Placed ahead of the working listener, so that a failure on the missing callback would also
    // keep the sample from the second one.
    dispatcher->addEventListenerWithFixedPriority(EventListenerAcceleration::create(nullptr), 1);
    double seen = 0;
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](Acceleration* a, Event*) { seen = a->y; }), 2);
    EXPECT_NO_THROW(dispatcher->dispatchEvent(&event));
    EXPECT_EQ(seen, -0.25);
}

TEST_F(EventDispatcherTest, a_listener_callback_that_replaces_itself_still_uses_what_it_captured)
{
    // A message long enough to live on the heap with the callback that captures it.
    const std::string message = "the board is ready for the next swap, player";
    // Registers `listener` with its callback `member` set to one that clears itself, then
    // records the message.
    auto armOnce = [&](auto* listener, auto member) {
        // The parameter pack takes whatever arguments the callback in question has, so one lambda
        // serves all these listener kinds.
        listener->*member = [this, listener, member, message](auto&&...) {
            // Destroys the stored callback while it is running. The message is read after this, so
            // the call must be made on something that keeps the captures alive, such as a copy.
            listener->*member = nullptr;
            calls.push_back(message);
        };
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    };
    Touch touch;
    // Runs one full press. As the loop below raises twice, a case that uses it sees two presses.
    const auto touchTwice = [&] { touchSequence(&touch); };
    const struct {
        const char* name;
        std::function<void()> arm;
        std::function<void()> raise;
    } cases[] = {
        {"touch began",
         [&] {
             auto* listener = EventListenerTouchOneByOne::create();
             // Written out because this callback has to return a value, and it installs a
             // replacement instead of clearing itself.
             listener->onTouchBegan = [this, listener, message](Touch*, Event*) {
                 listener->onTouchBegan = [](Touch*, Event*) { return false; };
                 calls.push_back(message);
                 return false;
             };
             dispatcher->addEventListenerWithFixedPriority(listener, 1);
         },
         touchTwice},
        {"touch ended",
         [&] {
             auto* listener = EventListenerTouchOneByOne::create();
             // The touch must be claimed, or its end would not be delivered to the callback under
             // test.
             listener->onTouchBegan = [](Touch*, Event*) { return true; };
             armOnce(listener, &EventListenerTouchOneByOne::onTouchEnded);
         },
         touchTwice},
        {"touches ended all at once",
         [&] { armOnce(EventListenerTouchAllAtOnce::create(), &EventListenerTouchAllAtOnce::onTouchesEnded); },
         touchTwice},
        {"key released",
         [&] { armOnce(EventListenerKeyboard::create(), &EventListenerKeyboard::onKeyReleased); },
         [&] {
             EventKeyboard released(7, false);
             dispatcher->dispatchEvent(&released);
         }},
        {"acceleration",
         [&] { armOnce(EventListenerAcceleration::create(nullptr), &EventListenerAcceleration::onAccelerationEvent); },
         [&] {
             EventAcceleration event{Acceleration()};
             dispatcher->dispatchEvent(&event);
         }},
        {"focus changed",
         [&] { armOnce(EventListenerFocus::create(), &EventListenerFocus::onFocusChanged); },
         [&] {
             EventFocus event(nullptr, nullptr);
             dispatcher->dispatchEvent(&event);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the listener of the case before, which would otherwise hear this case's events
        // too.
        dispatcher->removeAllEventListeners();
        calls.clear();
        c.arm();
        c.raise();
        c.raise();
        // The second event finds the callback cleared or replaced, so the message appears once.
        EXPECT_EQ(calls, EventDispatcherTestLog{message}) << "once, then disarmed";
    }
}

TEST_F(EventDispatcherTest, a_node_given_another_dispatcher_leaves_its_listeners_behind)
{
    Node* node = addNode(scene, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "node"), node);
    // Created with new, so the test owns a reference and has to release it.
    auto* other = new EventDispatcher();
    node->setEventDispatcher(other);
    EXPECT_EQ(node->getEventDispatcher(), other);
    // Listeners are not carried over to the new dispatcher. The old one drops them, since it would
    // no longer be told when the node pauses, moves or dies.
    EXPECT_FALSE(dispatcher->hasEventListener("e"));
    // Given back before the test lets go of the other dispatcher, so the node ends the test tied
    // to the director's own.
    node->setEventDispatcher(dispatcher);
    other->release();
}


TEST_F(EventDispatcherTest, a_custom_name_of_another_kind_reaches_only_its_own_kind)
{
    // Each kind's listener logs its kind; a custom listener named after every kind's id logs
    // the name of the custom event it got.
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [this](EventKeyboard::KeyCode, Event*) { calls.push_back("key"); };
    dispatcher->addEventListenerWithFixedPriority(keyboard, 1);
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([this](Acceleration*, Event*) {
            calls.push_back("acceleration");
        }),
        1);
    auto* focus = EventListenerFocus::create();
    focus->onFocusChanged = [this](ui::Widget*, ui::Widget*) { calls.push_back("focus"); };
    dispatcher->addEventListenerWithFixedPriority(focus, 1);
    dispatcher->addEventListenerWithFixedPriority(oneByOne("one", true, false), 1);
    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    allAtOnce->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) {
        calls.push_back("all");
    };
    dispatcher->addEventListenerWithFixedPriority(allAtOnce, 1);

    // These ids are what the dispatcher sorts its listeners by, and a custom listener uses its
    // event name in the same role. A custom event named like one of them is therefore a real
    // clash.
    const std::vector<std::string> ids = {
        EventListenerKeyboard::LISTENER_ID, EventListenerAcceleration::LISTENER_ID,
        EventListenerFocus::LISTENER_ID, EventListenerTouchOneByOne::LISTENER_ID,
        EventListenerTouchAllAtOnce::LISTENER_ID};
    for (const std::string& id : ids) {
        // At priority 2, behind the listeners of the kind itself, so a call that came through by
        // mistake would show up between the expected entries.
        dispatcher->addEventListenerWithFixedPriority(
            EventListenerCustom::create(
                id, [this](EventCustom* event) { calls.push_back(event->getEventName()); }),
            2);
    }

    EventKeyboard key(8, true);
    EventAcceleration acceleration(Acceleration{});
    EventFocus focusChange(nullptr, nullptr);
    Touch touch;
    dispatcher->dispatchEvent(&key);
    dispatcher->dispatchEvent(&acceleration);
    dispatcher->dispatchEvent(&focusChange);
    dispatchTouches(EventTouch::EventCode::BEGAN, {&touch});
    // No id appears in the log, so none of the five built-in events was handed to a custom
    // listener, which would have treated it as an event of the wrong type.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"key", "acceleration", "focus", "one:began", "all"}));

    for (const std::string& id : ids) {
        calls.clear();
        dispatcher->dispatchCustomEvent(id);
        // In the other direction, the custom event passes by the listener of the kind and reaches
        // the custom one alone.
        EXPECT_EQ(calls, EventDispatcherTestLog{id});
    }
}

TEST_F(EventDispatcherTest, a_listener_moved_to_a_node_during_a_dispatch_ranks_by_that_node)
{
    // One listener of the front node first had a fixed priority: a listener of "move" takes it
    // off and binds it to the node, and one of "undo" does the same and takes it off again.
    Node* front = addNode(scene, 1);
    // At z -1 this node lies behind the front one at z 1.
    dispatcher->addEventListenerWithSceneGraphPriority(custom("e", "back"), addNode(scene, -1));
    EventListenerCustom* moving = custom("e", "moving");
    moving->retain();
    dispatcher->addEventListenerWithFixedPriority(moving, 5);
    // Measured and not written as a number, because the pool still holds a reference besides those
    // of the test and the dispatcher.
    const unsigned held = moving->getReferenceCount();
    // Both steps happen inside a dispatch, so the removal is still pending when the same listener
    // is added again. The dispatcher must not lose the new registration while it works off the old
    // one.
    auto rebind = [&](bool removeAgain) {
        dispatcher->removeEventListener(moving);
        dispatcher->addEventListenerWithSceneGraphPriority(moving, front);
        if (removeAgain) dispatcher->removeEventListener(moving);
    };
    dispatcher->addCustomEventListener("move", [&](EventCustom*) { rebind(false); });
    dispatcher->addCustomEventListener("undo", [&](EventCustom*) { rebind(true); });

    dispatcher->dispatchCustomEvent("move");
    dispatcher->dispatchCustomEvent("e");
    // The listener now ranks by its node, in front of the other; at its old priority of 5 it would
    // have come last.
    EXPECT_EQ(calls, (EventDispatcherTestLog{"moving", "back"}));
    // The old registration's reference is gone and the new one's has taken its place, so the count
    // is unchanged.
    EXPECT_EQ(moving->getReferenceCount(), held);

    // Moves the node behind the other. The listener must follow, which shows that it is tied to
    // the node and not just placed in front once.
    front->setLocalZOrder(-2);
    calls.clear();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (EventDispatcherTestLog{"back", "moving"}));

    // Removes the listener, adds it and removes it again within one dispatch; the last call has to
    // win.
    dispatcher->dispatchCustomEvent("undo");
    calls.clear();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, EventDispatcherTestLog{"back"});
    // Exactly one reference fewer. Releasing once for each removal would take too many, and
    // keeping the pending entry would take none.
    EXPECT_EQ(moving->getReferenceCount(), held - 1) << "the dispatcher let go of it";
    front->removeFromParent();
    moving->release();
}

TEST_F(EventDispatcherTest, a_touch_that_ended_unseen_is_no_longer_claimed_by_the_listener)
{
    // A button claims a press; its end does not reach the button. The same touch object (a
    // finger the platform gives the same touch again) then begins outside the button, which
    // refuses it: the button hears nothing of that second press.
    struct Case {
        const char* description;
        // Called with true just before the end is sent and with false right after it, so the
        // listener is in its normal state again for the second press.
        std::function<void(Node*, EventListener*, bool)> missEnd;  // true: miss, false: undo
    };
    // Shared by the last case, which sets it, and the stopper below, which acts on it.
    bool stopEnd = false;
    const Case cases[] = {
        {"its node paused", [](Node* node, EventListener*, bool miss) {
             if (miss)
                 node->pause();
             else
                 node->resume();
         }},
        {"it was disabled",
         [](Node*, EventListener* listener, bool miss) { listener->setEnabled(!miss); }},
        {"a listener before it stopped the end",
         [&](Node*, EventListener*, bool miss) { stopEnd = miss; }},
    };
    auto* stopper = oneByOne("stopper", true, false);
    // Stands ahead of the button at priority -1 and claims without swallowing, so the button still
    // gets the start of the touch.
    stopper->onTouchEnded = [&](Touch*, Event* event) {
        calls.push_back("stopper:ended");
        if (stopEnd) event->stopPropagation();
    };
    dispatcher->addEventListenerWithFixedPriority(stopper, -1);
    for (const Case& c : cases) {
        Node* node = addNode(scene, 0);
        // Plays the part of the hit test: the button accepts a start while this is true.
        bool inside = true;
        auto* button = oneByOne("button", true, true);
        button->onTouchBegan = [&](Touch*, Event*) { return inside; };
        dispatcher->addEventListenerWithSceneGraphPriority(button, node);

        Touch touch;
        dispatchTouches(EventTouch::EventCode::BEGAN, {&touch});
        c.missEnd(node, button, true);
        dispatchTouches(EventTouch::EventCode::ENDED, {&touch});
        c.missEnd(node, button, false);
        // The claim has to end with the touch, even if the listener was in no position to be told
        // about it.
        EXPECT_TRUE(button->getClaimedTouches().empty()) << c.description;

        inside = false;
        calls.clear();
        // The same object is used again, so a claim left over from the first press would match it,
        // and the button would get the move and the end of a press it refused.
        touchSequence(&touch);
        // The button would have logged its own move and end; only the stopper's entries may
        // appear.
        EXPECT_EQ(calls, (EventDispatcherTestLog{"stopper:began", "stopper:moved", "stopper:ended"}))
            << c.description;
        // Takes the button's listener with it before the variable that its callback refers to goes
        // out of scope.
        scene->removeChild(node);
    }
}
