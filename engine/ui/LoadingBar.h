#pragma once

#include <string>

#include "math/Rect.h"
#include "ui/Widget.h"

namespace engine::ui {

class Scale9Sprite;

/// A progress bar: one image revealed from the left or the right edge in proportion to a
/// percent. A plain bar narrows its sprite's texture rectangle, a nine-slice bar its width.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT = 0, RIGHT = 1 };

    /// An empty bar at 100 percent, autoreleased; null on failure.
    static LoadingBar* create();
    /// A bar showing `name` at `percent`; null on failure (a missing image still gives a bar).
    static LoadingBar* create(const std::string& name, float percent = 100.0f,
                              TextureResType type = TextureResType::LOCAL);

    LoadingBar() = default;
    std::string getDescription() const override { return "LoadingBar"; }
    bool init() override { return Widget::init(); }

    /// Shows the image; an empty name changes nothing, a missing one leaves the bar empty.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    /// The edge the bar grows from; other values are only stored. Does not redraw the share.
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    /// Clamped to 0..100; drawn at once when the bar has a length, else at the next fit.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// Insets restricted to the bar's image size; applied while nine-slice is on.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    Scale9Sprite* getRenderer() const { return _barRenderer; }
    /// The bar's full length in the widget's space (0 until fitted).
    float getTotalLength() const { return _totalLength; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _barRendererTextureSize; }
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void applyTexture();
    /// Anchors the renderer at the growing edge and mirrors a plain right-growing image.
    void applyDirectionToRenderer();
    void fitBar();
    void updateProgressBar();
    void resizeNineSliceBar();

    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    float _totalLength = 0.0f;
    Scale9Sprite* _barRenderer = nullptr;
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    Size _barRendererTextureSize;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    bool _barRendererAdaptDirty = true;
};

}  // namespace engine::ui
