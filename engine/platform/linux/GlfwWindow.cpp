#include "platform/linux/GlfwWindow.h"

#include "base/Log.h"
#include "platform/linux/GlfwControllerNotifications.h"
#include "platform/linux/GlfwLibrary.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
namespace glfw_window {

const GlfwLibrary& glfw() { return GlfwLibrary::get(); }

int s_glfwWindowCount = 0;
// The library's last error, and why the last window could not be opened.
std::string s_glfwLastError;
std::string s_glfwWindowLastFailure;
// While a window is being opened, errors are kept for the failure message instead of logged.
bool s_glfwWindowOpening = false;

void reportError(int code, const char* description)
{
    s_glfwLastError = description ? description : "";
    if (!s_glfwWindowOpening) log("GLFW error 0x%X: %s", code, s_glfwLastError.c_str());
}

// Records and logs why a window could not be opened, with the library's own reason.
void fail(const std::string& what)
{
    s_glfwWindowLastFailure = s_glfwLastError.empty() ? what : what + " (" + s_glfwLastError + ")";
    log("GlfwWindow: %s", s_glfwWindowLastFailure.c_str());
}

bool acquireLibrary()
{
    if (s_glfwWindowCount == 0) {
        glfw().glfwSetErrorCallback(reportError);
        if (!glfw().glfwInit()) return false;
        GlfwControllerNotifications::install();
    }
    ++s_glfwWindowCount;
    return true;
}

void releaseLibrary()
{
    if (--s_glfwWindowCount == 0) {
        GlfwControllerNotifications::reset();
        glfw().glfwTerminate();
    }
}

// An OpenGL ES 2.0 window through EGL with the bit sizes of `attrs`, resizable.
void applyWindowHints(const GLContextAttrs& attrs)
{
    const GlfwLibrary& library = glfw();
    library.glfwDefaultWindowHints();
    library.glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    library.glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    library.glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    library.glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    library.glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    library.glfwWindowHint(GLFW_RED_BITS, attrs.redBits);
    library.glfwWindowHint(GLFW_GREEN_BITS, attrs.greenBits);
    library.glfwWindowHint(GLFW_BLUE_BITS, attrs.blueBits);
    library.glfwWindowHint(GLFW_ALPHA_BITS, attrs.alphaBits);
    library.glfwWindowHint(GLFW_DEPTH_BITS, attrs.depthBits);
    library.glfwWindowHint(GLFW_STENCIL_BITS, attrs.stencilBits);
}

GLFWwindow* handle(void* window)
{
    return static_cast<GLFWwindow*>(window);
}

// `width` × `height` fitted to the primary monitor's work area (unchanged without a monitor).
void fitToWorkArea(int& width, int& height)
{
    GLFWmonitor* monitor = glfw().glfwGetPrimaryMonitor();
    if (!monitor) return;
    int x = 0;
    int y = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    glfw().glfwGetMonitorWorkarea(monitor, &x, &y, &areaWidth, &areaHeight);
    GlfwWindow::fitToArea(width, height, areaWidth, areaHeight);
}

}  // namespace glfw_window
}  // namespace

// The GLFW callbacks: each finds its GlfwWindow through the window's user pointer.
struct GlfwWindow::Callbacks {
    static GlfwWindow* owner(GLFWwindow* window)
    {
        return static_cast<GlfwWindow*>(glfw_window::glfw().glfwGetWindowUserPointer(window));
    }

    // Where the pointer was at the last event: a button event says nothing of it, and asking
    // the library now gives where the pointer is now, which after a quick movement is no
    // longer where the button went down or up.
    static void pointerPosition(GlfwWindow* self, GLFWwindow* window, double& x, double& y)
    {
        if (!self->_pointerKnown) {
            glfw_window::glfw().glfwGetCursorPos(window, &self->_pointerX, &self->_pointerY);
            self->_pointerKnown = true;
        }
        x = self->_pointerX;
        y = self->_pointerY;
    }

    static void mouseButton(GLFWwindow* window, int button, int action, int /*mods*/)
    {
        GlfwWindow* self = owner(window);
        if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
        double x = 0.0;
        double y = 0.0;
        pointerPosition(self, window, x, y);
        if (action == GLFW_PRESS && !self->_pointerDown) {
            self->_pointerDown = true;
            if (self->_listener) self->_listener->onPointerDown(float(x), float(y));
        } else if (action == GLFW_RELEASE && self->_pointerDown) {
            self->_pointerDown = false;
            if (self->_listener) self->_listener->onPointerUp(float(x), float(y));
        }
    }

    // The library lets go of the buttons and keys of a window that loses the focus, as if each
    // were released (a button where the cursor is), right after telling of the focus: the press
    // did not end there, so it is cancelled first and that release is passed over. A back key
    // held then is let go without a release (the key was never released in the window).
    static void focusChanged(GLFWwindow* window, int focused)
    {
        GlfwWindow* self = owner(window);
        if (!self || focused == GLFW_TRUE) return;
        self->_backKeyDown = false;
        if (!self->_pointerDown) return;
        self->_pointerDown = false;
        double x = 0.0;
        double y = 0.0;
        pointerPosition(self, window, x, y);
        if (self->_listener) self->_listener->onPointerCancelled(float(x), float(y));
    }

    static void cursorMoved(GLFWwindow* window, double x, double y)
    {
        GlfwWindow* self = owner(window);
        if (!self) return;
        self->_pointerX = x;
        self->_pointerY = y;
        self->_pointerKnown = true;
        if (self->_pointerDown && self->_listener) {
            self->_listener->onPointerMoved(float(x), float(y));
        }
    }

    // The pointer came in or went out without a movement the window saw (the window appeared
    // under it, or it left): where it is stands unknown until the next movement.
    static void pointerCrossed(GLFWwindow* window, int /*entered*/)
    {
        if (GlfwWindow* self = owner(window)) self->_pointerKnown = false;
    }

    static void character(GLFWwindow* window, unsigned int codePoint)
    {
        GlfwWindow* self = owner(window);
        if (self && self->_listener) self->_listener->onCharacter(codePoint);
    }

    static void key(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
    {
        GlfwWindow* self = owner(window);
        if (!self || !self->_listener) return;
        if (key == GLFW_KEY_ESCAPE && action != GLFW_REPEAT && (action == GLFW_PRESS) != self->_backKeyDown) {
            self->_backKeyDown = action == GLFW_PRESS;
            self->_listener->onBackKey(self->_backKeyDown);
        }
        if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
        if (key == GLFW_KEY_BACKSPACE) self->_listener->onBackspace();
        if ((key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) && action == GLFW_PRESS) self->_listener->onReturn();
    }

    static void framebufferResized(GLFWwindow* window, int width, int height)
    {
        GlfwWindow* self = owner(window);
        if (self && self->_listener && width > 0 && height > 0) self->_listener->onResized(width, height);
    }

    static void iconified(GLFWwindow* window, int iconify)
    {
        GlfwWindow* self = owner(window);
        if (self && self->_listener) self->_listener->onIconified(iconify == GLFW_TRUE);
    }
};

const std::string& GlfwWindow::lastFailure() { return glfw_window::s_glfwWindowLastFailure; }

void GlfwWindow::fitToArea(int& width, int& height, int areaWidth, int areaHeight)
{
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return;
    const double scale = std::min(areaWidth * double(kWorkAreaShare) / width, areaHeight * double(kWorkAreaShare) / height);
    width = std::max(1, static_cast<int>(std::lround(width * scale)));
    height = std::max(1, static_cast<int>(std::lround(height * scale)));
}

std::unique_ptr<GlfwWindow> GlfwWindow::create(const std::string& title, int width, int height,
                                               const GLContextAttrs& attrs, bool fitToScreen)
{
    glfw_window::s_glfwLastError.clear();
    glfw_window::s_glfwWindowLastFailure.clear();
    glfw_window::s_glfwWindowOpening = true;
    std::unique_ptr<GlfwWindow> window = open(title, width, height, attrs, fitToScreen);
    glfw_window::s_glfwWindowOpening = false;
    return window;
}

std::unique_ptr<GlfwWindow> GlfwWindow::open(const std::string& title, int width, int height,
                                             const GLContextAttrs& attrs, bool fitToScreen)
{
    if (!GlfwLibrary::load()) {
        glfw_window::fail("the window library cannot be loaded");
        return nullptr;
    }
    if (!glfw_window::acquireLibrary()) {
        glfw_window::fail("no display available");
        return nullptr;
    }
    if (fitToScreen) glfw_window::fitToWorkArea(width, height);
    glfw_window::applyWindowHints(attrs);
    GLFWwindow* window = glfw_window::glfw().glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window) {
        glfw_window::fail("cannot open a " + std::to_string(width) + " x " + std::to_string(height) +
                       " OpenGL ES 2.0 window");
        glfw_window::releaseLibrary();
        return nullptr;
    }
    std::unique_ptr<GlfwWindow> result(new GlfwWindow(window));
    const GlfwLibrary& glfw = GlfwLibrary::get();
    glfw.glfwSetWindowUserPointer(window, result.get());
    glfw.glfwSetMouseButtonCallback(window, Callbacks::mouseButton);
    glfw.glfwSetCursorPosCallback(window, Callbacks::cursorMoved);
    glfw.glfwSetWindowFocusCallback(window, Callbacks::focusChanged);
    glfw.glfwSetCursorEnterCallback(window, Callbacks::pointerCrossed);
    glfw.glfwSetWindowIconifyCallback(window, Callbacks::iconified);
    glfw.glfwSetCharCallback(window, Callbacks::character);
    glfw.glfwSetKeyCallback(window, Callbacks::key);
    glfw.glfwSetFramebufferSizeCallback(window, Callbacks::framebufferResized);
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
    const GlfwLibrary& glfw = glfw_window::glfw();
    if (glfw.glfwGetCurrentContext() == window) glfw.glfwMakeContextCurrent(nullptr);
    glfw_window::glfw().glfwDestroyWindow(window);
    glfw_window::releaseLibrary();
}

bool GlfwWindow::makeCurrent()
{
    glfw_window::glfw().glfwMakeContextCurrent(glfw_window::handle(_window));
    if (glfw_window::glfw().glfwGetCurrentContext() != glfw_window::handle(_window)) {
        log("GlfwWindow: cannot make the window's context current");
        return false;
    }
    return true;
}

bool GlfwWindow::resize(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    glfw_window::glfw().glfwSetWindowSize(glfw_window::handle(_window), width, height);
    return getWindowWidth() == width && getWindowHeight() == height;
}

bool GlfwWindow::swapBuffers()
{
    glfw_window::glfw().glfwSwapBuffers(glfw_window::handle(_window));
    return true;
}

void GlfwWindow::setSwapInterval(int interval)
{
    const GlfwLibrary& glfw = glfw_window::glfw();
    if (glfw.glfwGetCurrentContext() == glfw_window::handle(_window)) glfw.glfwSwapInterval(interval);
}

int GlfwWindow::getWidth() const
{
    int width = 0;
    int height = 0;
    glfw_window::glfw().glfwGetFramebufferSize(glfw_window::handle(_window), &width, &height);
    return width;
}

int GlfwWindow::getHeight() const
{
    int width = 0;
    int height = 0;
    glfw_window::glfw().glfwGetFramebufferSize(glfw_window::handle(_window), &width, &height);
    return height;
}

int GlfwWindow::getWindowWidth() const
{
    int width = 0;
    int height = 0;
    glfw_window::glfw().glfwGetWindowSize(glfw_window::handle(_window), &width, &height);
    return width;
}

int GlfwWindow::getWindowHeight() const
{
    int width = 0;
    int height = 0;
    glfw_window::glfw().glfwGetWindowSize(glfw_window::handle(_window), &width, &height);
    return height;
}

void GlfwWindow::pollEvents()
{
    glfw_window::glfw().glfwPollEvents();
}

void GlfwWindow::waitEvents(double seconds)
{
    glfw_window::glfw().glfwWaitEventsTimeout(seconds);
}

bool GlfwWindow::shouldClose() const
{
    return glfw_window::glfw().glfwWindowShouldClose(glfw_window::handle(_window)) == GLFW_TRUE;
}

}  // namespace engine
