#pragma once

#include "math/Vec2.h"
#include "scene/Component.h"

namespace engine {
class Node;
}

namespace engine::ui {

/// Keeps its owner's size and position tied to the owner's parent: percent positions and sizes,
/// stretching between margins, and anchoring to edges with fixed margins. Attached to a node
/// under the name `LayoutComponent::kName`; every setter and refresh does nothing to a node
/// without a parent.
class LayoutComponent : public Component {
public:
    enum class HorizontalEdge { None = 0, Left = 1, Right = 2, Both = 3 };
    enum class VerticalEdge { None = 0, Bottom = 1, Top = 2, Both = 3 };

    /// The name the component carries in its owner's container.
    static constexpr const char* kName = "__ui_layout";

    /// A new autoreleased component named `kName`; null on failure.
    static LayoutComponent* create();
    /// The node's layout component, created and attached when it has none; null for a null node.
    static LayoutComponent* bindLayoutComponent(Node* node);

    ~LayoutComponent() override;
    /// Names the component; always true.
    bool init() override;
    /// False: the rules are applied by refreshLayout(), never frame by frame.
    bool needsUpdate() const override { return false; }

    void setLeftMargin(float margin) { _leftMargin = margin; }
    float getLeftMargin() const { return _leftMargin; }
    void setRightMargin(float margin) { _rightMargin = margin; }
    float getRightMargin() const { return _rightMargin; }
    void setBottomMargin(float margin) { _bottomMargin = margin; }
    float getBottomMargin() const { return _bottomMargin; }
    void setTopMargin(float margin) { _topMargin = margin; }
    float getTopMargin() const { return _topMargin; }

    /// Switches percent x; switching it on also drops the horizontal edge.
    void setPositionPercentXEnabled(bool enabled);
    bool isPositionPercentXEnabled() const { return _percentXEnabled; }
    /// Switches percent y; switching it on also drops the vertical edge.
    void setPositionPercentYEnabled(bool enabled);
    bool isPositionPercentYEnabled() const { return _percentYEnabled; }
    /// Switches percent width; switching it on clears stretch width.
    void setPercentWidthEnabled(bool enabled);
    bool isPercentWidthEnabled() const { return _percentWidthEnabled; }
    /// Switches percent height; switching it on clears stretch height.
    void setPercentHeightEnabled(bool enabled);
    bool isPercentHeightEnabled() const { return _percentHeightEnabled; }
    /// Switches stretch width; switching it on clears percent width.
    void setStretchWidthEnabled(bool enabled);
    bool isStretchWidthEnabled() const { return _stretchWidth; }
    /// Switches stretch height; switching it on clears percent height.
    void setStretchHeightEnabled(bool enabled);
    bool isStretchHeightEnabled() const { return _stretchHeight; }
    /// Switches percent width and percent height together; the stretch flags stay.
    void setUsingPercentContentSize(bool enabled);
    bool isUsingPercentContentSize() const { return _percentWidthEnabled && _percentHeightEnabled; }

    /// Stores the percent x and moves the owner to that share of the parent's width.
    void setPositionPercentX(float percent);
    float getPositionPercentX() const { return _percentX; }
    /// Stores the percent y and moves the owner to that share of the parent's height.
    void setPositionPercentY(float percent);
    float getPositionPercentY() const { return _percentY; }
    /// Stores the percent width and resizes the owner's width to that share of the parent's.
    void setPercentWidth(float percent);
    float getPercentWidth() const { return _percentWidth; }
    /// Stores the percent height and resizes the owner's height to that share of the parent's.
    void setPercentHeight(float percent);
    float getPercentHeight() const { return _percentHeight; }
    /// Sets the percent width then the percent height.
    void setPercentContentSize(const Vec2& percent);
    Vec2 getPercentContentSize() const { return Vec2(_percentWidth, _percentHeight); }

    /// Anchors the owner to a horizontal edge; any edge switches percent x off.
    void setHorizontalEdge(HorizontalEdge edge);
    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    /// Anchors the owner to a vertical edge; any edge switches percent y off.
    void setVerticalEdge(VerticalEdge edge);
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }

    /// Recomputes the left and right margins from the owner's current geometry.
    void refreshHorizontalMargin();
    /// Recomputes the bottom and top margins from the owner's current geometry.
    void refreshVerticalMargin();

    /// Refreshing does anything only while active (the default).
    void setActiveEnabled(bool active) { _active = active; }
    bool isActiveEnabled() const { return _active; }

    /// Applies the rules to the owner's size and position, then refreshes the owner's children.
    void refreshLayout();

private:
    Node* parentOfOwner() const;

    HorizontalEdge _horizontalEdge = HorizontalEdge::None;
    VerticalEdge _verticalEdge = VerticalEdge::None;
    float _leftMargin = 0.0f;
    float _rightMargin = 0.0f;
    float _bottomMargin = 0.0f;
    float _topMargin = 0.0f;
    bool _percentXEnabled = false;
    float _percentX = 0.0f;
    bool _percentYEnabled = false;
    float _percentY = 0.0f;
    bool _stretchWidth = false;
    bool _stretchHeight = false;
    float _percentWidth = 0.0f;
    bool _percentWidthEnabled = false;
    float _percentHeight = 0.0f;
    bool _percentHeightEnabled = false;
    bool _active = true;
};

}  // namespace engine::ui
