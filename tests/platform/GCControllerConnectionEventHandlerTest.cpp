/*
 * Checks the object that passes game controller connects and disconnects on to two callbacks.
 * Joystick events enter through GlfwControllerNotifications, travel as notifications and reach the
 * fixture's callbacks, which log them in order. The handler is a shared instance that listens only
 * once observerConnection has been called, so each test registers first and the fixture destroys
 * the handler afterwards.
 */
#include "platform/GCControllerConnectionEventHandler.h"

#include "base/NotificationCenter.h"
#include "base/PoolManager.h"
#include "base/AutoreleasePool.h"
#include "platform/GameController.h"
#include "platform/linux/GlfwControllerNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Handler = GCControllerConnectionEventHandler;

// Controller events are driven through the Linux layer's entry points, which the GLFW joystick
// callback calls.
class ControllerObserverTest : public ::testing::Test {
protected:
    // The handler goes first, because its callbacks hold the fixture: nothing the later steps do
    // can then reach them. Clearing the pool releases autoreleased objects before the next test.
    void TearDown() override
    {
        Handler::destroyInstance();
        GlfwControllerNotifications::reset();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Observes with callbacks that record "+id name" and "-id name".
    void observe()
    {
        Handler::getInstance()->observerConnection(
            [this](GameController* c) {
                seen.push_back("+" + std::to_string(c->getId()) + " " + c->getName());
                objects.push_back(c);
            },
            [this](GameController* c) {
                seen.push_back("-" + std::to_string(c->getId()) + " " + c->getName());
                objects.push_back(c);
            });
    }

    std::vector<std::string> seen;
    // Plain pointers that keep nothing alive. After a disconnect they are compared, but not
    // followed.
    std::vector<GameController*> objects;
};

TEST_F(ControllerObserverTest, forwards_connects_and_disconnects_to_the_two_callbacks)
{
    observe();
    GlfwControllerNotifications::joystickConnected(0, "Pad A", "guid-a");
    GlfwControllerNotifications::joystickConnected(3, "Pad B", "guid-b");
    GlfwControllerNotifications::joystickDisconnected(0);
    GlfwControllerNotifications::joystickDisconnected(0);  // already gone: nothing
    GlfwControllerNotifications::joystickDisconnected(7);  // never seen: nothing
    EXPECT_EQ(seen, (std::vector<std::string>{"+0 Pad A", "+3 Pad B", "-0 Pad A"}));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0], objects[2]);  // the disconnect carries the connected object
    // Pad B is still connected at this point, so its object may be read.
    EXPECT_EQ(objects[1]->getGuid(), "guid-b");
}

TEST_F(ControllerObserverTest, destroy_instance_drops_callbacks_and_registrations)
{
    Handler* first = Handler::getInstance();
    EXPECT_EQ(Handler::getInstance(), first);
    observe();
    auto* centre = __NotificationCenter::getInstance();
    EXPECT_TRUE(centre->observerExisted(first, Handler::DID_CONNECT_NOTIFICATION, nullptr));
    EXPECT_TRUE(centre->observerExisted(first, Handler::DID_DISCONNECT_NOTIFICATION, nullptr));

    Handler::destroyInstance();
    Handler::destroyInstance();  // nothing left to destroy
    GlfwControllerNotifications::joystickConnected(1, "Pad", "");
    EXPECT_TRUE(seen.empty());  // the released handler is no longer called

    Handler* fresh = Handler::getInstance();
    EXPECT_FALSE(fresh->getConnectionBlock());
    EXPECT_FALSE(fresh->getDisconnectionBlock());
    // Getting the instance does not register it; observerConnection does. The check also holds if
    // the new handler happens to lie at the old one's address, since that registration was
    // removed.
    EXPECT_FALSE(centre->observerExisted(fresh, Handler::DID_CONNECT_NOTIFICATION, nullptr));
}

TEST_F(ControllerObserverTest, notifications_without_callbacks_or_controller_are_ignored)
{
    Handler* handler = Handler::getInstance();
    // Registers with two empty callbacks, so the connect and disconnect that follow find nothing
    // to call and must pass quietly.
    handler->observerConnection(nullptr, nullptr);
    GlfwControllerNotifications::joystickConnected(2, "Pad", "");
    GlfwControllerNotifications::joystickDisconnected(2);

    // Real callbacks now replace the empty ones. Had the earlier events been kept and replayed,
    // they would appear in `seen`.
    observe();
    __NotificationCenter::getInstance()->postNotification(Handler::DID_CONNECT_NOTIFICATION,
                                                          handler);  // not a controller
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace engine
