/*
 * Draws a push button from three overlaid nine-slice sprites and a label made on demand, and keeps
 * their sizes, scales and visibility in step. Loading an image records its size in that state's
 * record and marks it dirty; adaptRenderers fits dirty sprites to the content size and stores the
 * scales from which the press-state methods start. Size also flows the other way, since the normal
 * image and the title can set the content size, and onSizeChanged then marks all three sprites
 * dirty again. The loaders and the state methods use the sprites without a null check, so
 * initRenderer has to come first.
 */
#include "ui/Button.h"

#include <algorithm>
#include <cctype>

#include "2d/Sprite.h"
#include "action/ScaleTo.h"
#include "storage/FileUtils.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"
#include "ui/WidgetSupport.h"

namespace engine::ui {

namespace {
namespace button_parts {

// The title's order, -1, is above the images' -2, so the label is drawn over them. All of these
// children share one tag, so a lookup by tag cannot tell them apart.
constexpr int kRendererZOrder = -2;
constexpr int kTitleZOrder = -1;
constexpr int kRendererTag = -1;
constexpr float kZoomDuration = 0.05f;

}  // namespace button_parts
}  // namespace

using namespace button_parts;

Button* Button::create()
{
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type)
{
    return createWithInitializer<Button>([&](Button* b) { return b->init(normal, pressed, disabled, type); });
}

Button::Button()
{
    setTouchEnabled(true);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type)
{
    if (!Widget::init()) {
        return false;
    }
    // The images go in only after the base initialisation succeeded, because the loaders write
    // straight into the sprites made by initRenderer.
    loadTextures(normal, pressed, disabled, type);
    return true;
}

// Makes a bare button; images, insets and title are filled in by copySpecialProperties.
Widget* Button::createCloneInstance()
{
    return Button::create();
}

void Button::initRenderer()
{
    // The loop runs over the addresses of the pointer fields so that it can assign them.
    // Nine-slice drawing is turned off explicitly to match the initial _scale9Enabled;
    // setScale9Enabled returns early on an equal value and would not correct a mismatch.
    for (Scale9Sprite** renderer : {&_buttonNormalRenderer, &_buttonClickedRenderer, &_buttonDisabledRenderer}) {
        *renderer = Scale9Sprite::create();
        (*renderer)->setScale9Enabled(false);
        addProtectedChild(*renderer, kRendererZOrder, kRendererTag);
    }
}

// ---- images ----------------------------------------------------------------------------------

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type)
{
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// Replaces the image inside the existing sprite, so pointers handed out by the renderer getters
// stay valid. A type other than LOCAL or PLIST leaves the sprite as it was.
void Button::loadInto(Scale9Sprite* renderer, const std::string& name, TextureResType type)
{
    if (type == TextureResType::LOCAL) {
        renderer->initWithFile(name, Rect(), Rect());
    } else if (type == TextureResType::PLIST) {
        renderer->initWithSpriteFrameName(name, Rect());
    }
}

// Has to run after the image went into the sprite, since the size is read back from it. The loaded
// flag says that an image was requested for this state, not that one was found: the outcome of the
// load is not looked at.
void Button::recordLoad(Scale9Sprite* renderer, ImageState& state)
{
    state.textureSize = renderer->getContentSize();
    updateChildrenDisplayedRGBA();
    state.loaded = true;
    state.adaptDirty = true;
}

void Button::loadTextureNormal(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    loadInto(_buttonNormalRenderer, name, type);
    applyNormalTexture();
}

// The extra work that only the normal image needs, because it alone among the images drives the
// content size. With unified sizing the title counts too, through getNormalSize, and a nine-slice
// button keeps its present size. Cloning also comes through here, after setting the sprite by
// frame instead of by name.
void Button::applyNormalTexture()
{
    recordLoad(_buttonNormalRenderer, _normal);
    _customSize = _normal.textureSize;
    if (_unifySize) {
        if (!_scale9Enabled) {
            updateContentSizeWithTextureSize(getNormalSize());
        }
    } else {
        updateContentSizeWithTextureSize(_normal.textureSize);
    }
}

// Leaves the content size alone; the pressed image is later fitted to the size the button already
// has.
void Button::loadTexturePressed(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    loadInto(_buttonClickedRenderer, name, type);
    recordLoad(_buttonClickedRenderer, _pressed);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    loadInto(_buttonDisabledRenderer, name, type);
    recordLoad(_buttonDisabledRenderer, _disabled);
}

void Button::setCapInsets(const Rect& insets)
{
    setCapInsetsNormal(insets);
    setCapInsetsPressed(insets);
    setCapInsetsDisabled(insets);
}

// Restricts the insets against the recorded texture size, so they should be set after the image is
// loaded. With nine-slice off they are only remembered, and setScale9Enabled hands them to the
// sprite later.
void Button::setCapInsetsOf(Scale9Sprite* renderer, ImageState& state, const Rect& insets)
{
    state.capInsets = restrictCapInsets(insets, state.textureSize);
    if (_scale9Enabled) {
        renderer->setCapInsets(state.capInsets);
    }
}

void Button::setCapInsetsNormal(const Rect& insets)
{
    setCapInsetsOf(_buttonNormalRenderer, _normal, insets);
}

void Button::setCapInsetsPressed(const Rect& insets)
{
    setCapInsetsOf(_buttonClickedRenderer, _pressed, insets);
}

void Button::setCapInsetsDisabled(const Rect& insets)
{
    setCapInsetsOf(_buttonDisabledRenderer, _disabled, insets);
}

void Button::setScale9Enabled(bool enabled)
{
    if (enabled == _scale9Enabled) {
        return;
    }
    // The flag changes before the calls below because they read it: ignoreContentAdaptWithSize
    // refuses true while nine-slice is on, so switching off could not restore the old setting
    // otherwise.
    _scale9Enabled = enabled;
    _buttonNormalRenderer->setScale9Enabled(enabled);
    _buttonClickedRenderer->setScale9Enabled(enabled);
    _buttonDisabledRenderer->setScale9Enabled(enabled);
    if (enabled) {
        // ignoreContentAdaptWithSize(false) normally overwrites _prevIgnoreSize with false, so the
        // earlier value is saved and put back. A button that followed its image before nine-slice
        // was turned on thus does so again when it is turned off.
        bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // Passes the remembered insets through the setters again, since insets set while nine-slice
    // was off never reached the sprites.
    setCapInsetsNormal(_normal.capInsets);
    setCapInsetsPressed(_pressed.capInsets);
    setCapInsetsDisabled(_disabled.capInsets);
    _brightStyle = BrightStyle::NONE;
    setBright(_bright);
    _normal.adaptDirty = _pressed.adaptDirty = _disabled.adaptDirty = true;
}

// ---- sizes -----------------------------------------------------------------------------------

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    // Under unified sizing the request only triggers a recalculation; neither the ignore flag nor
    // its remembered value changes.
    if (_unifySize) {
        updateContentSize();
        return;
    }
    // A nine-slice image is stretched to the content size, so it cannot also dictate that size.
    if (_scale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

// Recomputes the size after a title or sizing change. With neither unified sizing nor the ignore
// flag, the size was set from outside and is kept.
void Button::updateContentSize()
{
    if (_unifySize) {
        // The qualified call bypasses overrides of setContentSize, so onSizeChanged is called by
        // hand to recentre the title and mark the images for fitting.
        Node::setContentSize(_scale9Enabled ? _customSize : getNormalSize());
        onSizeChanged();
    } else if (_ignoreSize) {
        setContentSize(getVirtualRendererSize());
    }
}

// Width and height are chosen independently: a 120x20 title over a 100x40 image gives 120x40. A
// part that does not exist counts as zero.
Size Button::getNormalSize() const
{
    Size title = _titleRenderer ? _titleRenderer->getContentSize() : Size::ZERO;
    Size image = _buttonNormalRenderer ? _buttonNormalRenderer->getContentSize() : Size::ZERO;
    return Size(std::max(title.width, image.width), std::max(title.height, image.height));
}

Size Button::getVirtualRendererSize() const
{
    if (_unifySize) {
        return getNormalSize();
    }
    // A button with only a title takes the title's size. Once a normal image has been loaded its
    // texture size wins, even if the title is larger.
    if (_titleRenderer && !_normal.loaded && !_titleRenderer->getString().empty()) {
        return _titleRenderer->getContentSize();
    }
    return _normal.textureSize;
}

// Disabled takes precedence over the press style. The result is null while the style is NONE, so
// callers have to check it.
Node* Button::getVirtualRenderer()
{
    if (!_bright) {
        return _buttonDisabledRenderer;
    }
    switch (_brightStyle) {
    case BrightStyle::NORMAL: return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT: return _buttonClickedRenderer;
    default: return nullptr;
    }
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    centreTitle();
    // Only marks the images; the fitting itself waits for adaptRenderers, so several size changes
    // in a row cost one fit.
    _normal.adaptDirty = _pressed.adaptDirty = _disabled.adaptDirty = true;
}

void Button::adaptRenderers()
{
    if (_normal.adaptDirty) {
        fitRenderer(_buttonNormalRenderer, _normal, true);
    }
    if (_pressed.adaptDirty) {
        fitRenderer(_buttonClickedRenderer, _pressed, true);
    }
    if (_disabled.adaptDirty) {
        fitRenderer(_buttonDisabledRenderer, _disabled, false);
    }
}

// Fits one image to the button and clears its dirty flag. The scale kept in the state record is
// the resting scale, to which the press-state methods add the zoom and to which they return. It is
// not stored for a plain disabled image, whose recorded scale no state method reads.
void Button::fitRenderer(Scale9Sprite* renderer, ImageState& state, bool storeScale)
{
    state.adaptDirty = false;
    if (_ignoreSize && !_unifySize) {
        // 1. Following the image: plain images at their own size.
        if (!renderer->isScale9Enabled()) {
            renderer->setScale(1.0f);
            state.scaleX = state.scaleY = 1.0f;
        }
    } else if (_scale9Enabled) {
        // 2. Nine-slice: the image takes the content size.
        renderer->setPreferredSize(_contentSize);
        renderer->setScale(1.0f);
        state.scaleX = state.scaleY = 1.0f;
    } else {
        // 3. Plain: scaled to the content size; a zero-sized image stays unscaled and unmoved.
        const Size& reference = state.textureSize;
        // Guards the divisions below. The stored scales and the position keep their earlier
        // values.
        if (reference.width <= 0.0f || reference.height <= 0.0f) {
            renderer->setScale(1.0f);
            return;
        }
        // Example: a 100x50 texture in a 200x50 button gets scales 2 and 1.
        float scaleX = _contentSize.width / reference.width;
        float scaleY = _contentSize.height / reference.height;
        renderer->setScaleX(scaleX);
        renderer->setScaleY(scaleY);
        if (storeScale) {
            state.scaleX = scaleX;
            state.scaleY = scaleY;
        }
    }
    // 4. Centred.
    renderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

// ---- states ----------------------------------------------------------------------------------

void Button::setRendererScale(Scale9Sprite* renderer, float x, float y, bool animated)
{
    // A zoom still running would go on changing the scale after this call, so it is stopped first,
    // even when the new scale is set at once.
    renderer->stopAllActions();
    if (animated) {
        renderer->runAction(ScaleTo::create(kZoomDuration, x, y));
    } else {
        renderer->setScale(x, y);
    }
}

void Button::onPressStateChangedToNormal()
{
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    // Undoes the GRAY state that the disabled state may have set.
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    if (_pressed.loaded) {
        // With a pressed image and no zoom action, pressing only swaps visibility, so there is no
        // scale to restore.
        if (!_pressedActionEnabled) {
            return;
        }
        _buttonClickedRenderer->stopAllActions();
        setRendererScale(_buttonNormalRenderer, _normal.scaleX, _normal.scaleY, false);
        setRendererScale(_buttonClickedRenderer, _pressed.scaleX, _pressed.scaleY, false);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            if (_unifySize) {
                _titleRenderer->runAction(ScaleTo::create(kZoomDuration, 1.0f, 1.0f));
            } else {
                _titleRenderer->setScale(1.0f, 1.0f);
            }
        }
        return;
    }
    setRendererScale(_buttonNormalRenderer, _normal.scaleX, _normal.scaleY, false);
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        _titleRenderer->setScale(1.0f, 1.0f);
    }
}

// With a pressed image the sprites are swapped, and a zoom runs only if the action is enabled.
// Without one the normal image itself grows, at once and whatever that setting says.
void Button::onPressStateChangedToPressed()
{
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    _buttonDisabledRenderer->setVisible(false);
    if (_pressed.loaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        if (!_pressedActionEnabled) {
            return;
        }
        _buttonNormalRenderer->stopAllActions();
        setRendererScale(_buttonClickedRenderer, _pressed.scaleX + _zoomScale, _pressed.scaleY + _zoomScale, true);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->runAction(ScaleTo::create(kZoomDuration, 1.0f + _zoomScale, 1.0f + _zoomScale));
        }
        return;
    }
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(true);
    // The zoom is added, not multiplied: with the initial 0.1, resting scales of 2 and 1 become
    // 2.1 and 1.1.
    setRendererScale(_buttonNormalRenderer, _normal.scaleX + _zoomScale, _normal.scaleY + _zoomScale, false);
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        _titleRenderer->setScale(1.0f + _zoomScale, 1.0f + _zoomScale);
    }
}

void Button::onPressStateChangedToDisabled()
{
    // Without a disabled image the normal one is switched to GRAY instead; the other two
    // press-state methods set it back to NORMAL.
    if (_disabled.loaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else if (_normal.loaded) {
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    _buttonClickedRenderer->setVisible(false);
    _buttonNormalRenderer->setScale(_normal.scaleX, _normal.scaleY);
    _buttonClickedRenderer->setScale(_pressed.scaleX, _pressed.scaleY);
}

// ---- title -----------------------------------------------------------------------------------

void Button::createTitleRendererIfNull()
{
    if (_titleRenderer) {
        return;
    }
    _titleRenderer = Label::create();
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_titleRenderer, kTitleZOrder, kRendererTag);
}

void Button::centreTitle()
{
    if (_titleRenderer) {
        _titleRenderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    }
}

// An absent title reads as empty text, so setting empty text on a button without a label returns
// early and creates none.
void Button::setTitleText(const std::string& text)
{
    if (text == getTitleText()) {
        return;
    }
    createTitleRendererIfNull();
    _titleRenderer->setString(text);
    // A label just created does not know the stored font size yet, so it is applied again here.
    setTitleFontSize(float(_fontSize));
    updateContentSize();
    centreTitle();
}

std::string Button::getTitleText() const
{
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}

void Button::setTitleFontSize(float size)
{
    createTitleRendererIfNull();
    _fontSize = int(size);
    if (_type == FontType::SYSTEM) {
        _titleRenderer->setSystemFontSize(float(_fontSize));
    } else if (_type == FontType::TTF) {
        // The configuration is read, changed and written back so that the font file and other
        // settings survive.
        TTFConfig config = _titleRenderer->getTTFConfig();
        config.fontSize = float(_fontSize);
        _titleRenderer->setTTFConfig(config);
    }
    // A bitmap font ignores the size here: the number is stored for a later font change, but the
    // label and the content size stay as they are.
    if (_type != FontType::BMFONT) {
        updateContentSize();
    }
}

// Whether a file of that name exists decides between font file and system font, so a mistyped path
// is taken as a system font name.
void Button::setTitleFontName(const std::string& name)
{
    createTitleRendererIfNull();
    if (FileUtils::getInstance()->isFileExist(name)) {
        std::string lower = name;
        // The cast to unsigned char matters because tolower is undefined for negative values.
        // Lowering the case lets "Title.FNT" count as a bitmap font too.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find(".fnt") != std::string::npos) {
            _titleRenderer->setBMFontFilePath(name);
            _type = FontType::BMFONT;
        } else {
            TTFConfig config = _titleRenderer->getTTFConfig();
            config.fontFilePath = name;
            config.fontSize = float(_fontSize);
            _titleRenderer->setTTFConfig(config);
            _type = FontType::TTF;
        }
    } else {
        _titleRenderer->setSystemFontName(name);
        // This tests the type of the previous font, so _type may only be updated afterwards.
        if (_type == FontType::TTF) {
            _titleRenderer->requestSystemFontRefresh();
        }
        _titleRenderer->setSystemFontSize(float(_fontSize));
        _type = FontType::SYSTEM;
    }
    updateContentSize();
}

std::string Button::getTitleFontName() const
{
    if (!_titleRenderer) {
        return "";
    }
    switch (_type) {
    case FontType::SYSTEM: return _titleRenderer->getSystemFontName();
    case FontType::TTF: return _titleRenderer->getTTFConfig().fontFilePath;
    case FontType::BMFONT: return _titleRenderer->getBMFontFilePath();
    }
    return "";
}

void Button::setTitleColor(const Color3B& color)
{
    createTitleRendererIfNull();
    // The colour has no alpha, so the text is made fully opaque; getTitleColor drops the alpha
    // again.
    _titleRenderer->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

Color3B Button::getTitleColor() const
{
    if (!_titleRenderer) {
        return Color3B::WHITE;
    }
    const Color4B& c = _titleRenderer->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

// ---- cloning ---------------------------------------------------------------------------------

void Button::copySpecialProperties(Widget* model)
{
    // A null model or one of another class leaves this button unchanged.
    auto* button = dynamic_cast<Button*>(model);
    if (!button) {
        return;
    }
    _prevIgnoreSize = button->_prevIgnoreSize;
    setScale9Enabled(button->_scale9Enabled);
    struct Copy {
        Scale9Sprite* from;
        Scale9Sprite* to;
        ImageState* state;
    } copies[] = {
        {button->_buttonNormalRenderer, _buttonNormalRenderer, &_normal},
        {button->_buttonClickedRenderer, _buttonClickedRenderer, &_pressed},
        {button->_buttonDisabledRenderer, _buttonDisabledRenderer, &_disabled},
    };
    // Images are copied by sprite frame, so neither names nor resource types need to be kept. A
    // state without a frame is skipped and stays unloaded in the copy.
    for (const Copy& copy : copies) {
        Sprite* sprite = copy.from->getSprite();
        if (sprite && sprite->getSpriteFrame()) {
            copy.to->initWithSpriteFrame(sprite->getSpriteFrame(), Rect());
            if (copy.state == &_normal) {
                applyNormalTexture();
            } else {
                recordLoad(copy.to, *copy.state);
            }
        }
    }
    // Insets follow the images because they are restricted against the texture sizes just
    // recorded.
    setCapInsetsNormal(button->_normal.capInsets);
    setCapInsetsPressed(button->_pressed.capInsets);
    setCapInsetsDisabled(button->_disabled.capInsets);
    if (button->_titleRenderer) {
        setTitleText(button->getTitleText());
        // The name goes before the size: it sets the font type, by which setTitleFontSize chooses
        // how to apply the size.
        setTitleFontName(button->getTitleFontName());
        setTitleFontSize(button->getTitleFontSize());
        setTitleColor(button->getTitleColor());
    }
    _pressedActionEnabled = button->_pressedActionEnabled;
    _zoomScale = button->_zoomScale;
}

}  // namespace engine::ui
