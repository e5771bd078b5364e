/*
 * Composes a check button from five child sprites: box, pressed box, cross, disabled box and
 * disabled cross. Loading an image or resizing the widget marks sprites in _adaptDirty, and
 * adaptRenderers later fits the marked ones to the content size. The onPressStateChanged methods
 * choose which sprites are visible and fall back on zooming or a gray shader when the dedicated
 * images were not loaded. Fitting the box records its scale in _backgroundScaleX and
 * _backgroundScaleY, from which the states zoom and to which they return. initRenderer has to run
 * before any other method touches the sprites.
 */
#include "ui/AbstractCheckButton.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "ui/WidgetSupport.h"

namespace engine::ui {

namespace {
namespace check_button_parts {
constexpr int kRendererZOrder = -1;
constexpr int kRendererTag = -1;
}  // namespace check_button_parts
}  // namespace

AbstractCheckButton::AbstractCheckButton()
{
    setTouchEnabled(true);
}

bool AbstractCheckButton::init()
{
    if (!Widget::init()) {
        return false;
    }
    // Initialising again clears an earlier selection. The cross sprite must exist by now if the
    // flag was set.
    if (_isSelected) {
        _isSelected = false;
        _frontCrossRenderer->setVisible(false);
    }
    return true;
}

bool AbstractCheckButton::init(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, const std::string& backgroundDisabled,
                               const std::string& crossDisabled, TextureResType type)
{
    // The plain init comes first, because loading images needs the sprites in place.
    if (!init()) {
        return false;
    }
    loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return true;
}

void AbstractCheckButton::initRenderer()
{
    // The addresses of the members are listed so that one loop can fill them all. Protected
    // children stay apart from the children a user adds, and the negative order draws them behind
    // those.
    for (Sprite** renderer : {&_backGroundBoxRenderer, &_backGroundSelectedBoxRenderer, &_frontCrossRenderer,
                              &_backGroundBoxDisabledRenderer, &_frontCrossDisabledRenderer}) {
        *renderer = Sprite::create();
        addProtectedChild(*renderer, check_button_parts::kRendererZOrder, check_button_parts::kRendererTag);
    }
}

Sprite* AbstractCheckButton::sprite(Part part) const
{
    // The order must match the Part enumerators, since the part is used directly as the index here
    // and in _adaptDirty and _textureTypes.
    Sprite* const sprites[PART_COUNT] = {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                                         _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer};
    return sprites[part];
}

// ---- images ----------------------------------------------------------------------------------

void AbstractCheckButton::loadTextures(const std::string& background, const std::string& backgroundSelected,
                                       const std::string& cross, const std::string& backgroundDisabled,
                                       const std::string& crossDisabled, TextureResType type)
{
    // Each loader ignores an empty name, so optional images can be passed as "" and keep what
    // their sprite shows.
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void AbstractCheckButton::loadPart(Part part, const std::string& name, TextureResType type)
{
    _textureTypes[part] = type;
    // An unknown frame name or a missing file leaves the sprite as it was (the sprite logs it).
    if (type == TextureResType::LOCAL) {
        sprite(part)->setTexture(name);
    } else if (type == TextureResType::PLIST) {
        sprite(part)->setSpriteFrame(name);
    }
    // The sprite has new content, so the widget's colour and opacity are passed down to it again,
    // and its scale has to be worked out anew.
    updateChildrenDisplayedRGBA();
    _adaptDirty[part] = true;
}

void AbstractCheckButton::loadTextureBackGround(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    loadPart(BACKGROUND, name, type);
    // Only the box image drives the widget's size, because getVirtualRendererSize reports this
    // sprite; the other parts are fitted to the result.
    updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
}

void AbstractCheckButton::loadTextureBackGround(SpriteFrame* frame)
{
    if (!frame) {
        return;
    }
    _backGroundBoxRenderer->setSpriteFrame(frame);
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
    _adaptDirty[BACKGROUND] = true;
}

void AbstractCheckButton::loadTextureBackGroundSelected(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    // The pressed state reads this flag to choose between showing this image and zooming the box.
    // It records that a name was given, not that the image was found.
    _isBackgroundSelectedTextureLoaded = true;
    loadPart(BACKGROUND_SELECTED, name, type);
}

void AbstractCheckButton::loadTextureFrontCross(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    loadPart(CROSS, name, type);
}

void AbstractCheckButton::loadTextureBackGroundDisabled(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    // The disabled state uses its own images only when this flag and the one for the disabled
    // cross are both set.
    _isBackgroundDisabledTextureLoaded = true;
    loadPart(BACKGROUND_DISABLED, name, type);
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    _isFrontCrossDisabledTextureLoaded = true;
    loadPart(CROSS_DISABLED, name, type);
}

// ---- selection and states --------------------------------------------------------------------

void AbstractCheckButton::setSelected(bool selected)
{
    if (selected == _isSelected) {
        return;
    }
    _isSelected = selected;
    // Only the flag and the normal cross change here; the disabled cross is updated when the
    // disabled state is entered.
    _frontCrossRenderer->setVisible(_isSelected);
}

void AbstractCheckButton::setBoxAndCrossScale(float x, float y)
{
    _backGroundBoxRenderer->setScale(x, y);
    _frontCrossRenderer->setScale(x, y);
}

// Box and cross change shader together, so a gray box never carries a coloured cross.
void AbstractCheckButton::setBoxAndCrossProgram(bool gray)
{
    GLProgramState* state = gray ? getGrayGLProgramState() : getNormalGLProgramState();
    _backGroundBoxRenderer->setGLProgramState(state);
    _frontCrossRenderer->setGLProgramState(state);
}

void AbstractCheckButton::onPressStateChangedToNormal()
{
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    setBoxAndCrossProgram(false);
    // Undoes the zoom of the pressed state. The cross gets the box's scale here, which need not
    // suit its own image.
    setBoxAndCrossScale(_backgroundScaleX, _backgroundScaleY);
    if (_isSelected) {
        _frontCrossRenderer->setVisible(true);
        // Has the next adaptRenderers give the cross the scale that fits its own image again.
        _adaptDirty[CROSS] = true;
    }
}

void AbstractCheckButton::onPressStateChangedToPressed()
{
    setBoxAndCrossProgram(false);
    if (_isBackgroundSelectedTextureLoaded) {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundSelectedBoxRenderer->setVisible(true);
        _backGroundBoxDisabledRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(false);
    } else {
        // The zoom is added to the fitted scale, not multiplied: a box fitted at 2.0 with a zoom
        // of 0.1 is shown at 2.1. Starting from the stored scale keeps repeated presses from
        // adding up.
        setBoxAndCrossScale(_backgroundScaleX + _zoomScale, _backgroundScaleY + _zoomScale);
    }
}

void AbstractCheckButton::onPressStateChangedToDisabled()
{
    // Both disabled images are needed; with only one of them loaded the box keeps its normal
    // image, drawn in gray.
    if (_isBackgroundDisabledTextureLoaded && _isFrontCrossDisabledTextureLoaded) {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundBoxDisabledRenderer->setVisible(true);
    } else {
        setBoxAndCrossProgram(true);
    }
    _backGroundSelectedBoxRenderer->setVisible(false);
    // The normal cross is hidden whichever branch ran; a selected button shows the disabled cross
    // instead.
    _frontCrossRenderer->setVisible(false);
    setBoxAndCrossScale(_backgroundScaleX, _backgroundScaleY);
    if (_isSelected) {
        _frontCrossDisabledRenderer->setVisible(true);
        _adaptDirty[CROSS_DISABLED] = true;
    }
}

// ---- sizes -----------------------------------------------------------------------------------

Node* AbstractCheckButton::getVirtualRenderer()
{
    return _backGroundBoxRenderer;
}

Size AbstractCheckButton::getVirtualRendererSize() const
{
    return _backGroundBoxRenderer->getContentSize();
}

void AbstractCheckButton::onSizeChanged()
{
    // Every part is fitted to the content size, so a new size makes all five scales and positions
    // stale.
    Widget::onSizeChanged();
    for (bool& dirty : _adaptDirty) {
        dirty = true;
    }
}

void AbstractCheckButton::adaptRenderers()
{
    for (int part = 0; part < PART_COUNT; ++part) {
        // Unmarked parts are skipped, so a zoom set by the pressed state survives until something
        // marks the box or cross again.
        if (_adaptDirty[part]) {
            fitPart(Part(part));
            _adaptDirty[part] = false;
        }
    }
}

void AbstractCheckButton::fitPart(Part part)
{
    Sprite* renderer = sprite(part);
    const bool isBackground = part == BACKGROUND;
    // When the widget takes its size from the image, the sprites keep their natural size and are
    // only centred.
    if (_ignoreSize) {
        renderer->setScale(1.0f);
        if (isBackground) {
            _backgroundScaleX = _backgroundScaleY = 1.0f;
        }
    } else {
        // An image without area stays unscaled and unmoved.
        const bool filled = scaleToFill(renderer, renderer->getContentSize(), _contentSize);
        // Stored even when the image has no area, so the states always start from the scale the
        // box really has.
        if (isBackground) {
            _backgroundScaleX = renderer->getScaleX();
            _backgroundScaleY = renderer->getScaleY();
        }
        if (!filled) {
            return;
        }
    }
    // Centres the sprite: a content size of 120 × 40 puts it at (60, 20).
    renderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

// ---- cloning ---------------------------------------------------------------------------------

void AbstractCheckButton::copySpecialProperties(Widget* model)
{
    // A model of another type yields null here, and nothing is copied.
    auto* other = dynamic_cast<AbstractCheckButton*>(model);
    if (!other) {
        return;
    }
    // The box goes through its loader because it also sets the widget's size; a null frame changes
    // nothing.
    loadTextureBackGround(other->_backGroundBoxRenderer->getSpriteFrame());
    for (int part = BACKGROUND_SELECTED; part < PART_COUNT; ++part) {
        // A part without a frame keeps its current sprite content, yet is still marked for
        // fitting.
        if (SpriteFrame* frame = other->sprite(Part(part))->getSpriteFrame()) {
            sprite(Part(part))->setSpriteFrame(frame);
        }
        updateChildrenDisplayedRGBA();
        _adaptDirty[part] = true;
    }
    // The flag itself, without an event.
    setSelected(other->_isSelected);
    _zoomScale = other->_zoomScale;
    // Copied so that a state change before the next fitting starts from the model's scale; the
    // marked box replaces these values when it is fitted.
    _backgroundScaleX = other->_backgroundScaleX;
    _backgroundScaleY = other->_backgroundScaleY;
    _isBackgroundSelectedTextureLoaded = other->_isBackgroundSelectedTextureLoaded;
    _isBackgroundDisabledTextureLoaded = other->_isBackgroundDisabledTextureLoaded;
    _isFrontCrossDisabledTextureLoaded = other->_isFrontCrossDisabledTextureLoaded;
}

}  // namespace engine::ui
