#pragma once

#include <functional>

#include "base/Color.h"
#include "math/Rect.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "ui/LayoutManager.h"
#include "ui/Widget.h"

namespace engine {
class LayerColor;
class LayerGradient;
}  // namespace engine

namespace engine::ui {

class Scale9Sprite;

/// The container widget: clips its children by stencil or scissor, draws a solid or gradient
/// background, arranges its widget children by its layout type during the next drawing, and
/// moves focus among them by direction.
class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    /// An empty layout, autoreleased; null when initialisation fails.
    static Layout* create();

    Layout();
    ~Layout() override;
    bool init() override;
    std::string getDescription() const override { return "Layout"; }

    // ---- children (every change asks for a layout pass) -------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- clipping ----------------------------------------------------------------------------
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    /// Switches between stencil and scissor clipping, keeping clipping on or off.
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    /// The clipping rectangle in world coordinates, cut to every clipping layout above.
    const Rect& getClippingRect();

    // ---- layout pass -------------------------------------------------------------------------
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    /// Runs the layout pass now.
    virtual void forceDoLayout();
    /// Marks the layout for a pass before the next drawing.
    virtual void requestDoLayout() { _doLayoutDirty = true; }
    void doLayout() override;
    LayoutManager* createLayoutManager() override;
    Size getLayoutContentSize() const override { return getContentSize(); }
    const Vector<Node*>& getLayoutElements() const override { return getChildren(); }

    // ---- background colour -------------------------------------------------------------------
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& start, const Color3B& end) { setBackGroundColorGradient(start, end); }
    void setBackGroundColorGradient(const Color3B& start, const Color3B& end);
    void setBackGroundColorOpacity(std::uint8_t opacity);
    std::uint8_t getBackGroundColorOpacity() const { return _cOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    /// The layer of the current colour type, or null.
    Node* getBackGroundColorLayer() const;

    // ---- background image --------------------------------------------------------------------
    /// Shows the image (a file, or a cached sprite frame name) centred behind the children;
    /// an empty name is ignored and an unloadable one leaves an empty image.
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    /// Draws the image as a nine-slice sprite filling the layout, or at its own size.
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    /// The insets used while nine-slice is on.
    void setBackGroundImageCapInsets(const Rect& insets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(std::uint8_t opacity);
    std::uint8_t getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    /// The image's own size after loading; zero before any image.
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    /// The image node, or null before the first image.
    Scale9Sprite* getBackGroundImage() const { return _backGroundImage; }

    // ---- focus -------------------------------------------------------------------------------
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    /// Picks the child index that receives focus passed into this layout.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;
    /// Index of the focus-enabled child nearest to `base` (the first focus-enabled child without base).
    int findNearestChildWidgetIndex(FocusDirection direction, Widget* base);
    /// As above, the farthest.
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* base);

    /// Set by scrolling containers while they take over a child's touch.
    bool isTouchIntercepting() const { return _isInterceptTouch; }

    // ---- node hooks --------------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    using Widget::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    void onSizeChanged() override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    /// Gives a widget child the parameter kind the layout type needs when it lacks it.
    void supplyMissingLayoutParameter(Widget* child);

    /// A scrolling container takes over the touch that began on `child`, one of its descendants.
    void interceptTouchOf(Widget* child);
    /// A child taken out of the container while pressed never reports its touch's end, so the
    /// container would go on ignoring its own touches: a touch that begins on the container
    /// itself clears such an interception.
    void dropInterceptionOfLostChild();

    bool _isInterceptTouch = false;
    bool _doLayoutDirty = true;  // a layout pass runs before the next drawing

private:
    const Widget* _interceptedChild = nullptr;  // compared only, never followed: it may be gone
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags);
    /// Visits children and protected children around drawing the layout itself, z-order first.
    void visitChildrenInOrder(Renderer* renderer, std::uint32_t flags);
    void onBeforeVisitStencil();
    void onAfterDrawStencil();
    void onAfterVisitStencil();
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    /// Sets the stencil bit of this layer over the whole target, then marks it for the shape.
    void clearStencilFullScreen();
    /// Draws the content rectangle under the model-view transform into the stencil.
    void drawStencilShape();
    void supplyMissingLayoutParameterToAll();
    Layout* findClippingParent() const;
    void resizeBackGroundLayers();
    /// Creates the image node on first use, as a protected child behind the children.
    void addBackGroundImage();
    /// Loads the stored file into the image node (nothing for an empty name).
    void loadBackGroundImage();
    /// Centres the image node and, with nine-slice, sizes it to the layout.
    void fitBackGroundImage();

    // focus search
    Vec2 getWorldCenterPoint(Widget* widget) const;
    Size getLayoutAccumulatedSize() const;
    float calculateNearestDistance(Widget* base) const;
    float calculateFarthestDistance(Widget* base) const;
    int findFirstFocusEnabledWidgetIndex() const;
    int findScoredChildWidgetIndex(FocusDirection direction, Widget* base, bool nearest);
    Widget* getChildWidgetByIndex(long index) const;
    Widget* findFirstNonLayoutWidget() const;
    void chooseChildSearch(FocusDirection direction, Widget* base);
    bool hasFocusEnabledChild() const;
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool hasLoopingAncestor(Widget* widget, FocusDirection direction) const;
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    /// The focus search itself; findNextFocusedWidget guards it against cycles.
    Widget* searchNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    Widget* focusInto(FocusDirection direction, Widget* current, Widget* candidate);
    Widget* focusOffTheEnd(FocusDirection direction, Widget* current, bool forward);
    long indexOfChild(Widget* widget) const;

    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    Color3B _cColor = Color3B::WHITE;
    Color3B _gStartColor = Color3B::WHITE;
    Color3B _gEndColor = Color3B::WHITE;
    Vec2 _alongVector{0.0f, -1.0f};
    std::uint8_t _cOpacity = 255;
    BackGroundColorType _colorType = BackGroundColorType::NONE;

    Scale9Sprite* _backGroundImage = nullptr;  // a protected child once created
    bool _backGroundScale9Enabled = false;
    std::string _backGroundImageFileName;
    TextureResType _backGroundImageTexType = TextureResType::LOCAL;
    Rect _backGroundImageCapInsets;
    Size _backGroundImageTextureSize;
    Color3B _backGroundImageColor = Color3B::WHITE;
    std::uint8_t _backGroundImageOpacity = 255;

    bool _clippingEnabled = false;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    bool _stencilEnabled = false;  // the stencil shape exists while stencil clipping is on
    bool _scissorOldState = false;
    Rect _clippingOldRect;
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;
    bool _clippingRectDirty = true;

    struct SavedStencilState {
        bool testEnabled = false;
        unsigned int writeMask = ~0u;
        unsigned int function = 0x0207;  // GL_ALWAYS
        int reference = 0;
        unsigned int valueMask = ~0u;
        unsigned int fail = 0x1E00;  // GL_KEEP
        unsigned int depthFail = 0x1E00;
        unsigned int depthPass = 0x1E00;
        bool depthWriteMask = true;
    } _saved;
    std::uint32_t _mask = 0;
    std::uint32_t _layerMask = 0;
    Mat4 _stencilTransform;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmdStencil;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmdStencil;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;

    bool _loopFocus = false;
    bool _passFocusToChild = true;
    bool _isFocusPassing = false;
    bool _inFocusSearch = false;  // guards against focus bouncing between nested layouts forever
};

}  // namespace engine::ui
