#pragma once

#include <string>

#include "math/Rect.h"
#include "ui/Widget.h"

namespace engine::ui {

class Scale9Sprite;

/// One image, plain or nine-slice, drawn through a nine-slice sprite.
class ImageView : public Widget {
public:
    /// An image view without an image, autoreleased; null on failure.
    static ImageView* create();
    /// An image view showing `name`; null on failure (a missing image still gives a view).
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);

    ImageView();
    std::string getDescription() const override { return "ImageView"; }
    bool init() override;
    /// Initialises and loads the image; false on failure.
    virtual bool init(const std::string& name, TextureResType type);

    /// Shows the image; an empty name changes nothing, a missing one leaves the view empty.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// Insets restricted to the current image size; applied while nine-slice is on.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    TextureResType getTextureType() const { return _imageTexType; }
    Scale9Sprite* getRenderer() const { return _imageRenderer; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _imageTextureSize; }
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void applyTexture();
    void fitImage();

    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    Scale9Sprite* _imageRenderer = nullptr;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageRendererAdaptDirty = true;
};

}  // namespace engine::ui
