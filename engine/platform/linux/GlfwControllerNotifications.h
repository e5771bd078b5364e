#pragma once

#include <string>

namespace engine {

/// Turns GLFW's joystick connect and disconnect events into the controller notifications of
/// the default notification centre (GCControllerConnectionEventHandler's names), each with a
/// GameController as sender; a disconnect carries the same object as its connect. Everything
/// here runs on the main thread, where GLFW delivers joystick events while polling.
class GlfwControllerNotifications {
public:
    /// Installs the GLFW joystick callback and announces the joysticks already present. Needs
    /// an initialised GLFW; safe to call again.
    static void install();

    /// Posts the connect notification for joystick slot `id` (replacing any controller the slot
    /// had). The GLFW callback calls this; tests may too.
    static void joystickConnected(int id, const std::string& name, const std::string& guid);
    /// Posts the disconnect notification with the slot's controller; nothing for a slot that
    /// has none.
    static void joystickDisconnected(int id);

    /// Forgets every connected controller without posting anything.
    static void reset();
};

}  // namespace engine
