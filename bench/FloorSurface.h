#pragma once

// What the floor programs (bench_egl_floor, bench_raw_sprites) ask EGL for: the same as the
// engine's headless surface, RGBA8, depth 24, stencil 8, OpenGL ES 2.0, pbuffer.

#include <EGL/egl.h>

namespace floor_surface {

inline constexpr EGLint kConfigAttributes[] = {
    EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
    EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
    EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
    EGL_NONE};
inline constexpr EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

}  // namespace floor_surface
