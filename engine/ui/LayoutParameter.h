#pragma once

#include <string>

#include "base/Ref.h"

namespace engine::ui {

/// Space kept around a widget by the layout managers: left, top, right, bottom.
struct Margin {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Margin& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

/// What a widget carries for the layout container it sits in: its margin and, per kind of
/// layout, its alignment. The kind is fixed by the concrete class.
class LayoutParameter : public Ref {
public:
    enum class Type { NONE = 0, LINEAR = 1, RELATIVE = 2 };

    ~LayoutParameter() override = default;

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    /// 0 none, 1 linear, 2 relative.
    int getLayoutType() const { return _layoutParameterType; }

    /// A new autoreleased parameter of the same class with this one's properties; null on failure.
    LayoutParameter* clone();
    /// A new autoreleased parameter of the concrete class.
    virtual LayoutParameter* createCloneInstance() = 0;
    /// Copies the margin, and the class's own fields when `model` is of the same class.
    virtual void copyProperties(LayoutParameter* model);

protected:
    explicit LayoutParameter(int type) : _layoutParameterType(type) {}

    Margin _margin;
    int _layoutParameterType;
};

/// Alignment across the direction of a vertical or horizontal list.
class LinearLayoutParameter : public LayoutParameter {
public:
    enum LinearGravity { NONE = 0, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    /// Type 1, gravity none, zero margin; autoreleased, null on failure.
    static LinearLayoutParameter* create();
    LinearLayoutParameter() : LayoutParameter(1) {}
    bool init() { return true; }

    void setGravity(int gravity) { _gravity = gravity; }
    int getGravity() const { return _gravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

private:
    int _gravity = NONE;
};

/// Placement against the layout's edges or a named sibling.
class RelativeLayoutParameter : public LayoutParameter {
public:
    /// Values 0..21; see RelativeLayoutManager for the geometry of each.
    enum RelativeAlign {
        NONE = 0,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN
    };

    /// Type 2, align none, empty names, not placed, zero margin; autoreleased, null on failure.
    static RelativeLayoutParameter* create();
    RelativeLayoutParameter() : LayoutParameter(2) {}
    bool init() { return true; }

    void setAlign(int align) { _relativeAlign = align; }
    int getAlign() const { return _relativeAlign; }
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }
    /// Set by the relative layout manager once the widget is placed in the current pass.
    void setPlaced(bool placed) { _put = placed; }
    bool isPlaced() const { return _put; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

private:
    int _relativeAlign = NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
    bool _put = false;
};

}  // namespace engine::ui
