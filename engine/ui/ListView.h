#pragma once

#include <functional>

#include "base/Vector.h"
#include "ui/ScrollView.h"

namespace engine::ui {

/// A scroll view whose widget children are items laid out one after another in a column
/// (vertical list) or a row (horizontal list), with a margin between neighbours and a gravity
/// across the list. It reports which item a touch selected, scrolls an item to a point of the
/// view, and can settle a released list so that an item lines up with a magnetic anchor.
class ListView : public ScrollView {
public:
    enum class Gravity { LEFT = 0, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class MagneticType { NONE = 0, CENTER, BOTH_END, LEFT, RIGHT, TOP, BOTTOM };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using ListViewCallback = std::function<void(Ref*, EventType)>;

    /// A vertical list, autoreleased; null when initialisation fails.
    static ListView* create();

    ListView();
    ~ListView() override;
    bool init() override;
    std::string getDescription() const override { return "ListView"; }

    // ---- items -------------------------------------------------------------------------------
    /// Appends `item` as the last item; null is ignored.
    void pushBackCustomItem(Widget* item);
    /// Inserts `item` before the item at `index` (appends past the end); null is ignored.
    void insertCustomItem(Widget* item, std::size_t index);
    /// Removes the item at `index`; nothing when there is none.
    void removeItem(std::size_t index);
    /// The item at `index`, or null.
    Widget* getItem(std::size_t index) const { return _items.at(index); }
    const Vector<Widget*>& getItems() const { return _items; }
    std::size_t getItemsCount() const { return _items.size(); }
    /// The item's index, or -1 when it is not an item.
    long getIndex(Widget* item) const { return static_cast<long>(_items.getIndex(item)); }
    /// The item that last received a touch, -1 for none.
    long getCurSelectedIndex() const { return _curSelectedIndex; }
    /// Keeps a model widget for the list (retained); null is ignored.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }

    // ---- children (widgets become items) -----------------------------------------------------
    using ScrollView::addChild;
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- arrangement -------------------------------------------------------------------------
    /// Stores the gravity and asks for a refresh, only when it changes.
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    /// Stores the margin between neighbours and asks for a refresh, only when it changes.
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    /// Vertical and horizontal also set the container's layout type.
    void setDirection(Direction direction) override;
    void requestDoLayout() override { _refreshViewDirty = true; }
    /// Refreshes the items' layout and the container length when a refresh is pending.
    void doLayout() override;
    void onSizeChanged() override;

    // ---- magnetic settling -------------------------------------------------------------------
    void setMagneticType(MagneticType type) { _magneticType = type; }
    MagneticType getMagneticType() const { return _magneticType; }
    void setMagneticAllowedOutOfBoundary(bool allowed) { _magneticAllowedOutOfBoundary = allowed; }
    bool getMagneticAllowedOutOfBoundary() const { return _magneticAllowedOutOfBoundary; }

    // ---- scrolling to items ------------------------------------------------------------------
    /// Glides so that item `index`'s point `itemAnchor` lands on the view's point
    /// `ratioInView` over `time` seconds; nothing for an index out of range.
    void scrollToItem(long index, const Vec2& ratioInView, const Vec2& itemAnchor, float time = 1.0f);
    /// The item whose `itemAnchor` point lies nearest `position` (container coordinates); null
    /// without items. Assumes the distance changes monotonically along the list.
    Widget* getClosestItemToPosition(const Vec2& position, const Vec2& itemAnchor) const;

    // ---- jumps refresh a pending layout first ------------------------------------------------
    void jumpToBottom() override;
    void jumpToTop() override;
    void jumpToLeft() override;
    void jumpToRight() override;
    void jumpToTopLeft() override;
    void jumpToTopRight() override;
    void jumpToBottomLeft() override;
    void jumpToBottomRight() override;
    void jumpToPercentVertical(float percent) override;
    void jumpToPercentHorizontal(float percent) override;
    void jumpToPercentBoth(const Vec2& percent) override;

    // ---- listeners ---------------------------------------------------------------------------
    using ScrollView::addEventListener;
    /// Receives the selection events.
    void addEventListener(ListViewCallback callback) { _listViewEventCallback = std::move(callback); }
    /// The older form for the selection events; `target` is not retained.
    void addEventListenerListView(Ref* target, EventSelector selector);

    Vec2 getHowMuchOutOfBoundary(const Vec2& addition = Vec2::ZERO) override;
    void startAttenuatingAutoScroll(const Vec2& delta, const Vec2& velocity) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void handleReleaseLogic(Touch* touch) override;

private:
    /// Gives `item` the gravity and leading margin of its place in the list.
    void remedyLayoutParameter(Widget* item);
    void updateInnerContainerSize();
    void appendItem(Node* child);
    void raiseSelectedItemEvent(EventType type);
    void selectItemOf(Widget* sender);
    Vec2 itemPositionWithAnchor(Widget* item, const Vec2& anchor) const;
    Widget* findClosestItem(const Vec2& position, const Vec2& anchor, long first, long last) const;
    void startMagneticScroll();
    Vec2 magneticAnchor() const;

    Widget* _model = nullptr;
    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    MagneticType _magneticType = MagneticType::NONE;
    bool _magneticAllowedOutOfBoundary = true;
    float _itemsMargin = 0.0f;
    long _curSelectedIndex = -1;
    bool _refreshViewDirty = true;
    Ref* _listViewEventListener = nullptr;
    EventSelector _listViewEventSelector = nullptr;
    ListViewCallback _listViewEventCallback;
};

}  // namespace engine::ui
