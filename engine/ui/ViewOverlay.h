#pragma once

#include <vector>

#include "math/Mat4.h"
#include "math/Rect.h"
#include "renderer/CustomCommand.h"

namespace engine {
class Director;
class Texture2D;
}  // namespace engine

namespace engine::ui {

/// Something shown over the scene by the view overlay: a picture at a rectangle of the view.
class OverlayContent {
public:
    virtual ~OverlayContent() = default;
    /// Brings the content up to date; called once per frame from the scheduler's update.
    virtual void updateOverlay() = 0;
    /// The picture to draw now, or null for nothing.
    virtual Texture2D* overlayTexture() const = 0;
    /// Where the picture goes, in view points from the view's top-left corner.
    virtual Rect overlayFrame() const = 0;
};

/// The layer of platform views over the GL view: each frame, after the scene has been visited,
/// it draws every added content's picture on top of everything else, in the order they were
/// added, at their view rectangles (independent of the design resolution). It keeps contents
/// up to date through one per-frame update on the director's scheduler. Neither owned nor
/// retained: a content removes itself before it goes away. GL thread only.
class ViewOverlay {
public:
    /// The process's overlay.
    static ViewOverlay& getInstance();

    /// Shows `content` from the next frame on (nothing when it is already shown) and ties the
    /// overlay to the current director.
    void add(OverlayContent* content);
    /// Stops showing `content`; nothing when it is not shown.
    void remove(OverlayContent* content);
    bool contains(const OverlayContent* content) const;

    /// The rectangle, in view points from the top-left corner, that a node's `transform` gives
    /// its content box of `size` on the current director's view; zero without a view.
    static Rect viewRectangle(const Mat4& transform, const Size& size);

private:
    ViewOverlay() = default;
    /// Registers the frame update and the after-visit drawing with `director` once.
    void attach(Director* director);
    void update();
    void queueDrawing(Director* director);
    void draw(Director* director);

    std::vector<OverlayContent*> _contents;
    Director* _attachedTo = nullptr;  // forgotten at every director reset
    CustomCommand _command;
};

}  // namespace engine::ui
