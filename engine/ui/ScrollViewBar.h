#pragma once

#include <cstdint>

#include "math/Vec2.h"
#include "scene/ProtectedNode.h"
#include "ui/ScrollView.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

/// The thin rounded indicator along a scroll view's right side (vertical) or bottom side
/// (horizontal): its length shows how much of the inner container is visible, its place where
/// the visible part lies. It shows when the view scrolls and fades out shortly afterwards.
class ScrollViewBar : public ProtectedNode {
public:
    /// A bar for `parent` (not retained) along `direction` (vertical or horizontal), autoreleased;
    /// null when allocation or initialisation fails.
    static ScrollViewBar* create(ScrollView* parent, ScrollView::Direction direction);

    ScrollViewBar(ScrollView* parent, ScrollView::Direction direction);
    ~ScrollViewBar() override;
    bool init() override;

    /// (margin from the side, margin at the track's ends) for a vertical bar; swapped for a
    /// horizontal one.
    void setPositionFromCorner(const Vec2& position);
    Vec2 getPositionFromCorner() const;
    /// Scales the images to `width` points across.
    void setWidth(float width);
    /// The width across the bar.
    float getWidth() const;
    /// Stores the flag and shows the bar at its configured opacity.
    void setAutoHideEnabled(bool enabled);
    bool isAutoHideEnabled() const { return _autoHideEnabled; }
    /// Duration of the fade-out, seconds.
    void setAutoHideTime(float seconds) { _autoHideTime = seconds; }
    float getAutoHideTime() const { return _autoHideTime; }
    /// The configured opacity (shown at the next scroll).
    void setOpacity(std::uint8_t opacity) override { _opacity = opacity; }
    std::uint8_t getOpacity() const override { return _opacity; }

    /// A touch went down on the view: the bar stops fading meanwhile.
    void onTouchBegan();
    /// The touch was lifted: a showing bar starts its full show time again.
    void onTouchEnded();
    /// Shows the bar and places it for the container's position and `outOfBoundary` amount.
    void onScrolled(const Vec2& outOfBoundary);

    void onEnter() override;
    void update(float dt) override;

private:
    void processAutoHide(float dt);
    /// The track length for the given measures.
    float barLength(float viewLength, float containerLength, float outOfBoundary) const;
    void setLength(float length);

    ScrollView* _parent;
    ScrollView::Direction _direction;
    Sprite* _upperHalfCircle = nullptr;
    Sprite* _lowerHalfCircle = nullptr;
    Sprite* _body = nullptr;
    std::uint8_t _opacity = 102;
    float _marginFromBoundary = 20.0f;
    float _marginForLength = 20.0f;
    bool _touching = false;
    bool _autoHideEnabled = true;
    float _autoHideTime = 0.2f;
    float _autoHideRemainingTime = 0.0f;
};

}  // namespace engine::ui
