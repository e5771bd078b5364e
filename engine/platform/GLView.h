#pragma once

#include "base/Ref.h"
#include "event/EventTouch.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "platform/GLContextAttrs.h"
#include "platform/ResolutionPolicy.h"

#include <cstdint>
#include <string>

namespace engine {

/// The engine's drawing surface and input front end. It knows the frame size (the platform
/// surface in pixels), the design resolution the scene is laid out in, and the resolution
/// policy mapping one onto the other; from them it derives two scales and a viewport. Everything
/// above it works in design points: the director's window size is the design resolution,
/// cameras use the viewport from setViewPortInPoints, clipping uses setScissorInPoints, and
/// touches arrive converted into design points (origin top left, y down).
///
/// The platform subclass (GLViewImpl) provides the surface, presentation and input polling.
class GLView : public Ref {
public:
    /// Most entries the platform view passes in one touch call.
    static constexpr int kMaxTouchesPerCall = 10;

    ~GLView() override = default;

    // ----- Platform slots ---------------------------------------------------------------------

    /// Closes the view and stops the frame clock.
    virtual void end() = 0;
    /// Whether the surface exists and can be drawn to.
    virtual bool isOpenGLReady() = 0;
    /// Presents the frame just drawn.
    virtual void swapBuffers() = 0;
    /// Shows or hides the on-screen keyboard.
    virtual void setIMEKeyboardState(bool open) = 0;
    /// Whether the user asked to close the window; false here.
    virtual bool windowShouldClose() { return false; }
    /// Polls input; calls pollEvents.
    virtual void pollInputEvents() { pollEvents(); }
    /// Delivers pending platform events; the director calls it once per frame. Nothing here.
    virtual void pollEvents() {}

    // ----- Sizes and scales -------------------------------------------------------------------

    /// The frame size in pixels.
    virtual const Size& getFrameSize() const { return _screenSize; }
    /// Sets the frame size and the design resolution size both to (width, height); the scales
    /// and the viewport are not recomputed.
    virtual void setFrameSize(float width, float height);
    /// Zoom of a desktop window; nothing here.
    virtual void setFrameZoomFactor(float /*factor*/) {}
    /// Zoom of a desktop window; 1 here.
    virtual float getFrameZoomFactor() const { return 1.0f; }
    /// Shows or hides the mouse cursor; nothing here.
    virtual void setCursorVisible(bool /*visible*/) {}
    /// Pixels per point of a high-density screen as an integer; 1 here.
    virtual int getRetinaFactor() const { return 1; }
    /// Sets the content scale; false here (not supported by the base view).
    virtual bool setContentScaleFactor(float /*factor*/) { return false; }
    /// The content scale; 1 here.
    virtual float getContentScaleFactor() const { return 1.0f; }
    /// Whether the screen has two pixels per point; false here.
    virtual bool isRetinaDisplay() const { return false; }
    /// The platform view object, or nullptr (the base view has none).
    virtual void* getEAGLView() const { return nullptr; }

    /// The part of the design area that the frame shows, in design points.
    virtual Size getVisibleSize() const;
    /// Where the visible part starts in design points; non-zero only under NO_BORDER.
    virtual Vec2 getVisibleOrigin() const;
    /// The visible origin and size as one rectangle.
    virtual Rect getVisibleRect() const;

    /// Sets the design resolution and the policy and recomputes scales and viewport; a zero
    /// width or height is ignored. Under FIXED_WIDTH and FIXED_HEIGHT the design size's other
    /// side is recomputed from the frame's aspect ratio.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The surface changed size while the scene runs (a window resized): the design resolution
    /// stays as it is, and the whole design area is shown as large as the new frame allows,
    /// centred, with bars on the other axis. Viewport, scissor and touches follow. Sizes that
    /// are not positive are ignored.
    virtual void resizeFrame(float width, float height);
    /// The design resolution size (after any recomputation by the policy).
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }

    // ----- Viewport and scissor ---------------------------------------------------------------

    /// Makes the rectangle (design points, y up) the viewport cameras use for the default frame
    /// buffer; no GL call is made here.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    /// Sets the GL scissor box to the rectangle given in design points (y up): the box holds
    /// the pixels whose centres lie inside it.
    virtual void setScissorInPoints(float x, float y, float w, float h);
    /// Whether the GL scissor test is on.
    virtual bool isScissorEnabled();
    /// The GL scissor box converted back into design points.
    virtual Rect getScissorRect() const;

    /// Stores a free-text name for the view.
    virtual void setViewName(const std::string& name) { _viewName = name; }
    /// The stored name.
    const std::string& getViewName() const { return _viewName; }

    // ----- Touches ----------------------------------------------------------------------------

    /// Touches put down: `ids` are the platform's touch ids, `xs`/`ys` surface pixels from the top
    /// left. At most kMaxTouchesPerCall entries are read; a negative count reads none. Known
    /// ids and touches beyond the slot limit are skipped; dispatches one began event when any
    /// touch was collected.
    virtual void handleTouchesBegin(int num, const std::intptr_t ids[], const float xs[],
                                    const float ys[]);
    /// Touches moved; unknown ids are skipped. Dispatches one moved event when any was known.
    virtual void handleTouchesMove(int num, const std::intptr_t ids[], const float xs[],
                                   const float ys[]);
    /// Touches lifted; unknown ids are skipped and never stop the other entries. Dispatches one
    /// ended event, then releases the touches (listeners that keep one must retain it).
    virtual void handleTouchesEnd(int num, const std::intptr_t ids[], const float xs[],
                                  const float ys[]);
    /// Touches cancelled by the system; as handleTouchesEnd with the cancelled event code.
    virtual void handleTouchesCancel(int num, const std::intptr_t ids[], const float xs[],
                                     const float ys[]);

    /// A surface pixel (origin top left) as a design point (origin top left, y not flipped).
    Vec2 convertToDesignPoint(float px, float py) const;

    // ----- Accessors --------------------------------------------------------------------------

    /// The viewport rectangle in pixels (its origin may be negative).
    const Rect& getViewPortRect() const { return _viewPortRect; }
    /// Pixels per design point horizontally.
    float getScaleX() const { return _scaleX; }
    /// Pixels per design point vertically.
    float getScaleY() const { return _scaleY; }
    /// The policy last given to setDesignResolutionSize.
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    /// Sets the bit sizes the platform view asks for when it creates its surface; has effect
    /// only before the view is made.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    /// The bit sizes requested (5, 6, 5, 0, 16, 0 until set).
    static GLContextAttrs getGLContextAttrs();

protected:
    GLView() = default;

    /// Recomputes scales, viewport and (for the fixed policies) the design size, then tells
    /// the director when this is its view. Does nothing while any size is not positive.
    void updateDesignResolutionSize();

    /// Hands one touch event to the director's event dispatcher.
    virtual void dispatchTouchEvent(EventTouch& event);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;

private:
    void handleTouchesEndOrCancel(EventTouch::EventCode code, int num,
                                  const std::intptr_t ids[], const float xs[], const float ys[]);
};

}  // namespace engine
