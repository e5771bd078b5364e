#pragma once

#include <cstdint>
#include <set>

#include "base/Color.h"
#include "base/Ref.h"
#include "renderer/Viewport.h"

namespace engine {
class GLView;
}

namespace engine::experimental {

class RenderTargetBase;
class RenderTargetDepthStencil;

/// A GL frame buffer object with its clear values and its colour and depth-stencil targets.
///
/// All frame buffers are kept in a class-wide set so that the director can clear every one at
/// the start of a frame. The default frame buffer wraps the one the GL view renders into.
class FrameBuffer : public Ref {
public:
    /// A new frame buffer of the size with no targets yet, autoreleased; null (logged) on a zero
    /// size or when GL cannot make one.
    static FrameBuffer* create(std::uint8_t fid, unsigned int width, unsigned int height);

    /// The default frame buffer wrapping the view's current binding, made on the first call
    /// with a view; null for a null view (a later call tries again).
    static FrameBuffer* getOrCreateDefaultFBO(GLView* view);
    /// Binds the default frame buffer when it exists.
    static void applyDefaultFBO();
    /// Clears every frame buffer but the default one (the renderer's clear covers that one each
    /// frame) and those that keep their picture, in set order.
    static void clearAllFBOs();
    /// The default frame buffer, or null.
    static FrameBuffer* getDefaultFBO() { return _defaultFBO; }

    /// Binds this frame buffer, attaches changed targets, and checks completeness; false (logged
    /// once per state) when GL reports the frame buffer incomplete.
    bool applyFBO();
    /// Binds this frame buffer, clears colour, depth and stencil to its clear values whatever
    /// write masks are set (they are restored), then binds the default one.
    void clearFBO();
    /// Restores the default frame buffer (after drawing into this one).
    void restoreFBO() { applyDefaultFBO(); }

    /// Sets the colour target (retained); a null target detaches the colour attachment.
    void attachRenderTarget(RenderTargetBase* renderTarget);
    /// Sets the depth-stencil target (retained); null detaches it.
    void attachDepthStencilTarget(RenderTargetDepthStencil* renderTarget);
    RenderTargetBase* getRenderTarget() const { return _rt; }
    RenderTargetDepthStencil* getDepthStencilTarget() const { return _rtDepthStencil; }

    /// A frame buffer that keeps its picture from frame to frame (a cache drawn once and shown
    /// many times) is left out of clearAllFBOs; its owner clears it when it draws. Off by default.
    void setKeptBetweenFrames(bool kept) { _keptBetweenFrames = kept; }
    bool isKeptBetweenFrames() const { return _keptBetweenFrames; }

    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearDepth(float depth) { _clearDepth = depth; }
    float getClearDepth() const { return _clearDepth; }
    void setClearStencil(std::int32_t stencil) { _clearStencil = stencil; }
    std::int32_t getClearStencil() const { return _clearStencil; }

    /// The GL frame-buffer name.
    unsigned int getFBO() const { return _fbo; }
    std::uint8_t getFID() const { return _fid; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }
    bool isDefaultFBO() const { return _isDefault; }

    /// Number of live frame buffers (the class-wide set).
    static std::size_t getFrameBufferCount() { return _frameBuffers.size(); }

    FrameBuffer();
    ~FrameBuffer() override;
    /// Generates the GL frame buffer; false on a zero size.
    bool init(std::uint8_t fid, unsigned int width, unsigned int height);
    /// Wraps the currently bound GL frame buffer as the default one; false for a null view.
    bool initWithGLView(GLView* view);

private:
    void attachTargets();
    bool checkStatus();

    unsigned int _fbo = 0;
    bool _fboBindingDirty = true;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float _clearDepth = 1.0f;
    std::int32_t _clearStencil = 0;
    RenderTargetBase* _rt = nullptr;
    RenderTargetDepthStencil* _rtDepthStencil = nullptr;
    bool _isDefault = false;
    bool _keptBetweenFrames = false;
    std::uint8_t _fid = 0;
    unsigned int _width = 0;
    unsigned int _height = 0;
    unsigned int _lastReportedStatus = 0;

    static FrameBuffer* _defaultFBO;
    static std::set<FrameBuffer*> _frameBuffers;
};

}  // namespace engine::experimental
