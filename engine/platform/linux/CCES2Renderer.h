#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class RenderSurface;

/// Owns the OpenGL ES 2.0 rendering context and the surface drawn into (an offscreen pbuffer
/// or a window). The surface's frame buffer is GL frame buffer 0, the default frame buffer.
class CCES2Renderer {
public:
    /// Takes `surface` (which must have a context) and records the formats; nullptr (logged)
    /// when there is no surface or its context cannot be made current.
    static std::unique_ptr<CCES2Renderer> create(std::unique_ptr<RenderSurface> surface,
                                                 std::uint32_t depthFormat,
                                                 std::uint32_t pixelFormat);

    ~CCES2Renderer();
    CCES2Renderer(const CCES2Renderer&) = delete;
    CCES2Renderer& operator=(const CCES2Renderer&) = delete;

    /// Sizes the surface to `width` × `height` pixels and reads the backing size back; returns
    /// whether the bound frame buffer is complete.
    bool resizeFromLayer(int width, int height);
    /// The surface changed size by itself (a window resized by the user): reads its new size.
    void surfaceResized() { readBackingSize(); }

    /// Makes the context current on the calling thread; false (logged) on failure.
    bool makeCurrent();

    /// Presents the frame just drawn.
    void present();

    /// The surface's width in pixels.
    int getBackingWidth() const { return _backingWidth; }
    /// The surface's height in pixels.
    int getBackingHeight() const { return _backingHeight; }
    /// The default frame buffer's GL name: always 0.
    std::uint32_t getDefaultFramebuffer() const { return 0; }
    /// The depth (or depth-stencil) format given at creation, 0 for none.
    std::uint32_t getDepthFormat() const { return _depthFormat; }
    /// The colour format given at creation.
    std::uint32_t getPixelFormat() const { return _pixelFormat; }
    /// The surface drawn into.
    RenderSurface& getSurface() { return *_surface; }

    /// "<CCES2Renderer = ADDRESS | size = WxH>".
    std::string description() const;

private:
    CCES2Renderer(std::unique_ptr<RenderSurface> surface, std::uint32_t depthFormat,
                  std::uint32_t pixelFormat);
    void readBackingSize();

    std::unique_ptr<RenderSurface> _surface;
    std::uint32_t _depthFormat = 0;
    std::uint32_t _pixelFormat = 0;
    int _backingWidth = 0;
    int _backingHeight = 0;
};

}  // namespace engine
