/*
 * Exercises event listeners and the event objects they receive on their own, with no dispatcher
 * and no scene. The tests build listeners through the create() functions, set callbacks on them
 * and read back availability, type, id and state flags; events and touches are plain stack
 * objects. Where a callback has to run, a small helper reaches into the listener and calls it
 * directly. The tests never release what create() returns; the fixture clears the current
 * autorelease pool after each test instead, so a listener pointer must not be carried from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "event/EventAcceleration.h"
#include "event/EventCustom.h"
#include "event/EventKeyboard.h"
#include "event/EventListenerAcceleration.h"
#include "event/EventListenerCustom.h"
#include "event/EventListenerKeyboard.h"
#include "event/EventListenerTouchAllAtOnce.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/EventTouch.h"
#include "event/Touch.h"

using namespace engine;

namespace {

// Runs a listener's callback the way the dispatcher does.
struct EventListenerTestCallback : EventListener {
    static void invoke(EventListener* listener, Event* event)
    {
        // Naming the member through this derived struct is what C++ requires for a protected base
        // member. The result is still a pointer to a member of EventListener, so it can be applied
        // to any listener and not just to this struct.
        std::function<void(Event*)> EventListener::*callback = &EventListenerTestCallback::_onEvent;
        // Calling an empty std::function throws, so an unset callback is reported here first. The
        // assertion returns from invoke() alone; the calling test goes on.
        ASSERT_TRUE(listener->*callback);
        (listener->*callback)(event);
    }
};

class EventListenerTest : public ::testing::Test {
protected:
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

}  // namespace

// Availability depends on the kind. One by one needs onTouchBegan even when the other three
// callbacks are set, all at once and keyboard are satisfied by a single callback, and a custom
// listener needs its callback. Acceleration counts as available even when created with nullptr.
TEST_F(EventListenerTest, listeners_are_available_only_with_the_callbacks_they_need)
{
    auto noTouch = [](Touch*, Event*) {};
    auto noTouches = [](const std::vector<Touch*>&, Event*) {};
    auto noKey = [](EventKeyboard::KeyCode, Event*) {};
    struct Case {
        const char* description;
        // Returning the base pointer lets lambdas that create different listener classes share one
        // table. A listener is made when the loop reaches its case, not when the table is built.
        std::function<EventListener*()> make;
        bool available;
    };
    const std::vector<Case> cases = {
        {"one by one without began",
         [&] {
             auto* l = EventListenerTouchOneByOne::create();
             // Sets three of the four touch callbacks in one go and leaves onTouchBegan empty,
             // which is the single reason this case is unavailable.
             l->onTouchMoved = l->onTouchEnded = l->onTouchCancelled = noTouch;
             return l;
         },
         false},
        {"one by one with began",
         [] {
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchBegan = [](Touch*, Event*) { return true; };
             return l;
         },
         true},
        {"all at once without callbacks", [] { return EventListenerTouchAllAtOnce::create(); },
         false},
        {"all at once with only ended",
         [&] {
             auto* l = EventListenerTouchAllAtOnce::create();
             l->onTouchesEnded = noTouches;
             return l;
         },
         true},
        {"keyboard without callbacks", [] { return EventListenerKeyboard::create(); }, false},
        {"keyboard with released",
         [&] {
             auto* l = EventListenerKeyboard::create();
             l->onKeyReleased = noKey;
             return l;
         },
         true},
        {"acceleration without callback", [] { return EventListenerAcceleration::create(nullptr); },
         true},
        {"custom without callback", [] { return EventListenerCustom::create("x", nullptr); },
         false},
        {"custom with callback",
         [] { return EventListenerCustom::create("x", [](EventCustom*) {}); }, true},
    };
    for (const Case& c : cases) {
        EventListener* listener = c.make();
        // Must stop the test on null, since the checks below dereference the pointer.
        ASSERT_NE(listener, nullptr) << c.description;
        EXPECT_EQ(listener->checkAvailable(), c.available) << c.description;
        // These three flags do not depend on the callbacks: a new listener is unregistered, paused
        // and enabled whether or not it is available.
        EXPECT_FALSE(listener->isRegistered()) << c.description;
        EXPECT_TRUE(listener->isPaused()) << c.description;
        EXPECT_TRUE(listener->isEnabled()) << c.description;
    }
}

// Touch, keyboard and acceleration listeners have a fixed id per kind, while a custom listener
// uses the event name it was created with. The null callbacks show that type and id are set even
// on a listener that would not be available.
TEST_F(EventListenerTest, listener_kinds_carry_their_type_and_id)
{
    struct Case {
        EventListener* listener;
        EventListener::Type type;
        std::string id;
    };
    const Case cases[] = {
        {EventListenerTouchOneByOne::create(), EventListener::Type::TOUCH_ONE_BY_ONE,
         "__cc_touch_one_by_one"},
        {EventListenerTouchAllAtOnce::create(), EventListener::Type::TOUCH_ALL_AT_ONCE,
         "__cc_touch_all_at_once"},
        {EventListenerKeyboard::create(), EventListener::Type::KEYBOARD, "__cc_keyboard"},
        {EventListenerAcceleration::create(nullptr), EventListener::Type::ACCELERATION,
         "__cc_acceleration"},
        {EventListenerCustom::create("onLifesChanged", nullptr), EventListener::Type::CUSTOM,
         "onLifesChanged"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.listener->getType(), c.type) << c.id;
        EXPECT_EQ(c.listener->getListenerID(), c.id);
    }
}

TEST_F(EventListenerTest, a_custom_clone_is_independent_of_its_source)
{
    // The callback captures this vector by reference, so it may run only while the test body is
    // active.
    std::vector<std::string> received;
    auto* original = EventListenerCustom::create(
        "ping", [&](EventCustom* e) { received.push_back(e->getEventName()); });
    EventListenerCustom* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getListenerID(), "ping");
    EXPECT_TRUE(copy->checkAvailable());
    // Disabling the copy must leave the source enabled, which shows that the flag is not shared
    // between the two.
    copy->setEnabled(false);
    EXPECT_TRUE(original->isEnabled());

    // The copy runs the source's callback with the event it is given.
    EventCustom ping("ping");
    // The callback takes an EventCustom*, so the event passed through the base pointer has to be
    // one.
    EventListenerTestCallback::invoke(copy, &ping);
    EXPECT_EQ(received, (std::vector<std::string>{"ping"}));
}

TEST_F(EventListenerTest, events_start_with_their_documented_state)
{
    EventCustom custom("onLifesChanged");
    EXPECT_EQ(custom.getEventName(), "onLifesChanged");
    EXPECT_EQ(custom.getUserData(), nullptr);
    EXPECT_EQ(custom.getType(), Event::Type::CUSTOM);
    EXPECT_FALSE(custom.isStopped());
    EXPECT_EQ(custom.getCurrentTarget(), nullptr);

    EventTouch touch;
    EXPECT_TRUE(touch.getTouches().empty());
    // Room for the maximum number of touches is there before the first touch is added, although
    // the list itself is empty.
    EXPECT_GE(touch.getTouchCapacity(), static_cast<std::size_t>(EventTouch::MAX_TOUCHES));
    EXPECT_EQ(EventTouch::MAX_TOUCHES, 15);

    Acceleration sample;
    sample.x = 0.5;
    sample.timestamp = 2.0;
    EventAcceleration acceleration(sample);
    EXPECT_EQ(acceleration.getType(), Event::Type::ACCELERATION);
    // 0.5 and 2.0 have exact binary forms, so plain equality is enough here.
    EXPECT_EQ(acceleration.getAcceleration().x, 0.5);
    EXPECT_EQ(acceleration.getAcceleration().timestamp, 2.0);
}

TEST_F(EventListenerTest, touch_info_tracks_start_previous_and_current_points)
{
    Touch touch;
    touch.setTouchInfo(3, 10, 20);
    EXPECT_EQ(touch.getID(), 3);
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getLocationInView(), Vec2(10, 20));

    touch.setTouchInfo(3, 15, 25);
    // The first call set all three points to (10, 20). The second made (15, 25) current and (10,
    // 20) previous; this one moves (15, 25) to previous and makes (30, 5) current. The start point
    // stays at (10, 20) throughout.
    touch.setTouchInfo(3, 30, 5);
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(15, 25));
    EXPECT_EQ(touch.getLocationInView(), Vec2(30, 5));
}
