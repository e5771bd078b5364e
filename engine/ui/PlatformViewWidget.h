#pragma once

#include "ui/Widget.h"

namespace engine {
class EventListenerCustom;
}

namespace engine::experimental::ui {

/// Base of the widgets whose content is a platform view shown over the GL view (the video
/// player, the web view): it keeps the view at the widget's place on screen while the widget is
/// drawn, and shows it only while the widget is visible, in a running scene and drawn in the
/// frame (a hidden ancestor hides it too).
class PlatformViewWidget : public engine::ui::Widget {
public:
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    /// Moves the platform view to the widget's rectangle on screen.
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

protected:
    /// Places the platform view at `frame` (view points from the top-left corner).
    virtual void setPlatformViewFrame(const Rect& frame) = 0;
    /// Shows or hides the platform view.
    virtual void setPlatformViewVisible(bool visible) = 0;
    /// Shows the platform view when the widget is visible, running and was not left out of the
    /// last frame's drawing; hides it otherwise.
    void updatePlatformViewVisibility();

private:
    /// After each visit of the scene: a widget the visit left out (under a hidden ancestor)
    /// hides its view until a visit draws it again.
    void afterVisit();

    EventListenerCustom* _afterVisitListener = nullptr;
    bool _drawnThisFrame = false;
    bool _leftOutOfFrame = false;
};

}  // namespace engine::experimental::ui
