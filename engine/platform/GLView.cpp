/*
 * Maps between the design coordinates the game draws in and the pixels of the frame, and turns
 * platform touches into engine events. The frame size, design size and policy give two scales and
 * a viewport rectangle; the viewport, scissor, visible-area and touch conversions all depend on
 * these, so they must be computed first. Touch calls convert their points, pass them through the
 * shared slot table and dispatch one event for the touches it returns. Ended and cancelled touches
 * are also released afterwards.
 */
#include "platform/GLView.h"

#include "event/EventDispatcher.h"
#include "event/EventTouch.h"
#include "event/Touch.h"
#include "platform/TouchSlotTable.h"
#include "renderer/GLStateCache.h"
#include "scene/Camera.h"
#include "scene/Director.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
namespace gl_view {

// One set of attributes shared by all views, built on first use, so it can be set before a view
// exists.
GLContextAttrs& contextAttrs()
{
    static GLContextAttrs attrs;
    return attrs;
}

}  // namespace gl_view
}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    gl_view::contextAttrs() = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return gl_view::contextAttrs();
}

// Also resets the design size to the frame size. The scales and viewport keep their old values
// until setDesignResolutionSize or resizeFrame computes them.
void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    _designResolutionSize = Size(width, height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width == 0.0f || height == 0.0f) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize()
{
    // Leaves the scales and viewport untouched while either size is unset, which also avoids
    // dividing by zero.
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f ||
        _designResolutionSize.width <= 0.0f || _designResolutionSize.height <= 0.0f) {
        return;
    }
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
        // The larger scale fills the frame and crops the rest. A 1920x1080 frame with a 960x640
        // design has scales 2 and 1.6875; using 2 gives a 1920x1280 viewport with its origin at y
        // = -100.
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        // The smaller scale shows the whole design and leaves bars. With the same sizes, 1.6875
        // gives a 1620x1080 viewport with its origin at x = 150.
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // The design width is replaced to fit the frame: 1920 / 1.6875 is about 1137.8, rounded up
        // to 1138. Rounding up keeps the viewport from falling short of the frame's edge.
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN:
        break;
    }

    const float viewPortWidth = _designResolutionSize.width * _scaleX;
    const float viewPortHeight = _designResolutionSize.height * _scaleY;
    // Centres the viewport. Its origin is negative when the viewport is larger than the frame.
    _viewPortRect.setRect((_screenSize.width - viewPortWidth) / 2.0f,
                          (_screenSize.height - viewPortHeight) / 2.0f, viewPortWidth,
                          viewPortHeight);

    Director* director = Director::getInstance();
    // Only the view the director is using may change the director's window size and GL state.
    if (director->getOpenGLView() == this) {
        director->setWinSize(getDesignResolutionSize());
        director->setGLDefaultValues();
    }
}

void GLView::resizeFrame(float width, float height)
{
    if (width <= 0.0f || height <= 0.0f) return;
    _screenSize = Size(width, height);
    if (_designResolutionSize.width <= 0.0f || _designResolutionSize.height <= 0.0f) return;
    // Fits the whole existing design area into the new frame whatever the policy is, so the design
    // size and the director's window size stay as they are. A 960x640 design in a 1280x720 frame
    // gets scale 1.125 and a 1080x720 viewport at x = 100.
    _scaleX = _scaleY = std::min(width / _designResolutionSize.width, height / _designResolutionSize.height);
    const float viewPortWidth = _designResolutionSize.width * _scaleX;
    const float viewPortHeight = _designResolutionSize.height * _scaleY;
    _viewPortRect.setRect((width - viewPortWidth) / 2.0f, (height - viewPortHeight) / 2.0f, viewPortWidth,
                          viewPortHeight);
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this) director->setGLDefaultValues();
}

Size GLView::getVisibleSize() const
{
    // Only this policy crops the design area. A 1920x1080 frame at scale 2 shows 960x540 of a
    // 960x640 design.
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // A frame resized to show the whole design area (resizeFrame) shows nothing beyond it.
        return Size(std::min(_screenSize.width / _scaleX, _designResolutionSize.width),
                    std::min(_screenSize.height / _scaleY, _designResolutionSize.height));
    }
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // Half of the cropped part lies on each side: (640 - 1080 / 2) / 2 = 50. The clamp to zero
        // covers a frame that shows more than the design area.
        return Vec2(std::max(_designResolutionSize.width - _screenSize.width / _scaleX, 0.0f) / 2.0f,
                    std::max(_designResolutionSize.height - _screenSize.height / _scaleY, 0.0f) / 2.0f);
    }
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const
{
    const Size size = getVisibleSize();
    const Vec2 origin = getVisibleOrigin();
    return Rect(origin, size);
}

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    Camera::setDefaultViewport(experimental::Viewport(x * _scaleX + _viewPortRect.origin.x,
                                                      y * _scaleY + _viewPortRect.origin.y,
                                                      w * _scaleX, h * _scaleY));
}

void GLView::setScissorInPoints(float x, float y, float w, float h)
{
    // Each edge goes to the nearest pixel boundary: the box then holds the pixels whose centres
    // lie inside the rectangle, and a box read back with getScissorRect and set again stays put.
    const auto left = static_cast<int>(std::lround(x * _scaleX + _viewPortRect.origin.x));
    const auto bottom = static_cast<int>(std::lround(y * _scaleY + _viewPortRect.origin.y));
    const auto right = static_cast<int>(std::lround((x + w) * _scaleX + _viewPortRect.origin.x));
    const auto top = static_cast<int>(std::lround((y + h) * _scaleY + _viewPortRect.origin.y));
    // The size is the difference of the rounded edges, not a rounded width, so neighbouring boxes
    // share an edge. At scale 1.5 with no offset, x 1 to 2 covers pixels 2 to 3, and x 2 to 3
    // covers 3 to 5.
    GL::scissor(left, bottom, right - left, top - bottom);
}

bool GLView::isScissorEnabled()
{
    return GL::isScissorTestEnabled();
}

Rect GLView::getScissorRect() const
{
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GL::getScissorBox(box);
    // Undoes the mapping of setScissorInPoints. The viewport offset applies to the position only,
    // not to the size.
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX,
                (box[1] - _viewPortRect.origin.y) / _scaleY, box[2] / _scaleX, box[3] / _scaleY);
}

Vec2 GLView::convertToDesignPoint(float px, float py) const
{
    // Inverse of the viewport mapping, with no flip of y. With scale 2 and origin (0, -100), pixel
    // (960, 540) becomes design point (480, 320).
    return Vec2((px - _viewPortRect.origin.x) / _scaleX, (py - _viewPortRect.origin.y) / _scaleY);
}

namespace {
namespace gl_view {

// The entries of one platform call, converted to design points; more than the per-call
// limit are cut off rather than read past the platform's arrays.
std::vector<TouchSlotTable::Entry> collectEntries(const GLView& view, int num,
                                                        const std::intptr_t ids[],
                                                        const float xs[], const float ys[])
{
    // A negative count becomes 0; otherwise the cast to size_t below would ask for an enormous
    // vector.
    const int count = std::clamp(num, 0, GLView::kMaxTouchesPerCall);
    std::vector<TouchSlotTable::Entry> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries[i].id = ids[i];
        entries[i].point = view.convertToDesignPoint(xs[i], ys[i]);
    }
    return entries;
}

}  // namespace gl_view
}  // namespace

void GLView::handleTouchesBegin(int num, const std::intptr_t ids[], const float xs[],
                                const float ys[])
{
    const std::vector<Touch*> touches =
        TouchSlotTable::shared().begin(gl_view::collectEntries(*this, num, ids, xs, ys));
    // No event is sent when the slot table returns no touches for this call.
    if (touches.empty()) return;
    EventTouch event;
    event.setTouches(touches);
    event.setEventCode(EventTouch::EventCode::BEGAN);
    dispatchTouchEvent(event);
}

void GLView::handleTouchesMove(int num, const std::intptr_t ids[], const float xs[],
                               const float ys[])
{
    const std::vector<Touch*> touches =
        TouchSlotTable::shared().move(gl_view::collectEntries(*this, num, ids, xs, ys));
    if (touches.empty()) return;
    EventTouch event;
    event.setTouches(touches);
    event.setEventCode(EventTouch::EventCode::MOVED);
    dispatchTouchEvent(event);
}

void GLView::handleTouchesEnd(int num, const std::intptr_t ids[], const float xs[],
                              const float ys[])
{
    handleTouchesEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const std::intptr_t ids[], const float xs[],
                                 const float ys[])
{
    handleTouchesEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLView::handleTouchesEndOrCancel(EventTouch::EventCode code, int num,
                                      const std::intptr_t ids[], const float xs[],
                                      const float ys[])
{
    const std::vector<Touch*> touches =
        TouchSlotTable::shared().remove(gl_view::collectEntries(*this, num, ids, xs, ys));
    if (touches.empty()) return;
    {
        // The inner scope destroys the event before the touches it refers to are released.
        EventTouch event;
        event.setTouches(touches);
        event.setEventCode(code);
        dispatchTouchEvent(event);
    }
    // Must follow the dispatch, because listeners still use the touches while the event is
    // delivered.
    for (Touch* touch : touches) touch->release();  // the reference the slot table held
}

void GLView::dispatchTouchEvent(EventTouch& event)
{
    // The event lives on the calling handler's stack, so listeners must not keep a pointer to it
    // after they return.
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace engine
