#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Size.h"

namespace engine {
class Node;
}

namespace engine::ui {

class LayoutManager;
class RelativeLayoutParameter;
class Widget;

/// What a layout manager needs of its container.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    /// A fresh autoreleased manager for the container's layout type, or null.
    virtual LayoutManager* createLayoutManager() = 0;
    /// The size the children are arranged in.
    virtual Size getLayoutContentSize() const = 0;
    /// The children, in order.
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    /// Runs the layout pass when something changed.
    virtual void doLayout() = 0;
};

/// Arranges the widget children of a container in one pass; only positions change.
class LayoutManager : public Ref {
public:
    ~LayoutManager() override = default;
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

/// Stacks the children top to bottom; gravity aligns them across.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    /// Autoreleased; null on failure.
    static LinearVerticalLayoutManager* create();
    bool init() { return true; }
    void doLayout(LayoutProtocol* layout) override;
};

/// Lines the children up left to right; gravity aligns them across.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    /// Autoreleased; null on failure.
    static LinearHorizontalLayoutManager* create();
    bool init() { return true; }
    void doLayout(LayoutProtocol* layout) override;
};

/// Places each child against the container's edges or a named sibling, in as many sweeps as
/// there are widget children; a child whose sibling is never placed keeps its position.
class RelativeLayoutManager : public LayoutManager {
public:
    /// Autoreleased; null on failure.
    static RelativeLayoutManager* create();
    bool init() { return true; }
    void doLayout(LayoutProtocol* layout) override;

private:
    /// Fills the widget list and clears every placed flag.
    void collectWidgets(LayoutProtocol* layout);
    /// The final position from the align and the sibling; false while the sibling is unplaced.
    bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
    /// Moves the final position by the margin the align keeps.
    void calculateFinalPositionWithRelativeAlign();
    /// The first widget whose relative name is `name`, or null.
    Widget* findSibling(const std::string& name) const;

    int _unlayoutChildCount = 0;
    Vector<Widget*> _widgetChildren;
    Widget* _widget = nullptr;
    float _finalPositionX = 0;
    float _finalPositionY = 0;
    RelativeLayoutParameter* _relativeWidgetLP = nullptr;
};

}  // namespace engine::ui
