#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

/// A widget with a selected flag drawn by five sprites: the box, the box while pressed, the
/// cross shown while selected, and disabled forms of box and cross. Subclasses decide when the
/// flag flips and how the change is reported.
class AbstractCheckButton : public Widget {
public:
    AbstractCheckButton();
    /// The widget's initialisation; a new button is unselected with its cross hidden.
    bool init() override;
    /// Initialises and loads the five images (empty names are skipped); false on failure.
    virtual bool init(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type);

    /// The five loaders in the order box, pressed box, cross, disabled box, disabled cross.
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    /// Each loader ignores an empty name; a missing file or an unknown frame name leaves the
    /// sprite without an image (logged by the sprite) and the widget keeps working.
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    /// The box from a sprite frame; nothing for null.
    void loadTextureBackGround(SpriteFrame* frame);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// Shows the cross exactly when selected; no event. Nothing when unchanged.
    void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }
    /// Added to the box's scale while pressed without a pressed image (0.1 at start).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    Sprite* getRendererBackground() const { return _backGroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return _backGroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return _frontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return _backGroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return _frontCrossDisabledRenderer; }

    /// The box sprite.
    Node* getVirtualRenderer() override;
    /// The box sprite's content size.
    Size getVirtualRendererSize() const override;
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    void copySpecialProperties(Widget* model) override;
    /// Reports a change of the selected flag made by a touch.
    virtual void dispatchSelectChangedEvent(bool selected) = 0;

private:
    /// The five sprites in field order, with their load records.
    enum Part { BACKGROUND = 0, BACKGROUND_SELECTED, CROSS, BACKGROUND_DISABLED, CROSS_DISABLED, PART_COUNT };
    Sprite* sprite(Part part) const;
    void loadPart(Part part, const std::string& name, TextureResType type);
    void fitPart(Part part);
    void setBoxAndCrossScale(float x, float y);
    void setBoxAndCrossProgram(bool gray);

    Sprite* _backGroundBoxRenderer = nullptr;
    Sprite* _backGroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backGroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    bool _isSelected = true;
    bool _isBackgroundSelectedTextureLoaded = false;
    bool _isBackgroundDisabledTextureLoaded = false;
    bool _isFrontCrossDisabledTextureLoaded = false;
    TextureResType _textureTypes[PART_COUNT] = {};
    float _zoomScale = 0.1f;
    float _backgroundScaleX = 1.0f;
    float _backgroundScaleY = 1.0f;
    bool _adaptDirty[PART_COUNT] = {true, true, true, true, true};
};

}  // namespace engine::ui
