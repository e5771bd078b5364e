#pragma once

#include "platform/linux/RenderSurface.h"

#include <memory>

namespace engine {

/// An offscreen OpenGL ES 2.0 surface: an EGL display on Mesa's surfaceless platform, a
/// pbuffer of RGBA8 colour with 24-bit depth and 8-bit stencil, and a GLES2 context.
///
/// The pbuffer's frame buffer is GL frame buffer 0, so whatever is bound after makeCurrent()
/// is the default frame buffer a renderer records. Pixels read back with glReadPixels have
/// their origin at the bottom left. Used for every headless run and by every GL test.
class HeadlessSurface : public RenderSurface {
public:
    /// Creates the display, context and a `width` × `height` pbuffer and makes them current on
    /// the calling thread; nullptr (logged) when EGL offers no such surface or size is not positive.
    static std::unique_ptr<HeadlessSurface> create(int width, int height);

    ~HeadlessSurface() override;
    HeadlessSurface(const HeadlessSurface&) = delete;
    HeadlessSurface& operator=(const HeadlessSurface&) = delete;

    /// Makes the context and pbuffer current on the calling thread; false (logged) on failure.
    bool makeCurrent() override;

    /// Replaces the pbuffer with one of the new size, keeping the context and every GL object
    /// in it, and makes it current; false (logged, old surface kept) on failure.
    bool resize(int width, int height) override;

    /// Finishes the frame (a pbuffer has nothing to present); false when EGL cannot fence it.
    bool swapBuffers() override;

    /// Pbuffer width in pixels.
    int getWidth() const override { return _width; }

    /// Pbuffer height in pixels.
    int getHeight() const override { return _height; }

    /// A pbuffer is never shown: true.
    bool isOffscreen() const override { return true; }

private:
    struct Handles;
    explicit HeadlessSurface(std::unique_ptr<Handles> handles, int width, int height);

    std::unique_ptr<Handles> _handles;
    int _width = 0;
    int _height = 0;
};

}  // namespace engine
