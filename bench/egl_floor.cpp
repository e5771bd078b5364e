// The start-up floor of every OpenGL ES program on this platform: open Mesa's surfaceless EGL
// display, make an OpenGL ES 2.0 context with a small pbuffer current, clear once and wait for
// the GL. Nothing else. Timing this process from the outside and comparing it with the game's
// own start-up to its first headless frame shows how much of that start-up is the engine's.
//
// Not a Google Benchmark program: it is timed as a whole process.
//   bench_egl_floor            exit status 0 when a frame was cleared, 1 otherwise
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>

#include "FloorSurface.h"

namespace {
namespace egl_floor {

using namespace floor_surface;

const EGLint kPbufferAttributes[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};

int fail(const char* step)
{
    std::fprintf(stderr, "bench_egl_floor: %s failed (EGL error 0x%04X)\n", step, eglGetError());
    return 1;
}

}  // namespace egl_floor
}  // namespace

int main()
{
    using namespace egl_floor;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return fail("eglInitialize");
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) ||
        !eglChooseConfig(display, kConfigAttributes, &config, 1, &configCount) || configCount < 1) {
        return fail("eglChooseConfig");
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("eglCreateContext");
    EGLSurface surface = eglCreatePbufferSurface(display, config, kPbufferAttributes);
    if (surface == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface");
    if (!eglMakeCurrent(display, surface, surface, context)) return fail("eglMakeCurrent");
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const bool cleared = glGetError() == GL_NO_ERROR;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return cleared ? 0 : 1;
}
