#pragma once

#include "base/SharedLibraries.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace engine {

// Every GLFW function the window and the controller notifications call.
#define COPPER_GLFW_FUNCTIONS(X)                                                                  \
    X(glfwInit) X(glfwTerminate) X(glfwSetErrorCallback) X(glfwDefaultWindowHints)                \
    X(glfwWindowHint) X(glfwCreateWindow) X(glfwDestroyWindow) X(glfwWindowShouldClose)           \
    X(glfwSetWindowUserPointer) X(glfwGetWindowUserPointer) X(glfwSetWindowSize)                  \
    X(glfwGetWindowSize) X(glfwGetFramebufferSize) X(glfwMakeContextCurrent)                      \
    X(glfwGetCurrentContext) X(glfwSwapBuffers) X(glfwSwapInterval) X(glfwPollEvents)             \
    X(glfwWaitEventsTimeout) X(glfwGetCursorPos) X(glfwSetMouseButtonCallback)                    \
    X(glfwSetCursorPosCallback) X(glfwSetWindowIconifyCallback) X(glfwSetCharCallback)            \
    X(glfwSetKeyCallback) X(glfwSetJoystickCallback) X(glfwJoystickPresent) X(glfwGetJoystickName) \
    X(glfwGetJoystickGUID) X(glfwSetFramebufferSizeCallback) X(glfwGetPrimaryMonitor)            \
    X(glfwGetMonitorWorkarea) X(glfwSetWindowFocusCallback) X(glfwSetCursorEnterCallback)

/// The GLFW functions, found in the library when the first window opens instead of linked: a
/// headless run never loads GLFW nor the X11 libraries below it (see SharedLibraries).
struct GlfwLibrary {
    COPPER_GLFW_FUNCTIONS(COPPER_SHARED_FUNCTION_FIELD)

    /// Opens the library and finds every function, once; null (logged) when it is not installed.
    static const GlfwLibrary* load();

    /// The functions; only after load() has succeeded (no window exists before).
    static const GlfwLibrary& get() { return *load(); }
};

}  // namespace engine
