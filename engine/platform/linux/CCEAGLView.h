#pragma once

#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "platform/linux/GlfwWindow.h"
#include "platform/linux/ViewTextInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class CCES2Renderer;
class GLView;

/// Colour-format names of the platform view.
constexpr const char* kEAGLColorFormatRGB565 = "EAGLColorFormat565";
constexpr const char* kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";

/// Depth formats (GL enums) of the platform view.
constexpr std::uint32_t kDepthFormatNone = 0;
constexpr std::uint32_t kDepthFormatComponent16 = 0x81A5;   // GL_DEPTH_COMPONENT16
constexpr std::uint32_t kDepthFormat24Stencil8 = 0x88F0;    // GL_DEPTH24_STENCIL8_OES

/// The platform view: creates the renderer and its surface (an offscreen pbuffer or a window),
/// presents each frame, and collects pointer input as touches for its GL view. As the window's
/// listener it turns the left mouse button into one touch, Escape into the back key (a
/// keyboard event on the director's dispatcher), a resized window into a letterboxed frame of
/// its GL view, and iconify/restore into the application's background/foreground
/// notifications.
///
/// Headless views always get an RGBA8 surface with 24 depth and 8 stencil bits; windows get
/// the bits of the pixel and depth formats. The frame is given in points; on a high-density
/// screen the surface has more pixels than points (the content scale factor).
class CCEAGLView : public GlfwWindow::Listener {
public:
    /// What the view is made with.
    struct Options {
        Size frame;                                     ///< size in points
        std::string pixelFormat = kEAGLColorFormatRGB565;
        std::uint32_t depthFormat = kDepthFormatNone;
        bool preserveBackbuffer = false;
        bool multiSampling = false;                     ///< not offered: logged and ignored
        unsigned numberOfSamples = 0;
        bool headless = true;                           ///< pbuffer instead of a window
        std::string title = "CopperLarkTale";          ///< window title
        bool fitToScreen = false;                       ///< a window as large as the screen allows, of the frame's shape
        /// Pixels per point of an offscreen surface, which has frame × factor pixels (a stand-in
        /// for a high-density screen); a window takes its own from its framebuffer.
        float contentScaleFactor = 1.0f;
    };

    /// One platform touch: an id and a position in view points (origin top left).
    struct PlatformTouch {
        std::intptr_t id = 0;
        Vec2 location;
    };

    /// Most touches handed to the GL view per call; more are dropped (logged).
    static constexpr int kMaxTouchesPerCall = 10;

    /// The id the mouse pointer's touch carries.
    static constexpr std::intptr_t kPointerTouchId = 1;

    /// Makes the view and its surface; nullptr (logged) when the surface cannot be set up or
    /// the content scale factor is not a positive number.
    static std::unique_ptr<CCEAGLView> viewWithFrame(const Options& options);

    ~CCEAGLView() override;
    CCEAGLView(const CCEAGLView&) = delete;
    CCEAGLView& operator=(const CCEAGLView&) = delete;

    /// GL_RGB565 (0x8D62) for "EAGLColorFormat565", GL_RGBA8_OES (0x8058) otherwise.
    static std::uint32_t convertPixelFormat(const std::string& pixelFormat);

    /// Resizes the renderer's surface to the view's pixel size and records the backing size;
    /// when the view belongs to the director's GL view, a frame is drawn at once.
    void layoutSubviews();

    /// Presents the frame; first writes the screenshot requested for it, if any.
    void swapBuffers();

    /// Makes the rendering context current on the calling thread; false on failure.
    bool makeContextCurrent();

    /// Width in pixels: the bounds width (truncated) times the content scale, truncated.
    int getWidth() const;
    /// Height in pixels, as getWidth.
    int getHeight() const;
    /// The renderer's backing size in pixels.
    Size surfaceSize() const { return _size; }
    /// The view's bounds in points.
    Rect bounds() const { return Rect(Vec2::ZERO, _bounds); }
    /// Pixels per point.
    float contentScaleFactor() const { return _contentScaleFactor; }
    /// The colour-format name given at creation.
    const std::string& pixelFormat() const { return _pixelFormat; }
    /// The depth format given at creation.
    std::uint32_t depthFormat() const { return _depthFormat; }
    /// Whether multisampling was asked for (it is never provided).
    bool multiSampling() const { return _multiSampling; }
    /// Whether the surface is an offscreen pbuffer.
    bool isHeadless() const;
    /// The renderer.
    CCES2Renderer* renderer() const { return _renderer.get(); }

    /// A point of the view (points) in surface pixels.
    Vec2 convertPointFromViewToSurface(const Vec2& point) const;
    /// A rectangle of the view (points) in surface pixels.
    Rect convertRectFromViewToSurface(const Rect& rect) const;

    /// Whether one call may carry several touches; when off only the first one is kept.
    void setMultipleTouchEnabled(bool enabled) { _multipleTouchEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return _multipleTouchEnabled; }

    /// The GL view that receives the touches (not owned; nullptr for none).
    /// The view's keyboard client (typed text, backspace, keyboard notifications).
    ViewTextInput& textInput() { return *_textInput; }
    void setGLView(GLView* view) { _glView = view; }
    GLView* getGLView() const { return _glView; }

    /// Hands touches to the GL view, scaled to surface pixels, at most kMaxTouchesPerCall.
    void touchesBegan(const std::vector<PlatformTouch>& touches);
    void touchesMoved(const std::vector<PlatformTouch>& touches);
    void touchesEnded(const std::vector<PlatformTouch>& touches);
    void touchesCancelled(const std::vector<PlatformTouch>& touches);

    /// Delivers pending window events (nothing headless).
    void pollEvents();
    /// Waits up to `seconds` for a window event (returns at once headless).
    void waitEvents(double seconds);
    /// Whether the user asked to close the window (never headless).
    bool shouldClose() const;
    /// Presents at most once every `interval` display refreshes.
    void setSwapInterval(int interval);

    /// Asks swapBuffers to write the next presented frame to `path` as PNG.
    void requestScreenshot(const std::string& path) { _screenshotPath = path; }
    /// Whether a requested screenshot has not been written yet.
    bool isScreenshotPending() const { return !_screenshotPath.empty(); }
    /// Writes the pending screenshot from the surface now; false when none is pending or
    /// writing failed.
    bool writePendingScreenshot();
    /// Whether the last screenshot written succeeded.
    bool lastScreenshotSucceeded() const { return _lastScreenshotSucceeded; }

private:
    CCEAGLView(const Options& options, std::unique_ptr<CCES2Renderer> renderer,
               GlfwWindow* window);

    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };
    void handleTouches(TouchPhase phase, const std::vector<PlatformTouch>& touches);

    void onPointerDown(float x, float y) override;
    void onPointerMoved(float x, float y) override;
    void onPointerUp(float x, float y) override;
    void onPointerCancelled(float x, float y) override;
    void onIconified(bool iconified) override;
    void onCharacter(unsigned codePoint) override;
    void onBackspace() override;
    void onReturn() override;
    void onBackKey(bool pressed) override;
    void onResized(int width, int height) override;

    std::unique_ptr<CCES2Renderer> _renderer;
    GlfwWindow* _window = nullptr;  // the renderer's surface when windowed
    std::string _pixelFormat;
    std::uint32_t _depthFormat = 0;
    bool _multiSampling = false;
    Size _bounds;
    Size _size;
    float _contentScaleFactor = 1.0f;
    bool _multipleTouchEnabled = true;
    GLView* _glView = nullptr;
    std::unique_ptr<ViewTextInput> _textInput;
    std::string _screenshotPath;
    bool _lastScreenshotSucceeded = false;
};

}  // namespace engine
