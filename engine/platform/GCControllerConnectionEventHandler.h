#pragma once

#include "base/Ref.h"

#include <functional>
#include <mutex>

namespace engine {

class GameController;

/// Watches the platform's game-controller connect and disconnect notifications (posted on the
/// default notification centre by the platform layer) and forwards each controller to one of
/// two callbacks. Nothing in the engine creates it; it is the hook beneath controller support.
class GCControllerConnectionEventHandler : public Ref {
public:
    /// Receives the controller a notification carries.
    using ControllerBlock = std::function<void(GameController* controller)>;

    /// The notification names the platform layer posts, with the controller as sender.
    static const char* const DID_CONNECT_NOTIFICATION;     // "GCControllerDidConnectNotification"
    static const char* const DID_DISCONNECT_NOTIFICATION;  // "GCControllerDidDisconnectNotification"

    /// The single instance, created on first use without callbacks or registrations.
    static GCControllerConnectionEventHandler* getInstance();
    /// Releases the instance (dropping its registrations), when there is one.
    static void destroyInstance();

    /// Stores copies of both callbacks, then observes both notifications from any sender.
    void observerConnection(ControllerBlock connection, ControllerBlock disconnection);

    /// Calls the connection callback with the notification's controller; nothing when no
    /// callback is set or the object is not a controller.
    void onControllerConnected(Ref* controller);
    /// Calls the disconnection callback likewise.
    void onControllerDisconnected(Ref* controller);

    /// Copies of the stored callbacks (empty when unset).
    ControllerBlock getConnectionBlock() const;
    ControllerBlock getDisconnectionBlock() const;

    /// Removes the instance's registrations from the notification centre.
    ~GCControllerConnectionEventHandler() override;

private:
    GCControllerConnectionEventHandler() = default;
    static void forward(const ControllerBlock& block, Ref* controller);

    mutable std::mutex _blockMutex;  // the callbacks are read and written atomically
    ControllerBlock _connectionBlock;
    ControllerBlock _disconnectionBlock;
};

}  // namespace engine
