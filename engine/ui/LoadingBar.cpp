/*
 * Shows a percentage as a bar image that is cropped, or resized in nine-slice mode, to the
 * matching share of its length. Loading an image records its full size, fits the renderer to the
 * widget and then draws the share. fitBar() sets _totalLength, the length of a full bar, which the
 * nine-slice width and the right-hand position depend on, so fitting has to come before drawing. A
 * size change only raises a flag, and adaptRenderers() does the fitting later.
 */
#include "ui/LoadingBar.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "ui/Scale9Sprite.h"
#include "ui/WidgetSupport.h"

namespace engine::ui {

namespace {
namespace loading_bar_parts {
constexpr int kRendererZOrder = -1;
constexpr int kRendererTag = -1;
}  // namespace loading_bar_parts
}  // namespace

LoadingBar* LoadingBar::create()
{
    return createAutoreleased<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& name, float percent, TextureResType type)
{
    return createWithInitializer<LoadingBar>([&](LoadingBar* bar) {
        if (!bar->init()) {
            return false;
        }
        // The texture goes before the percentage, so that the bar can have its length by the time
        // setPercent() wants to draw.
        bar->loadTexture(name, type);
        bar->setPercent(percent);
        return true;
    });
}

void LoadingBar::initRenderer()
{
    _barRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    addProtectedChild(_barRenderer, loading_bar_parts::kRendererZOrder, loading_bar_parts::kRendererTag);
    // Pinned at the middle of its left edge, so that a change in width moves only the right end.
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

Widget* LoadingBar::createCloneInstance()
{
    return LoadingBar::create();
}

// ---- direction and image ---------------------------------------------------------------------

void LoadingBar::setDirection(Direction direction)
{
    if (direction == _direction) {
        return;
    }
    _direction = direction;
    const float middle = _contentSize.height / 2;
    if (_direction == Direction::RIGHT) {
        applyDirectionToRenderer();
        // The fixed edge of a bar growing from the right is the end of the full length, whatever
        // the current percentage.
        _barRenderer->setPosition(Vec2(_totalLength, middle));
    } else if (_direction == Direction::LEFT) {
        applyDirectionToRenderer();
        _barRenderer->setPosition(Vec2(0.0f, middle));
    }
}

void LoadingBar::applyDirectionToRenderer()
{
    const bool right = _direction == Direction::RIGHT;
    if (!right && _direction != Direction::LEFT) {
        return;
    }
    _barRenderer->setAnchorPoint(right ? Vec2(1.0f, 0.5f) : Vec2(0.0f, 0.5f));
    // Cropping keeps the left part of the texture, so a plain bar growing from the right is
    // mirrored to bring that part to its right edge. A nine-slice bar is resized instead and its
    // mirroring is not touched here.
    if (!_scale9Enabled) {
        if (Sprite* sprite = _barRenderer->getSprite()) {
            sprite->setFlippedX(right);
        }
    }
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type)
{
    // An empty name keeps the current image.
    if (name.empty()) {
        return;
    }
    _renderBarTexType = type;
    if (type == TextureResType::LOCAL) {
        _barRenderer->initWithFile(name, Rect(), Rect());
    } else if (type == TextureResType::PLIST) {
        _barRenderer->initWithSpriteFrameName(name, Rect());
    }
    applyTexture();
}

void LoadingBar::applyTexture()
{
    // 1.
    _barRendererTextureSize = _barRenderer->getContentSize();
    // 2.
    applyDirectionToRenderer();
    // 3.
    _barRenderer->setCapInsets(_capInsets);
    // 4.
    updateChildrenDisplayedRGBA();
    // 5.
    fitBar();
    // 6.
    updateContentSizeWithTextureSize(_barRendererTextureSize);
    // 7.
    updateProgressBar();
    // The fit above ran before the content size was updated from the texture, so another one is
    // requested.
    _barRendererAdaptDirty = true;
}

// ---- percent ---------------------------------------------------------------------------------

void LoadingBar::setPercent(float percent)
{
    const float clamped = std::clamp(percent, 0.0f, 100.0f);
    // Compared after clamping, so 120 on a full bar counts as no change.
    if (clamped == _percent) {
        return;
    }
    _percent = clamped;
    // Without a length the value is only stored; applyTexture() draws it later.
    if (_totalLength > 0.0f) {
        updateProgressBar();
    }
}

void LoadingBar::updateProgressBar()
{
    if (_scale9Enabled) {
        resizeNineSliceBar();
        return;
    }
    Sprite* sprite = _barRenderer->getSprite();
    if (!sprite) {
        return;
    }
    Rect rect = sprite->getTextureRect();
    // Worked out from the recorded full width, because the sprite's current rectangle may already
    // be cropped and would shrink further with each call. An image 200 wide at 25 percent shows
    // its first 50.
    rect.size.width = _barRendererTextureSize.width * (_percent / 100.0f);
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

void LoadingBar::resizeNineSliceBar()
{
    // A full length of 300 at 40 percent gives a width of 120; the height is the widget's.
    _barRenderer->setPreferredSize(Size(_totalLength * (_percent / 100.0f), _contentSize.height));
}

// ---- nine-slice ------------------------------------------------------------------------------

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (enabled == _scale9Enabled) {
        return;
    }
    // Set before the calls below, since the direction, insets and progress steps all read it.
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    // A plain bar's image grows from the bar's edge: it takes the anchor and the mirroring that
    // were given to the renderer while it was sliced.
    applyDirectionToRenderer();
    switchIgnoreSizeForNineSlice(this, enabled, _prevIgnoreSize);
    // Insets given to a plain bar are only stored, so setting them again hands them to the
    // renderer once slicing is on.
    setCapInsets(_capInsets);
    updateProgressBar();
    _barRendererAdaptDirty = true;
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    setIgnoreSizeUnlessNineSlice(this, ignore, _scale9Enabled, _prevIgnoreSize);
}

void LoadingBar::setCapInsets(const Rect& insets)
{
    // Limited by the recorded texture size, so insets have to be set again after a new image to be
    // measured against it.
    _capInsets = restrictCapInsets(insets, _barRendererTextureSize);
    if (_scale9Enabled) {
        _barRenderer->setCapInsets(_capInsets);
    }
}

// ---- fitting ---------------------------------------------------------------------------------

Node* LoadingBar::getVirtualRenderer()
{
    return _barRenderer;
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
}

void LoadingBar::adaptRenderers()
{
    if (_barRendererAdaptDirty) {
        fitBar();
        _barRendererAdaptDirty = false;
    }
}

// Picks the full length by mode, with _unifySize taking precedence over _ignoreSize, and then puts
// the renderer at the edge it grows from.
void LoadingBar::fitBar()
{
    if (_unifySize) {
        // 1. The length follows the widget; the share is redrawn at the next change.
        _totalLength = _contentSize.width;
        setPercent(_percent);
    } else if (_ignoreSize) {
        // 2. Following the image.
        if (!_scale9Enabled) {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        // 3. The bar takes the widget's size; an image without area stays unscaled and unmoved.
        _totalLength = _contentSize.width;
        if (_scale9Enabled) {
            resizeNineSliceBar();
            _barRenderer->setScale(1.0f);
        } else {
            // Given the full texture size rather than the cropped one, so that the scale does not
            // depend on the percentage.
            if (!scaleToFill(_barRenderer, _barRendererTextureSize, _contentSize)) {
                return;
            }
        }
    }
    // 4. At the growing edge.
    const float middle = _contentSize.height / 2;
    if (_direction == Direction::LEFT) {
        _barRenderer->setPosition(Vec2(0.0f, middle));
    } else if (_direction == Direction::RIGHT) {
        _barRenderer->setPosition(Vec2(_totalLength, middle));
    }
}

// ---- cloning ---------------------------------------------------------------------------------

void LoadingBar::copySpecialProperties(Widget* model)
{
    auto* other = dynamic_cast<LoadingBar*>(model);
    if (!other) {
        return;
    }
    _prevIgnoreSize = other->_prevIgnoreSize;
    // Done before the image is taken over, because fitting and drawing in applyTexture() differ
    // between plain and nine-slice bars.
    setScale9Enabled(other->_scale9Enabled);
    Sprite* sprite = other->_barRenderer->getSprite();
    // The image comes over as a sprite frame, not by name; without one this bar keeps its own
    // image and still takes the settings below.
    if (sprite && sprite->getSpriteFrame()) {
        _barRenderer->initWithSpriteFrame(sprite->getSpriteFrame(), Rect());
        applyTexture();
    }
    // Follows applyTexture(), which records the texture size that limits the insets and, through
    // fitBar(), the length that setDirection() uses for a right-hand bar.
    setCapInsets(other->_capInsets);
    setPercent(other->_percent);
    setDirection(other->_direction);
}

}  // namespace engine::ui
