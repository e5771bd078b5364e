/*
 * Builds a drawing surface, either offscreen or a window, hands it to a renderer and connects both
 * to the engine. Input flows from window callbacks through the touch methods into handleTouches,
 * which scales points to pixels for the GL view; typed text goes to the text input instead. Bounds
 * are kept in points and the backing size in pixels, and the content scale factor links the two,
 * so creation, layout and resizing have to keep all three in step. A null window pointer is what
 * marks a view as headless.
 */
#include "platform/linux/CCEAGLView.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringUtils.h"
#include "event/EventDispatcher.h"
#include "event/EventKeyboard.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "platform/linux/CCES2Renderer.h"
#include "platform/linux/HeadlessSurface.h"
#include "platform/linux/ScreenshotWriter.h"
#include "scene/Director.h"
#include "storage/UserDefault.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
namespace cceagl_view {

// The bit sizes a window is asked for, from the view's colour and depth formats.
GLContextAttrs eaglViewWindowAttrs(const std::string& pixelFormat, std::uint32_t depthFormat)
{
    // Whatever the branches below leave unset keeps the defaults of GLContextAttrs, so a 565
    // colour format changes no colour bits here.
    GLContextAttrs attrs;
    if (pixelFormat == kEAGLColorFormatRGBA8) {
        attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    }
    switch (depthFormat) {
    case kDepthFormat24Stencil8:
        attrs.depthBits = 24;
        attrs.stencilBits = 8;
        break;
    case kDepthFormatNone:
        attrs.depthBits = 0;
        attrs.stencilBits = 0;
        break;
    default:
        break;  // 16-bit depth, no stencil
    }
    return attrs;
}

// The returned pointer owns the surface. `window` is only a second, non-owning pointer to the same
// object and is left untouched for a headless view.
std::unique_ptr<RenderSurface> eaglViewCreateSurface(const CCEAGLView::Options& options,
                                                     GlfwWindow*& window)
{
    // The frame is cut to whole points before scaling, so a width of 320.5 at factor 2 gives 640
    // pixels, not 641.
    const int width = static_cast<int>(options.frame.width);
    const int height = static_cast<int>(options.frame.height);
    if (options.headless) {
        // Pixels as CCEAGLView::getWidth/getHeight count them.
        const float scale = options.contentScaleFactor;
        return HeadlessSurface::create(static_cast<int>(static_cast<float>(width) * scale),
                                       static_cast<int>(static_cast<float>(height) * scale));
    }
    std::unique_ptr<GlfwWindow> created =
        GlfwWindow::create(options.title, width, height,
                           eaglViewWindowAttrs(options.pixelFormat, options.depthFormat), options.fitToScreen);
    // Taken before ownership moves out with the return; it is null when the window could not be
    // created.
    window = created.get();
    return created;
}

}  // namespace cceagl_view
}  // namespace

std::unique_ptr<CCEAGLView> CCEAGLView::viewWithFrame(const Options& options)
{
    if (options.frame.width < 1.0f || options.frame.height < 1.0f) {
        log("CCEAGLView: invalid frame %.0f x %.0f", options.frame.width, options.frame.height);
        return nullptr;
    }
    // Written as a negated comparison so that NaN is rejected too; infinity passes it and needs
    // the second test.
    if (!(options.contentScaleFactor > 0.0f) || !std::isfinite(options.contentScaleFactor)) {
        log("CCEAGLView: invalid content scale factor %g", double(options.contentScaleFactor));
        return nullptr;
    }
    if (options.multiSampling) log("CCEAGLView: multisampling is not offered; drawing without");
    GlfwWindow* window = nullptr;
    std::unique_ptr<RenderSurface> surface = cceagl_view::eaglViewCreateSurface(options, window);
    if (!surface) return nullptr;  // the surface has logged why
    // The renderer takes over the surface. Moving the unique_ptr does not move the object, so
    // `window` stays valid for as long as the renderer keeps it.
    std::unique_ptr<CCES2Renderer> renderer =
        CCES2Renderer::create(std::move(surface), options.depthFormat, convertPixelFormat(options.pixelFormat));
    if (!renderer) {
        log("CCEAGLView: OpenGL ES 2.O is required.");
        return nullptr;
    }
    std::unique_ptr<CCEAGLView> view(new CCEAGLView(options, std::move(renderer), window));
    // No GL view is attached yet, so this call sizes the renderer and records the backing size
    // without drawing a frame.
    view->layoutSubviews();
    return view;
}

CCEAGLView::CCEAGLView(const Options& options, std::unique_ptr<CCES2Renderer> renderer,
                       GlfwWindow* window)
    : _renderer(std::move(renderer)),
      _window(window),
      _pixelFormat(options.pixelFormat),
      _depthFormat(options.depthFormat),
      _multiSampling(options.multiSampling),
      _bounds(options.frame),
      _contentScaleFactor(options.contentScaleFactor)
{
    if (_window) {
        // The window's actual size replaces the requested frame, since the two can differ, for
        // example with fitToScreen.
        _bounds = Size(float(_window->getWindowWidth()), float(_window->getWindowHeight()));
        if (_window->getWindowWidth() > 0) {
            // A window 640 points wide with a framebuffer 1280 pixels wide gives a factor of 2. At
            // zero width the factor from the options stays, which avoids a division by zero.
            _contentScaleFactor = float(_window->getWidth()) / float(_window->getWindowWidth());
        }
        _window->setListener(this);
    }
    _textInput = std::make_unique<ViewTextInput>(*this);
}

CCEAGLView::~CCEAGLView()
{
    // The window belongs to the renderer and is still alive here, while members are destroyed
    // after this body. Detaching first keeps a late window callback from reaching a view whose
    // text input is already gone.
    if (_window) _window->setListener(nullptr);
}

std::uint32_t CCEAGLView::convertPixelFormat(const std::string& pixelFormat)
{
    return pixelFormat == "EAGLColorFormat565" ? 0x8D62u : 0x8058u;
}

void CCEAGLView::layoutSubviews()
{
    // The renderer must resize first, because the backing size read next is its result and may
    // differ from the size asked for.
    _renderer->resizeFromLayer(getWidth(), getHeight());
    _size = Size(float(_renderer->getBackingWidth()), float(_renderer->getBackingHeight()));
    if (_glView && Director::getInstance()->getOpenGLView() == _glView) {
        Director::getInstance()->drawScene();
    }
}

void CCEAGLView::swapBuffers()
{
    // The picture has to be read before presenting, as the back buffer's content is not guaranteed
    // to survive a swap.
    if (isScreenshotPending()) writePendingScreenshot();
    _renderer->present();
}

bool CCEAGLView::writePendingScreenshot()
{
    if (!isScreenshotPending()) return false;
    // The request is copied and cleared before writing, so a failed write is not tried again on
    // the next frame.
    const std::string path = _screenshotPath;
    _screenshotPath.clear();
    // The engine may have another framebuffer bound at this point. The default one is bound for
    // the read, and the earlier binding is put back so that later drawing still goes where it was
    // meant to.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _renderer->getDefaultFramebuffer());
    _lastScreenshotSucceeded = ScreenshotWriter::saveFrameBuffer(
        path, _renderer->getBackingWidth(), _renderer->getBackingHeight());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (_lastScreenshotSucceeded) log("Screenshot written to %s", path.c_str());
    return _lastScreenshotSucceeded;
}

bool CCEAGLView::makeContextCurrent()
{
    return _renderer->makeCurrent();
}

int CCEAGLView::getWidth() const
{
    // Bounds of 320.7 points at factor 1.5 count as 320 points and give 480 pixels.
    return static_cast<int>(static_cast<float>(static_cast<int>(_bounds.width)) *
                            _contentScaleFactor);
}

int CCEAGLView::getHeight() const
{
    return static_cast<int>(static_cast<float>(static_cast<int>(_bounds.height)) *
                            _contentScaleFactor);
}

bool CCEAGLView::isHeadless() const
{
    return _window == nullptr;
}

Vec2 CCEAGLView::convertPointFromViewToSurface(const Vec2& point) const
{
    // Scales by the real backing size rather than the content scale factor. With bounds 320 wide
    // and a backing 640 wide, x = 100 becomes 200. The bounds must not be zero.
    return Vec2(point.x / _bounds.width * _size.width, point.y / _bounds.height * _size.height);
}

Rect CCEAGLView::convertRectFromViewToSurface(const Rect& rect) const
{
    const Vec2 origin = convertPointFromViewToSurface(rect.origin);
    return Rect(origin, Size(rect.size.width * _size.width / _bounds.width,
                             rect.size.height * _size.height / _bounds.height));
}

void CCEAGLView::touchesBegan(const std::vector<PlatformTouch>& touches)
{
    handleTouches(TouchPhase::BEGAN, touches);
}

void CCEAGLView::touchesMoved(const std::vector<PlatformTouch>& touches)
{
    handleTouches(TouchPhase::MOVED, touches);
}

void CCEAGLView::touchesEnded(const std::vector<PlatformTouch>& touches)
{
    handleTouches(TouchPhase::ENDED, touches);
}

void CCEAGLView::touchesCancelled(const std::vector<PlatformTouch>& touches)
{
    handleTouches(TouchPhase::CANCELLED, touches);
}

// Common path of the four touch phases: it limits the count, splits the touches into parallel
// arrays and calls the GL view's handler for the phase. Without a GL view, or with an empty list,
// nothing is delivered.
void CCEAGLView::handleTouches(TouchPhase phase, const std::vector<PlatformTouch>& touches)
{
    if (!_glView || touches.empty()) return;
    // The limit also protects the fixed arrays below: of 12 touches the first 10 are kept. With
    // multiple touch off, the extra ones are dropped without a log line.
    const std::size_t limit = _multipleTouchEnabled ? std::size_t(kMaxTouchesPerCall) : 1;
    if (_multipleTouchEnabled && touches.size() > limit) {
        log("CCEAGLView: %zu touches in one call; the first %zu are kept", touches.size(), limit);
    }
    const int count = static_cast<int>(std::min(touches.size(), limit));
    std::intptr_t ids[kMaxTouchesPerCall] = {};
    float xs[kMaxTouchesPerCall] = {};
    float ys[kMaxTouchesPerCall] = {};
    for (int i = 0; i < count; ++i) {
        ids[i] = touches[i].id;
        // At factor 2 a touch at (100, 50) in points arrives as (200, 100) in pixels.
        xs[i] = touches[i].location.x * _contentScaleFactor;
        ys[i] = touches[i].location.y * _contentScaleFactor;
    }
    switch (phase) {
    case TouchPhase::BEGAN:
        _glView->handleTouchesBegin(count, ids, xs, ys);
        break;
    case TouchPhase::MOVED:
        _glView->handleTouchesMove(count, ids, xs, ys);
        break;
    case TouchPhase::ENDED:
        _glView->handleTouchesEnd(count, ids, xs, ys);
        break;
    case TouchPhase::CANCELLED:
        _glView->handleTouchesCancel(count, ids, xs, ys);
        break;
    }
}

void CCEAGLView::onPointerDown(float x, float y)
{
    // Press, move, release and cancel share one id, which is what ties them together as a single
    // touch.
    touchesBegan({PlatformTouch{kPointerTouchId, Vec2(x, y)}});
}

void CCEAGLView::onPointerMoved(float x, float y)
{
    touchesMoved({PlatformTouch{kPointerTouchId, Vec2(x, y)}});
}

void CCEAGLView::onPointerUp(float x, float y)
{
    touchesEnded({PlatformTouch{kPointerTouchId, Vec2(x, y)}});
}

void CCEAGLView::onPointerCancelled(float x, float y)
{
    touchesCancelled({PlatformTouch{kPointerTouchId, Vec2(x, y)}});
}

void CCEAGLView::onIconified(bool iconified)
{
    Application* application = Application::getInstance();
    if (!application) return;
    auto* notifications = __NotificationCenter::getInstance();
    // The two branches mirror each other: the notification goes out before the application enters
    // the background, but after it has returned to the foreground. The flush comes last so that it
    // includes values stored by the background callback.
    if (iconified) {
        notifications->postNotification(ApplicationProtocol::kWillResignActiveNotification);
        application->applicationDidEnterBackground();
        // Whatever the game stored must be on disk before the process may be killed.
        UserDefault::flushPendingChanges();
    } else {
        application->applicationWillEnterForeground();
        notifications->postNotification(ApplicationProtocol::kDidBecomeActiveNotification);
    }
}

void CCEAGLView::onBackKey(bool pressed)
{
    EventKeyboard event(EventKeyboard::kBackKey, pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// `width` is in pixels while the bounds are in points, so 1600 pixels over 800 points gives a
// factor of 2. That one factor serves both axes, hence the unused height. The GL view is told
// last, once the renderer has its new backing size.
void CCEAGLView::onResized(int width, int /*height*/)
{
    if (!_window) return;
    _bounds = Size(float(_window->getWindowWidth()), float(_window->getWindowHeight()));
    // A window with no width keeps its previous factor.
    if (_bounds.width > 0.0f) _contentScaleFactor = float(width) / _bounds.width;
    _renderer->surfaceResized();
    _size = Size(float(_renderer->getBackingWidth()), float(_renderer->getBackingHeight()));
    if (_glView) _glView->resizeFrame(_size.width, _size.height);
}

void CCEAGLView::pollEvents()
{
    if (_window) _window->pollEvents();
}

void CCEAGLView::waitEvents(double seconds)
{
    if (_window) _window->waitEvents(seconds);
}

bool CCEAGLView::shouldClose() const
{
    return _window && _window->shouldClose();
}

void CCEAGLView::setSwapInterval(int interval)
{
    _renderer->getSurface().setSwapInterval(interval);
}

// ---- keyboard input from the window ------------------------------------------------------------

void CCEAGLView::onCharacter(unsigned codePoint)
{
    if (!_textInput->isFirstResponder()) return;
    // One code point can become several bytes, for example two for U+00E9. A value that cannot be
    // converted is dropped.
    std::string utf8;
    if (StringUtils::UTF32ToUTF8(std::u32string(1, char32_t(codePoint)), utf8)) _textInput->insertText(utf8);
}

void CCEAGLView::onBackspace()
{
    if (_textInput->isFirstResponder()) _textInput->deleteBackward();
}

void CCEAGLView::onReturn()
{
    // Return is delivered as ordinary text, so the text input sees a newline character, and only
    // while it has the keyboard focus.
    if (_textInput->isFirstResponder()) _textInput->insertText("\n");
}

}  // namespace engine
