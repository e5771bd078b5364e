#pragma once

#include "platform/GLView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class CCEAGLView;

/// The GL view of this platform: wraps the platform view (CCEAGLView), which draws offscreen
/// in a headless run and into a window otherwise, and owns it.
class GLViewImpl : public GLView {
public:
    /// Wraps `view` (taken over); frame and design size become the view's pixel size.
    /// Autoreleased; nullptr for a null view.
    static GLViewImpl* createWithEAGLView(std::unique_ptr<CCEAGLView> view);

    /// A view made with initWithFullScreen; autoreleased, nullptr (logged) when no surface can
    /// be made. The name titles the window; it is not stored as the view name.
    static GLViewImpl* create(const std::string& viewName);

    /// initWithRect with the program's window size (ProgramOptions::current()); unless --size
    /// was given, a window takes that size's shape at the largest size the screen's work area
    /// allows.
    bool initWithFullScreen(const std::string& viewName);

    /// Converts the context attributes, makes a platform view of `rect`'s size (headless or a
    /// window titled `viewName`, as the program's options say) with multiple touch on, and
    /// takes its pixel size as frame and design size; false when the surface cannot be made.
    /// When the display was chosen automatically and no window can be opened on it, the view
    /// draws offscreen instead (logged).
    bool initWithRect(const std::string& viewName, const Rect& rect);

    /// Maps GLView's context attributes onto the pixel and depth formats used for new views:
    /// 8/8/8/8 gives RGBA8 and 5/6/5/0 RGB565; depth 24 with stencil 8 gives depth-stencil and
    /// 0/0 none; other combinations leave the format as it was.
    static void convertAttrs();
    /// The colour format new views are made with (RGB565 until converted).
    static const std::string& getPixelFormat();
    /// The depth format new views are made with (16-bit depth until converted).
    static std::uint32_t getDepthFormat();

    /// Stops the frame clock, closes the platform view and releases this view once.
    void end() override;
    /// Whether a platform view is held.
    bool isOpenGLReady() override;
    /// Presents the frame through the platform view.
    void swapBuffers() override;
    /// Opening makes the view take typed text (it reaches the attached IME delegate); closing
    /// stops it. There is no on-screen keyboard on this platform.
    void setIMEKeyboardState(bool open) override;
    /// Delivers the window's pending events.
    void pollEvents() override;
    /// Whether the window was asked to close.
    bool windowShouldClose() override;
    /// Sets both scales to `factor`; true.
    bool setContentScaleFactor(float factor) override;
    /// The platform view's pixels per point (1 without a view).
    float getContentScaleFactor() const override;
    /// Whether the content scale is exactly 2.
    bool isRetinaDisplay() const override;
    /// The platform view (a CCEAGLView*), or nullptr after end.
    void* getEAGLView() const override;

    /// The platform view, or nullptr after end.
    CCEAGLView* getPlatformView() const { return _eaglView.get(); }

protected:
    GLViewImpl();
    ~GLViewImpl() override;

private:
    bool init(std::unique_ptr<CCEAGLView> view);

    std::unique_ptr<CCEAGLView> _eaglView;

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
};

}  // namespace engine
