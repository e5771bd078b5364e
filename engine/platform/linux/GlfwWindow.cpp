#include "platform/linux/GlfwWindow.h"

#include "base/Log.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace engine {

namespace {
namespace glfw_window {

int s_count = 0;

void reportError(int code, const char* description)
{
    log("GLFW error 0x%X: %s", code, description ? description : "");
}

bool acquireLibrary()
{
    if (s_count == 0) {
        glfwSetErrorCallback(reportError);
        if (!glfwInit()) return false;
    }
    ++s_count;
    return true;
}

void releaseLibrary()
{
    if (--s_count == 0) glfwTerminate();
}

GLFWwindow* handle(void* window)
{
    return static_cast<GLFWwindow*>(window);
}

}  // namespace glfw_window
}  // namespace

// The GLFW callbacks: each finds its GlfwWindow through the window's user pointer.
struct GlfwWindow::Callbacks {
    static GlfwWindow* owner(GLFWwindow* window)
    {
        return static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
    }

    static void mouseButton(GLFWwindow* window, int button, int action, int /*mods*/)
    {
        GlfwWindow* self = owner(window);
        if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
        double x = 0.0;
        double y = 0.0;
        glfwGetCursorPos(window, &x, &y);
        if (action == GLFW_PRESS && !self->_pointerDown) {
            self->_pointerDown = true;
            if (self->_listener) self->_listener->onPointerDown(float(x), float(y));
        } else if (action == GLFW_RELEASE && self->_pointerDown) {
            self->_pointerDown = false;
            if (self->_listener) self->_listener->onPointerUp(float(x), float(y));
        }
    }

    static void cursorMoved(GLFWwindow* window, double x, double y)
    {
        GlfwWindow* self = owner(window);
        if (self && self->_pointerDown && self->_listener) {
            self->_listener->onPointerMoved(float(x), float(y));
        }
    }

    static void iconified(GLFWwindow* window, int iconify)
    {
        GlfwWindow* self = owner(window);
        if (self && self->_listener) self->_listener->onIconified(iconify == GLFW_TRUE);
    }
};

std::unique_ptr<GlfwWindow> GlfwWindow::create(const std::string& title, int width, int height,
                                               const GLContextAttrs& attrs)
{
    if (!glfw_window::acquireLibrary()) {
        log("GlfwWindow: no display available");
        return nullptr;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, attrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, attrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, attrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, attrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, attrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, attrs.stencilBits);
    GLFWwindow* window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window) {
        log("GlfwWindow: cannot open a %d x %d OpenGL ES 2.0 window", width, height);
        glfw_window::releaseLibrary();
        return nullptr;
    }
    std::unique_ptr<GlfwWindow> result(new GlfwWindow(window));
    glfwSetWindowUserPointer(window, result.get());
    glfwSetMouseButtonCallback(window, Callbacks::mouseButton);
    glfwSetCursorPosCallback(window, Callbacks::cursorMoved);
    glfwSetWindowIconifyCallback(window, Callbacks::iconified);
    if (!result->makeCurrent()) return nullptr;
    result->setSwapInterval(1);
    return result;
}

GlfwWindow::GlfwWindow(void* window) : _window(window)
{
}

GlfwWindow::~GlfwWindow()
{
    GLFWwindow* window = glfw_window::handle(_window);
    if (glfwGetCurrentContext() == window) glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window);
    glfw_window::releaseLibrary();
}

bool GlfwWindow::makeCurrent()
{
    glfwMakeContextCurrent(glfw_window::handle(_window));
    if (glfwGetCurrentContext() != glfw_window::handle(_window)) {
        log("GlfwWindow: cannot make the window's context current");
        return false;
    }
    return true;
}

bool GlfwWindow::resize(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    glfwSetWindowSize(glfw_window::handle(_window), width, height);
    return getWindowWidth() == width && getWindowHeight() == height;
}

bool GlfwWindow::swapBuffers()
{
    glfwSwapBuffers(glfw_window::handle(_window));
    return true;
}

void GlfwWindow::setSwapInterval(int interval)
{
    if (glfwGetCurrentContext() == glfw_window::handle(_window)) glfwSwapInterval(interval);
}

int GlfwWindow::getWidth() const
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(glfw_window::handle(_window), &width, &height);
    return width;
}

int GlfwWindow::getHeight() const
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(glfw_window::handle(_window), &width, &height);
    return height;
}

int GlfwWindow::getWindowWidth() const
{
    int width = 0;
    int height = 0;
    glfwGetWindowSize(glfw_window::handle(_window), &width, &height);
    return width;
}

int GlfwWindow::getWindowHeight() const
{
    int width = 0;
    int height = 0;
    glfwGetWindowSize(glfw_window::handle(_window), &width, &height);
    return height;
}

void GlfwWindow::pollEvents()
{
    glfwPollEvents();
}

void GlfwWindow::waitEvents(double seconds)
{
    glfwWaitEventsTimeout(seconds);
}

bool GlfwWindow::shouldClose() const
{
    return glfwWindowShouldClose(glfw_window::handle(_window)) == GLFW_TRUE;
}

}  // namespace engine
