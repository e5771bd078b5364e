#pragma once

namespace engine {

/// A GL surface with its OpenGL ES 2.0 context: an offscreen pbuffer or a window. Its frame
/// buffer is GL frame buffer 0.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;

    /// Makes the context and surface current on the calling thread; false (logged) on failure.
    virtual bool makeCurrent() = 0;
    /// Changes the surface size in pixels; false (logged, size kept) when it cannot.
    virtual bool resize(int width, int height) = 0;
    /// Presents the frame just drawn; false when the platform reports an error.
    virtual bool swapBuffers() = 0;
    /// Presents at most once every `interval` display refreshes (0: do not wait); surfaces
    /// that are not shown ignore it.
    virtual void setSwapInterval(int /*interval*/) {}
    /// Width of the frame buffer in pixels.
    virtual int getWidth() const = 0;
    /// Height of the frame buffer in pixels.
    virtual int getHeight() const = 0;
    /// Whether the surface is offscreen (frames are never shown).
    virtual bool isOffscreen() const = 0;
};

}  // namespace engine
