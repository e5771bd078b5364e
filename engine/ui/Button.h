#pragma once

#include <string>

#include "base/Color.h"
#include "math/Rect.h"
#include "ui/Widget.h"

namespace engine {
class Label;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

class Scale9Sprite;

/// The push button: a normal, a pressed and a disabled image, each drawn by its own
/// nine-slice sprite, and an optional title label. A button without a pressed image zooms
/// its normal image and title while pressed.
class Button : public Widget {
public:
    enum class FontType { SYSTEM = 0, TTF = 1, BMFONT = 2 };

    /// A button without images, autoreleased; null on failure.
    static Button* create();
    /// A button with the three images (empty names are skipped); null on failure.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);

    Button();
    bool init() override { return Widget::init(); }
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type);
    std::string getDescription() const override { return "Button"; }

    /// Loads the three images in order; empty names leave that state alone. A missing image
    /// shows nothing for that state (logged once by the loader) and the button keeps working.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// Cap insets for all three images, restricted to each texture.
    void setCapInsets(const Rect& insets);
    void setCapInsetsNormal(const Rect& insets);
    void setCapInsetsPressed(const Rect& insets);
    void setCapInsetsDisabled(const Rect& insets);
    const Rect& getCapInsetsNormal() const { return _normal.capInsets; }
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// Whether a pressed image zooms by an action while pressed.
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    /// Added to the scale while pressed (0.1 at start).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    /// Truncated to a whole size.
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return float(_fontSize); }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    /// A ".fnt" file, a TrueType file, or else a system font name.
    void setTitleFontName(const std::string& name);
    std::string getTitleFontName() const;
    /// The title label, or null before the first title call.
    Label* getTitleRenderer() const { return _titleRenderer; }

    const Size& getNormalTextureSize() const { return _normal.textureSize; }
    /// Per side, the larger of the title's and the normal image's size.
    Size getNormalSize() const;
    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    /// One image state: its renderer and what was loaded into it.
    struct ImageState {
        Rect capInsets;
        Size textureSize;
        float scaleX = 1;
        float scaleY = 1;
        bool loaded = false;
        bool adaptDirty = true;
    };
    /// Loads `name` into `renderer` (a missing image leaves it empty).
    static void loadInto(Scale9Sprite* renderer, const std::string& name, TextureResType type);
    void recordLoad(Scale9Sprite* renderer, ImageState& state);
    void applyNormalTexture();
    void setCapInsetsOf(Scale9Sprite* renderer, ImageState& state, const Rect& insets);
    void fitRenderer(Scale9Sprite* renderer, ImageState& state, bool storeScale);
    void updateContentSize();
    void createTitleRendererIfNull();
    void centreTitle();
    void setRendererScale(Scale9Sprite* renderer, float x, float y, bool animated);

    Scale9Sprite* _buttonNormalRenderer = nullptr;
    Scale9Sprite* _buttonClickedRenderer = nullptr;
    Scale9Sprite* _buttonDisabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;
    float _zoomScale = 0.1f;
    bool _prevIgnoreSize = true;
    bool _scale9Enabled = false;
    bool _pressedActionEnabled = false;
    ImageState _normal;
    ImageState _pressed;
    ImageState _disabled;
    int _fontSize = 10;
    FontType _type = FontType::SYSTEM;
};

}  // namespace engine::ui
