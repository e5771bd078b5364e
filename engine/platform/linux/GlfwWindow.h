#pragma once

#include "platform/GLContextAttrs.h"
#include "platform/linux/RenderSurface.h"

#include <memory>
#include <string>

namespace engine {

/// A desktop window with an OpenGL ES 2.0 context created through EGL, resizable by the user.
/// It reports the left mouse button as a pointer (cancelled when the window loses the focus
/// while it is down), typed characters, backspace, return, Escape
/// (as the back key), size changes and iconify/restore to its listener while pollEvents or
/// waitEvents runs.
class GlfwWindow : public RenderSurface {
public:
    /// Receives the window's input. Positions are in window coordinates (origin top left).
    class Listener {
    public:
        virtual ~Listener() = default;
        /// The left button went down.
        virtual void onPointerDown(float x, float y) = 0;
        /// The pointer moved while the left button is down.
        virtual void onPointerMoved(float x, float y) = 0;
        /// The left button went up.
        virtual void onPointerUp(float x, float y) = 0;
        /// The press ended without a release: the window lost the input focus (it was
        /// minimised, or another window took the focus) while the left button was down.
        virtual void onPointerCancelled(float x, float y) = 0;
        /// The window was iconified (true) or restored (false).
        virtual void onIconified(bool iconified) = 0;
        /// A character was typed (a Unicode code point).
        virtual void onCharacter(unsigned /*codePoint*/) {}
        /// Backspace was pressed (or repeats).
        virtual void onBackspace() {}
        /// Return was pressed.
        virtual void onReturn() {}
        /// Escape went down (true) or up (false): the platform's back key. A key still down when
        /// the window loses the focus is not reported as going up.
        virtual void onBackKey(bool /*pressed*/) {}
        /// The frame buffer now has this size in pixels (the window was resized).
        virtual void onResized(int /*width*/, int /*height*/) {}
    };

    /// Share of the work area a window fitted to the screen may take on each axis (room is
    /// left for the window's frame and the desktop's panels).
    static constexpr float kWorkAreaShare = 0.9f;

    /// Opens a `width` × `height` window (screen coordinates) titled `title` whose surface has
    /// the bit sizes of `attrs`, makes its context current and turns vsync on; nullptr (logged)
    /// when no display or no such context is available. With `fitToScreen` the size only gives
    /// the shape: the window is as large as fits the primary monitor's work area (see
    /// fitToArea).
    static std::unique_ptr<GlfwWindow> create(const std::string& title, int width, int height,
                                              const GLContextAttrs& attrs, bool fitToScreen = false);
    /// Scales `width` × `height`, keeping its shape, to the largest size within
    /// kWorkAreaShare of an `areaWidth` × `areaHeight` area (at least 1 × 1). Nothing changes
    /// when a size is not positive.
    static void fitToArea(int& width, int& height, int areaWidth, int areaHeight);
    /// Why the last create failed (the library's reason included); empty after a success.
    static const std::string& lastFailure();

    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    bool makeCurrent() override;
    /// Sets the window size in screen coordinates; false when the frame buffer did not follow.
    bool resize(int width, int height) override;
    bool swapBuffers() override;
    void setSwapInterval(int interval) override;
    /// Frame buffer width in pixels.
    int getWidth() const override;
    /// Frame buffer height in pixels.
    int getHeight() const override;
    /// A window is shown: false.
    bool isOffscreen() const override { return false; }

    /// Window width in screen coordinates.
    int getWindowWidth() const;
    /// Window height in screen coordinates.
    int getWindowHeight() const;

    /// Sets who receives input (not owned; nullptr for nobody).
    void setListener(Listener* listener) { _listener = listener; }

    /// Delivers pending window events to the listener.
    void pollEvents();
    /// Waits up to `seconds` for an event, then delivers pending events.
    void waitEvents(double seconds);
    /// Whether the user asked to close the window.
    bool shouldClose() const;

private:
    // create's work; create sets up the error reporting around it.
    static std::unique_ptr<GlfwWindow> open(const std::string& title, int width, int height,
                                            const GLContextAttrs& attrs, bool fitToScreen);
    struct Callbacks;
    explicit GlfwWindow(void* window);

    void* _window = nullptr;  // GLFWwindow
    Listener* _listener = nullptr;
    bool _pointerDown = false;
    bool _backKeyDown = false;
    // The pointer's position at the last event that told it (window coordinates).
    double _pointerX = 0.0;
    double _pointerY = 0.0;
    bool _pointerKnown = false;
};

}  // namespace engine
