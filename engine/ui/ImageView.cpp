/*
 * Shows one image as a widget by handing it to a nine-slice sprite kept as a protected child.
 * Loading, resizing and nine-slice switches mark the fit as dirty, and the next adaptRenderers
 * scales and centres the sprite once for all of them. The texture size recorded at each load feeds
 * the widget's content size, the plain scale and the limits of the cap insets, so it has to be
 * current before those are worked out.
 */
#include "ui/ImageView.h"

#include "2d/Sprite.h"
#include "ui/Scale9Sprite.h"
#include "ui/WidgetSupport.h"

namespace engine::ui {

namespace {
namespace image_view_parts {
constexpr int kRendererZOrder = -1;
constexpr int kRendererTag = -1;
}  // namespace image_view_parts
}  // namespace

ImageView* ImageView::create()
{
    return createAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& name, TextureResType type)
{
    return createWithInitializer<ImageView>([&](ImageView* view) { return view->init(name, type); });
}

// The base class is constructed first, so its content size is readable here and stands in for the
// texture size until an image is loaded.
ImageView::ImageView() : _imageTextureSize(_contentSize) {}

bool ImageView::init()
{
    if (!Widget::init()) {
        return false;
    }
    _imageTexType = TextureResType::LOCAL;
    return true;
}

bool ImageView::init(const std::string& name, TextureResType type)
{
    if (!Widget::init()) {
        return false;
    }
    loadTexture(name, type);
    return true;
}

void ImageView::initRenderer()
{
    _imageRenderer = Scale9Sprite::create();
    _imageRenderer->setScale9Enabled(false);
    addProtectedChild(_imageRenderer, image_view_parts::kRendererZOrder, image_view_parts::kRendererTag);
}

Widget* ImageView::createCloneInstance()
{
    return ImageView::create();
}

void ImageView::loadTexture(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    _imageTexType = type;
    if (type == TextureResType::LOCAL) {
        _imageRenderer->initWithFile(name, Rect(), Rect());
    } else if (type == TextureResType::PLIST) {
        _imageRenderer->initWithSpriteFrameName(name, Rect());
    }
    applyTexture();
}

void ImageView::applyTexture()
{
    // Read straight after the sprite was initialised, before fitImage can stretch it to the
    // content size.
    _imageTextureSize = _imageRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_imageTextureSize);
    _imageRendererAdaptDirty = true;
}

void ImageView::setScale9Enabled(bool enabled)
{
    if (enabled == _scale9Enabled) {
        return;
    }
    _scale9Enabled = enabled;
    _imageRenderer->setScale9Enabled(enabled);
    switchIgnoreSizeForNineSlice(this, enabled, _prevIgnoreSize);
    // Insets set while the image was plain were stored but not passed on; sending them again lets
    // the sprite have them once nine-slice is on.
    setCapInsets(_capInsets);
    _imageRendererAdaptDirty = true;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    setIgnoreSizeUnlessNineSlice(this, ignore, _scale9Enabled, _prevIgnoreSize);
}

void ImageView::setCapInsets(const Rect& insets)
{
    _capInsets = restrictCapInsets(insets, _imageTextureSize);
    if (_scale9Enabled) {
        _imageRenderer->setCapInsets(_capInsets);
    }
}

Node* ImageView::getVirtualRenderer()
{
    return _imageRenderer;
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    _imageRendererAdaptDirty = true;
}

void ImageView::adaptRenderers()
{
    if (_imageRendererAdaptDirty) {
        fitImage();
        _imageRendererAdaptDirty = false;
    }
}

void ImageView::fitImage()
{
    if (_ignoreSize) {
        // 1. Following the image: a plain image at its own size.
        if (!_scale9Enabled) {
            _imageRenderer->setScale(1.0f);
        }
    } else if (_scale9Enabled) {
        // 2. Nine-slice: the image takes the content size.
        _imageRenderer->setPreferredSize(_contentSize);
        // Clears the scale of an earlier plain fit, which would otherwise multiply the preferred
        // size.
        _imageRenderer->setScale(1.0f);
    } else {
        // 3. Plain: scaled to the content size; an image without area stays unscaled and unmoved.
        if (!scaleToFill(_imageRenderer, _imageTextureSize, _contentSize)) {
            // The dirty flag is still cleared by the caller, so the fit is tried again after the
            // next load, resize or nine-slice switch.
            return;
        }
    }
    // 4. Centred.
    _imageRenderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

void ImageView::copySpecialProperties(Widget* model)
{
    auto* other = dynamic_cast<ImageView*>(model);
    if (!other) {
        return;
    }
    _prevIgnoreSize = other->_prevIgnoreSize;
    setScale9Enabled(other->_scale9Enabled);
    Sprite* sprite = other->_imageRenderer->getSprite();
    if (sprite && sprite->getSpriteFrame()) {
        _imageRenderer->initWithSpriteFrame(sprite->getSpriteFrame(), Rect());
        applyTexture();
    }
    // Must follow applyTexture: the insets are restricted to the texture size, which before that
    // is still the clone's old one.
    setCapInsets(other->_capInsets);
}

}  // namespace engine::ui
