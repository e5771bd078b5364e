/*
 * Passes game-controller connect and disconnect notifications on to two stored callbacks.
 * observerConnection stores the callbacks and registers for both notifications; each handler then
 * copies its callback and calls it with the controller. A mutex guards the callbacks, but it is
 * not held while one runs. The instance is created on first use, and its destructor removes its
 * registrations.
 */
#include "platform/GCControllerConnectionEventHandler.h"

#include "base/NotificationCenter.h"
#include "base/NotificationObserver.h"
#include "platform/GameController.h"

#include <new>
#include <utility>

namespace engine {

namespace {
namespace controller_handler {

GCControllerConnectionEventHandler* s_instance = nullptr;

}  // namespace controller_handler
}  // namespace

const char* const GCControllerConnectionEventHandler::DID_CONNECT_NOTIFICATION =
    "GCControllerDidConnectNotification";
const char* const GCControllerConnectionEventHandler::DID_DISCONNECT_NOTIFICATION =
    "GCControllerDidDisconnectNotification";

GCControllerConnectionEventHandler* GCControllerConnectionEventHandler::getInstance()
{
    using controller_handler::s_instance;
    // The non-throwing new gives null when memory runs out, so the result can be null and the next
    // call tries again.
    if (!s_instance) s_instance = new (std::nothrow) GCControllerConnectionEventHandler();
    return s_instance;
}

void GCControllerConnectionEventHandler::destroyInstance()
{
    using controller_handler::s_instance;
    if (!s_instance) return;
    GCControllerConnectionEventHandler* instance = s_instance;
    // Cleared before the release, so a getInstance call made during destruction cannot return the
    // dying object.
    s_instance = nullptr;
    instance->release();
}

GCControllerConnectionEventHandler::~GCControllerConnectionEventHandler()
{
    // Registrations left behind would point at a destroyed object.
    __NotificationCenter::getInstance()->removeAllObservers(this);
}

void GCControllerConnectionEventHandler::observerConnection(ControllerBlock connection,
                                                            ControllerBlock disconnection)
{
    {
        // The callbacks are stored before registration, so the first notification already finds
        // them. The lock ends with this block and is not held during the calls to the notification
        // centre.
        std::lock_guard<std::mutex> lock(_blockMutex);
        _connectionBlock = std::move(connection);
        _disconnectionBlock = std::move(disconnection);
    }
    __NotificationCenter* centre = __NotificationCenter::getInstance();
    centre->addObserver(this,
                        callFuncOSelector(&GCControllerConnectionEventHandler::onControllerConnected),
                        DID_CONNECT_NOTIFICATION, nullptr);
    centre->addObserver(
        this, callFuncOSelector(&GCControllerConnectionEventHandler::onControllerDisconnected),
        DID_DISCONNECT_NOTIFICATION, nullptr);
}

void GCControllerConnectionEventHandler::onControllerConnected(Ref* controller)
{
    // The getter returns a copy and drops its lock before the callback runs, so the callback may
    // itself call observerConnection without deadlocking on the non-recursive mutex.
    forward(getConnectionBlock(), controller);
}

void GCControllerConnectionEventHandler::onControllerDisconnected(Ref* controller)
{
    forward(getDisconnectionBlock(), controller);
}

GCControllerConnectionEventHandler::ControllerBlock
GCControllerConnectionEventHandler::getConnectionBlock() const
{
    std::lock_guard<std::mutex> lock(_blockMutex);
    return _connectionBlock;
}

GCControllerConnectionEventHandler::ControllerBlock
GCControllerConnectionEventHandler::getDisconnectionBlock() const
{
    std::lock_guard<std::mutex> lock(_blockMutex);
    return _disconnectionBlock;
}

void GCControllerConnectionEventHandler::forward(const ControllerBlock& block, Ref* controller)
{
    auto* gameController = dynamic_cast<GameController*>(controller);
    // Both checks matter: calling an empty std::function throws, and the cast gives null for a
    // null object or one of another type.
    if (block && gameController) block(gameController);
}

}  // namespace engine
