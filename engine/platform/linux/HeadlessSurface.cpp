#include "platform/linux/HeadlessSurface.h"

#include "base/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace engine {

struct HeadlessSurface::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    // Fence after the previous frame's commands, or none. Waiting on it at the end of the next
    // frame keeps at most one frame queued in the driver.
    EGLSyncKHR previousFrame = EGL_NO_SYNC_KHR;
    PFNEGLCREATESYNCKHRPROC createSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWaitSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
};

namespace {
namespace headless_surface {

// Colour RGBA8, depth 24, stencil 8 (the clipping node draws its masks into the stencil).
const EGLint kConfigAttributes[] = {
    EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
    EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
    EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
    EGL_NONE};

const EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

// Whether the space-separated `extensions` list holds `name` as a whole word.
bool headlessListHasExtension(const char* extensions, const char* name)
{
    if (!extensions) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool headlessHasClientExtension(const char* name)
{
    return headlessListHasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), name);
}

bool headlessHasDisplayExtension(EGLDisplay display, const char* name)
{
    return headlessListHasExtension(eglQueryString(display, EGL_EXTENSIONS), name);
}

// The surfaceless platform needs no window system; without it, the default display is tried.
EGLDisplay openDisplay()
{
    if (headlessHasClientExtension("EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY) return display;
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

EGLSurface createPbuffer(EGLDisplay display, EGLConfig config, int width, int height)
{
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(display, config, attributes);
}

}  // namespace headless_surface
}  // namespace

std::unique_ptr<HeadlessSurface> HeadlessSurface::create(int width, int height)
{
    if (width <= 0 || height <= 0) {
        log("HeadlessSurface: invalid size %d x %d", width, height);
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    handles->display = headless_surface::openDisplay();
    // From here on the destructor releases whatever was made.
    std::unique_ptr<HeadlessSurface> surface(
        new HeadlessSurface(std::move(handles), width, height));
    Handles& h = *surface->_handles;
    if (h.display == EGL_NO_DISPLAY || !eglInitialize(h.display, nullptr, nullptr)) {
        log("HeadlessSurface: no EGL display (error 0x%04X)", eglGetError());
        h.display = EGL_NO_DISPLAY;
        return nullptr;
    }
    EGLint configCount = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) ||
        !eglChooseConfig(h.display, headless_surface::kConfigAttributes, &h.config, 1, &configCount) ||
        configCount < 1) {
        log("HeadlessSurface: no RGBA8/depth 24/stencil 8 pbuffer configuration");
        return nullptr;
    }
    h.context = eglCreateContext(h.display, h.config, EGL_NO_CONTEXT, headless_surface::kContextAttributes);
    if (h.context == EGL_NO_CONTEXT) {
        log("HeadlessSurface: cannot create an OpenGL ES 2.0 context (error 0x%04X)", eglGetError());
        return nullptr;
    }
    h.surface = headless_surface::createPbuffer(h.display, h.config, width, height);
    if (h.surface == EGL_NO_SURFACE) {
        log("HeadlessSurface: cannot create a %d x %d pbuffer (error 0x%04X)", width, height,
            eglGetError());
        return nullptr;
    }
    if (!surface->makeCurrent()) return nullptr;
    if (headless_surface::headlessHasDisplayExtension(h.display, "EGL_KHR_fence_sync")) {
        h.createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        h.clientWaitSync =
            reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        h.destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    }
    return surface;
}

HeadlessSurface::HeadlessSurface(std::unique_ptr<Handles> handles, int width, int height)
    : _handles(std::move(handles)), _width(width), _height(height)
{
}

HeadlessSurface::~HeadlessSurface()
{
    Handles& h = *_handles;
    if (h.display == EGL_NO_DISPLAY) return;
    if (h.previousFrame != EGL_NO_SYNC_KHR) h.destroySync(h.display, h.previousFrame);
    if (eglGetCurrentContext() == h.context) {
        eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (h.surface != EGL_NO_SURFACE) eglDestroySurface(h.display, h.surface);
    if (h.context != EGL_NO_CONTEXT) eglDestroyContext(h.display, h.context);
    // The display stays initialised: every surface of the process shares it, and terminating
    // it would pull it from under the others.
}

bool HeadlessSurface::makeCurrent()
{
    Handles& h = *_handles;
    if (!eglMakeCurrent(h.display, h.surface, h.surface, h.context)) {
        log("HeadlessSurface: cannot make the context current (error 0x%04X)", eglGetError());
        return false;
    }
    return true;
}

bool HeadlessSurface::resize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        log("HeadlessSurface: invalid size %d x %d", width, height);
        return false;
    }
    if (width == _width && height == _height) return makeCurrent();
    Handles& h = *_handles;
    EGLSurface replacement = headless_surface::createPbuffer(h.display, h.config, width, height);
    if (replacement == EGL_NO_SURFACE) {
        log("HeadlessSurface: cannot create a %d x %d pbuffer (error 0x%04X)", width, height,
            eglGetError());
        return false;
    }
    EGLSurface previous = h.surface;
    h.surface = replacement;
    if (!makeCurrent()) {
        h.surface = previous;
        eglDestroySurface(h.display, replacement);
        return false;
    }
    eglDestroySurface(h.display, previous);
    _width = width;
    _height = height;
    return true;
}

bool HeadlessSurface::swapBuffers()
{
    Handles& h = *_handles;
    // Nothing presents a pbuffer, so nothing would otherwise hold the program back: the driver's
    // queue (and its memory) would grow with every frame. The frame ends by waiting for the one
    // before it, so the CPU works on one frame while the GL finishes the previous one. The
    // surface is a pbuffer, on which eglSwapBuffers has no effect, so it is not called.
    if (!(h.createSync && h.clientWaitSync && h.destroySync)) {
        glFinish();
        return true;
    }
    EGLSyncKHR thisFrame = h.createSync(h.display, EGL_SYNC_FENCE_KHR, nullptr);
    if (thisFrame == EGL_NO_SYNC_KHR) glFinish();
    if (h.previousFrame != EGL_NO_SYNC_KHR) {
        h.clientWaitSync(h.display, h.previousFrame, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        h.destroySync(h.display, h.previousFrame);
    }
    h.previousFrame = thisFrame;
    return thisFrame != EGL_NO_SYNC_KHR;
}

}  // namespace engine
