/*
 * Keeps one retained controller per joystick slot and posts a notification when a slot gains or
 * loses one. Joysticks found at installation and those reported later by the callback take the
 * same path, so both end up in the same map. That map lets a disconnect send the object its
 * connect sent, and it has no lock, so calls must stay on one thread.
 */
#include "platform/linux/GlfwControllerNotifications.h"
#include "platform/linux/GlfwLibrary.h"

#include "base/NotificationCenter.h"
#include "platform/GCControllerConnectionEventHandler.h"
#include "platform/GameController.h"


#include <map>

namespace engine {

namespace {
namespace glfw_controllers {

const GlfwLibrary& glfw() { return GlfwLibrary::get(); }

// Slot -> the controller announced for it (retained until its disconnect).
std::map<int, GameController*>& connected()
{
    static std::map<int, GameController*> controllers;
    return controllers;
}

// GLFW returns null for the name or GUID of a joystick that is not present, and a std::string must
// not be built from null.
std::string text(const char* value) { return value ? value : ""; }

void onJoystickEvent(int id, int event)
{
    if (event == GLFW_CONNECTED) {
        GlfwControllerNotifications::joystickConnected(id, text(glfw().glfwGetJoystickName(id)),
                                                       text(glfw().glfwGetJoystickGUID(id)));
    } else if (event == GLFW_DISCONNECTED) {
        GlfwControllerNotifications::joystickDisconnected(id);
    }
}

}  // namespace glfw_controllers
}  // namespace

void GlfwControllerNotifications::install()
{
    const GlfwLibrary& glfw = glfw_controllers::glfw();
    glfw.glfwSetJoystickCallback(glfw_controllers::onJoystickEvent);
    // The callback reports only changes, so joysticks already plugged in are announced here. Slots
    // in the map are skipped, which keeps a second call from announcing them twice.
    for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST; ++id) {
        if (glfw.glfwJoystickPresent(id) && !glfw_controllers::connected().count(id)) {
            glfw_controllers::onJoystickEvent(id, GLFW_CONNECTED);
        }
    }
}

void GlfwControllerNotifications::joystickConnected(int id, const std::string& name,
                                                    const std::string& guid)
{
    GameController* controller = GameController::create(id, name, guid);
    if (!controller) return;
    controller->retain();
    // Indexing inserts a null pointer for a new slot. A controller already there is released
    // without a disconnect notification.
    GameController*& slot = glfw_controllers::connected()[id];
    if (slot) slot->release();
    slot = controller;
    __NotificationCenter::getInstance()->postNotification(
        GCControllerConnectionEventHandler::DID_CONNECT_NOTIFICATION, controller);
}

void GlfwControllerNotifications::joystickDisconnected(int id)
{
    auto& controllers = glfw_controllers::connected();
    auto found = controllers.find(id);
    if (found == controllers.end()) return;
    GameController* controller = found->second;
    // The entry goes before the notification is posted, so observers already find the slot free,
    // and one that fills it again does not lose the new entry.
    controllers.erase(found);
    __NotificationCenter::getInstance()->postNotification(
        GCControllerConnectionEventHandler::DID_DISCONNECT_NOTIFICATION, controller);
    // Released only after posting, because the map's reference may be the last one keeping the
    // sender alive.
    controller->release();
}

void GlfwControllerNotifications::reset()
{
    // The callback stays installed, so later events fill the map again, and another install
    // announces the joysticks still present.
    for (auto& entry : glfw_controllers::connected()) entry.second->release();
    glfw_controllers::connected().clear();
}

}  // namespace engine
