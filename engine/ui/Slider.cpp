/*
 * Lets the user pick a whole number from 0 to a maximum by touching or dragging along a bar. A
 * touch position is turned into a percent by percentAtPoint, clamped and applied by setPercent,
 * which moves the ball and sizes the progress image, and then reported to the listeners. Loading
 * images, resizing or switching nine-slice only marks the bar and progress images dirty;
 * adaptRenderers fits them later. That fitting sets _barLength, on which both the ball's place and
 * the touch conversion depend, so neither is meaningful before the first fit.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "event/Touch.h"
#include "ui/Scale9Sprite.h"

namespace engine::ui {

namespace {
namespace slider_parts {
constexpr int kBarZOrder = -2;
// The ball's higher order puts it over the bar and the progress image. Those two share an order,
// so the progress image has to be added after the bar to lie on top of it.
constexpr int kBallZOrder = -1;
constexpr int kRendererTag = -1;
}  // namespace slider_parts
}  // namespace

Slider* Slider::create()
{
    return createAutoreleased<Slider>();
}

Slider* Slider::create(const std::string& bar, const std::string& ball, TextureResType type)
{
    return createWithInitializer<Slider>([&](Slider* slider) {
        // init has to succeed before the loads, which write straight into the renderers. Pressed
        // and disabled images are not given here, so those states alter the normal ball instead.
        if (!slider->init()) {
            return false;
        }
        slider->loadBarTexture(bar, type);
        slider->loadSlidBallTextureNormal(ball, type);
        return true;
    });
}

Slider::Slider()
{
    setTouchEnabled(true);
}

void Slider::initRenderer()
{
    _barRenderer = Scale9Sprite::create();
    _progressBarRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    _progressBarRenderer->setScale9Enabled(false);
    // Anchored at the middle of its left edge, so that a change of width extends the progress
    // image to the right only.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, slider_parts::kBarZOrder, slider_parts::kRendererTag);
    addProtectedChild(_progressBarRenderer, slider_parts::kBarZOrder, slider_parts::kRendererTag);

    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallDisabledRenderer->setVisible(false);
    // One parent node carries the three ball images, so setPercent moves a single node whichever
    // image is visible, and colour and opacity reach them all.
    _slidBallRenderer = Node::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    _slidBallRenderer->setCascadeColorEnabled(true);
    _slidBallRenderer->setCascadeOpacityEnabled(true);
    addProtectedChild(_slidBallRenderer, slider_parts::kBallZOrder, slider_parts::kRendererTag);
}

Widget* Slider::createCloneInstance()
{
    return Slider::create();
}

// ---- images ----------------------------------------------------------------------------------

void Slider::loadInto(Scale9Sprite* renderer, const std::string& name, TextureResType type)
{
    // A type other than these two leaves the renderer as it is.
    if (type == TextureResType::LOCAL) {
        renderer->initWithFile(name, Rect(), Rect());
    } else if (type == TextureResType::PLIST) {
        renderer->initWithSpriteFrameName(name, Rect());
    }
}

void Slider::loadInto(Sprite* sprite, const std::string& name, TextureResType type)
{
    // An unknown frame name or a missing file leaves the sprite as it was (the sprite logs it).
    if (type == TextureResType::LOCAL) {
        sprite->setTexture(name);
    } else if (type == TextureResType::PLIST) {
        sprite->setSpriteFrame(name);
    }
}

void Slider::loadBarTexture(const std::string& name, TextureResType type)
{
    // An empty name keeps the current image and the stored type.
    if (name.empty()) {
        return;
    }
    _barTexType = type;
    loadInto(_barRenderer, name, type);
    applyBarTexture();
}

// The bookkeeping after a new bar image, shared by loading and cloning.
void Slider::applyBarTexture()
{
    updateChildrenDisplayedRGBA();
    _barRendererAdaptDirty = true;
    // The progress image is fitted to the slider's content size, which a new bar image may change.
    _progressBarRendererDirty = true;
    updateContentSizeWithTextureSize(_barRenderer->getContentSize());
    // Kept for fitBar, which stretches the plain bar from this size to the content size.
    _barTextureSize = _barRenderer->getContentSize();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    _progressBarTexType = type;
    loadInto(_progressBarRenderer, name, type);
    applyProgressBarTexture();
}

void Slider::applyProgressBarTexture()
{
    updateChildrenDisplayedRGBA();
    // The renderer has just been initialised anew, so the left anchor that the fill grows from is
    // set again.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    // The full image size; setPercent takes its crop width as a share of this, not of the already
    // cropped rectangle.
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _progressBarRendererDirty = true;
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type)
{
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    _ballNTexType = type;
    loadInto(_slidBallNormalRenderer, name, type);
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    _ballPTexType = type;
    loadInto(_slidBallPressedRenderer, name, type);
    updateChildrenDisplayedRGBA();
    // From now on the pressed state swaps to this image instead of enlarging the normal ball.
    _isSliderBallPressedTextureLoaded = true;
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type)
{
    if (name.empty()) {
        return;
    }
    _ballDTexType = type;
    loadInto(_slidBallDisabledRenderer, name, type);
    updateChildrenDisplayedRGBA();
    // From now on the disabled state swaps to this image instead of greying the normal ball.
    _isSliderBallDisabledTexturedLoaded = true;
}

// ---- nine-slice ------------------------------------------------------------------------------

void Slider::setScale9Enabled(bool enabled)
{
    if (enabled == _scale9Enabled) {
        return;
    }
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    _progressBarRenderer->setScale9Enabled(enabled);
    // A plain progress image grows from the bar's left end, whatever anchor it had while sliced.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    switchIgnoreSizeForNineSlice(this, enabled, _prevIgnoreSize);
    // While nine-slice is off, insets are stored but not passed to the renderers, so switching it
    // on has to apply them again.
    setBarCapInsets(_capInsetsBarRenderer);
    setProgressBarCapInsets(_capInsetsProgressBarRenderer);
    // The plain and sliced modes are fitted differently, by scale or by preferred size, so both
    // images need a new fit.
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    setIgnoreSizeUnlessNineSlice(this, ignore, _scale9Enabled, _prevIgnoreSize);
}

void Slider::setBarCapInsets(const Rect& insets)
{
    // Restricted against the renderer's present size and remembered in either mode; only a sliced
    // bar receives them at once.
    _capInsetsBarRenderer = restrictCapInsets(insets, _barRenderer->getContentSize());
    if (_scale9Enabled) {
        _barRenderer->setCapInsets(_capInsetsBarRenderer);
    }
}

void Slider::setProgressBarCapInsets(const Rect& insets)
{
    _capInsetsProgressBarRenderer = restrictCapInsets(insets, _progressBarRenderer->getContentSize());
    if (_scale9Enabled) {
        _progressBarRenderer->setCapInsets(_capInsetsProgressBarRenderer);
    }
}

// ---- percent ---------------------------------------------------------------------------------

void Slider::setPercent(int percent)
{
    // The outer max also yields 0 when the maximum is negative. No event is sent from here, so
    // listeners hear of touches but not of values set in code.
    _percent = std::max(0, std::min(percent, _maxPercent));
    // A maximum of 0 or less leaves nothing to share out.
    const float ratio = _maxPercent > 0 ? float(double(_percent) / double(_maxPercent)) : 0.0f;
    // Length 200, maximum 50 and percent 20 give a ratio of 0.4, so the fill ends and the ball
    // sits at x = 80.
    const float filled = _barLength * ratio;
    _slidBallRenderer->setPosition(Vec2(filled, _contentSize.height / 2));
    if (_scale9Enabled) {
        // A sliced image is resized rather than cropped, which keeps its right cap visible at the
        // end of the fill.
        _progressBarRenderer->setPreferredSize(Size(filled, _contentSize.height));
        return;
    }
    // A plain image is cropped from its right side, not squeezed. At ratio 0.4 a 100-wide image
    // shows its first 40, and the stretch set in fitProgressBar brings that to 40 percent of the
    // bar. Without an image there is no sprite to crop.
    if (Sprite* sprite = _progressBarRenderer->getSprite()) {
        Rect rect = sprite->getTextureRect();
        rect.size.width = _progressBarTextureSize.width * ratio;
        sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
    }
}

void Slider::setMaxPercent(int maximum)
{
    _maxPercent = maximum;
    // The percent keeps its number, not its share: 80 of 100 becomes 50 when the maximum drops to
    // 50, and stays 80 when it rises to 200. The call also redraws the ball and fill for the new
    // ratio.
    setPercent(_percent);
}

float Slider::percentAtPoint(const Vec2& point) const
{
    // A bar without length (nothing loaded, or a zero-width slider) has no percent to give.
    if (_barLength <= 0.0f) {
        return 0.0f;
    }
    Vec3 local;
    if (_hittedByCamera) {
        // The base version is named because this class's own hitTest does not fill in the hit
        // point. Its result is ignored: during a drag the point may lie outside the slider and the
        // local x is still wanted.
        Widget::hitTest(point, _hittedByCamera, &local);
    } else {
        const Vec2 nodePoint = convertToNodeSpace(point);
        local = Vec3(nodePoint.x, nodePoint.y, 0.0f);
    }
    // The result is not clamped: with length 200 and maximum 100, x = 150 gives 75, x = -20 gives
    // -10. setPercentAtPoint brings it into range.
    return local.x / _barLength * float(_maxPercent);
}

void Slider::setPercentAtPoint(const Vec2& point)
{
    float percent = percentAtPoint(point);
    // Converting a NaN or infinite value to int is undefined, and clamp would let NaN through.
    if (!std::isfinite(percent)) {
        percent = 0.0f;
    }
    // Truncated toward zero; far-off points are clamped before the conversion.
    const float limit = float(std::max(_maxPercent, 0)) + 1.0f;
    // One step of slack on each side is enough, as setPercent does the final clamping. With a
    // maximum of 100, 74.9 becomes 74, 5000 becomes 101 and then 100, and -3 becomes -1 and then
    // 0.
    setPercent(int(std::clamp(percent, -1.0f, limit)));
}

// ---- touch -----------------------------------------------------------------------------------

bool Slider::hitTest(const Vec2& point, const Camera* camera, Vec3* /*hitPoint*/) const
{
    // The ball is tested as well as the bar because it can stick out beyond it. The normal ball's
    // rectangle is used whichever ball image is showing.
    const Size& ball = _slidBallNormalRenderer->getContentSize();
    if (isScreenPointInRect(point, camera, _slidBallNormalRenderer->getWorldToNodeTransform(),
                            Rect(0, 0, ball.width, ball.height), nullptr)) {
        return true;
    }
    // The size is the bar's own unscaled one; the world-to-node transform already accounts for its
    // scale.
    const Size& bar = _barRenderer->getContentSize();
    return isScreenPointInRect(point, camera, _barRenderer->getWorldToNodeTransform(),
                               Rect(0, 0, bar.width, bar.height), nullptr);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    // The base handler has to run first, since _hitted and _touchBeganPosition are read after it.
    const bool claimed = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        // A touch anywhere on the bar moves the ball there at once; it need not start on the ball.
        setPercentAtPoint(_touchBeganPosition);
        dispatchPercentEvent(EventType::ON_SLIDEBALL_DOWN);
    }
    return claimed;
}

void Slider::onTouchMoved(Touch* touch, Event* /*event*/)
{
    _touchMovePosition = touch->getLocation();
    // There is no hit test here, so a drag goes on outside the slider and rests at 0 or the
    // maximum. The event follows each move, even when the percent stays the same.
    setPercentAtPoint(_touchMovePosition);
    dispatchPercentEvent(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
    // The lift position is not evaluated; the percent from the last touch down or move stands.
    // Listeners get a change event first, then the release.
    dispatchPercentEvent(EventType::ON_PERCENTAGE_CHANGED);
    dispatchPercentEvent(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    // Cancelling does not restore the percent from before the touch.
    dispatchPercentEvent(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::dispatchPercentEvent(EventType type)
{
    // A listener may drop the last reference to the slider; the guard keeps it alive until all
    // three calls are done.
    ScopedRetain guard(this);
    // The legacy and the general listener receive the percentage-changed code whatever the type,
    // so a lift reaches them as two identical calls. Only _eventCallbackSlider can tell the events
    // apart.
    _legacyListener(this, int(EventType::ON_PERCENTAGE_CHANGED));
    callReplaceable(_eventCallbackSlider, this, type);
    callReplaceable(_eventCallback, this, int(EventType::ON_PERCENTAGE_CHANGED));
}

// ---- states ----------------------------------------------------------------------------------

void Slider::onPressStateChangedToNormal()
{
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
    // Undoes the grey shader that the disabled state may have put on the normal ball; the next
    // line undoes the pressed zoom.
    _slidBallNormalRenderer->setGLProgramState(getNormalGLProgramState());
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
}

void Slider::onPressStateChangedToPressed()
{
    _slidBallNormalRenderer->setGLProgramState(getNormalGLProgramState());
    if (_isSliderBallPressedTextureLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallPressedRenderer->setVisible(true);
        _slidBallDisabledRenderer->setVisible(false);
    } else {
        // Without a pressed image the normal ball grows instead: scale 1 with a zoom of 0.1 gives
        // 1.1.
        _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX + _zoomScale,
                                          _sliderBallNormalTextureScaleY + _zoomScale);
    }
}

void Slider::onPressStateChangedToDisabled()
{
    if (_isSliderBallDisabledTexturedLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallDisabledRenderer->setVisible(true);
    } else {
        _slidBallNormalRenderer->setGLProgramState(getGrayGLProgramState());
    }
    // Removes a zoom left over from the pressed state, in case the slider was disabled while held.
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
    _slidBallPressedRenderer->setVisible(false);
}

// ---- fitting ---------------------------------------------------------------------------------

Node* Slider::getVirtualRenderer()
{
    // The bar image alone stands for the slider's natural size; the progress image and ball do not
    // count.
    return _barRenderer;
}

Size Slider::getVirtualRendererSize() const
{
    return _barRenderer->getContentSize();
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::adaptRenderers()
{
    // The bar goes first because fitBar sets _barLength, which setPercent uses again at the end of
    // fitProgressBar.
    if (_barRendererAdaptDirty) {
        fitBar();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        fitProgressBar();
        _progressBarRendererDirty = false;
    }
}

void Slider::fitBar()
{
    _barLength = _contentSize.width;
    if (_unifySize) {
        _barRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        // The slider takes its size from the image here, so the image is shown unscaled.
        _barRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        _barRenderer->setPreferredSize(_contentSize);
        // Clears a stretch left from plain mode, which would otherwise multiply the preferred
        // size.
        _barRenderer->setScale(1.0f);
    } else {
        scaleToFill(_barRenderer, _barTextureSize, _contentSize);
    }
    _barRenderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    // The ball's place and the fill width derive from _barLength, so the same percent is applied
    // again after each fit.
    setPercent(_percent);
}

void Slider::fitProgressBar()
{
    if (_unifySize) {
        _progressBarRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        // Stretched to the bar's size; an empty progress image stays unscaled.
        if (!_scale9Enabled) {
            scaleToFill(_progressBarRenderer, _progressBarTextureSize, _contentSize);
        }
    } else if (_scale9Enabled) {
        // Full size for the moment; the setPercent call below narrows it to the filled part.
        _progressBarRenderer->setPreferredSize(_contentSize);
        _progressBarRenderer->setScale(1.0f);
    } else if (!scaleToFill(_progressBarRenderer, _progressBarTextureSize, _contentSize)) {
        // With no image to stretch there is nothing to place or crop; after a resize, fitBar has
        // already positioned the ball.
        return;
    }
    _progressBarRenderer->setPosition(Vec2(0.0f, _contentSize.height / 2));
    setPercent(_percent);
}

// ---- cloning ---------------------------------------------------------------------------------

void Slider::copySpecialProperties(Widget* model)
{
    auto* other = dynamic_cast<Slider*>(model);
    if (!other) {
        return;
    }
    // Copied before the nine-slice switch, which passes this value on to its helper.
    _prevIgnoreSize = other->_prevIgnoreSize;
    setScale9Enabled(other->_scale9Enabled);
    Sprite* bar = other->_barRenderer->getSprite();
    // Images are taken over as sprite frames, not by name. A model without a bar image leaves the
    // clone's bar unchanged.
    if (bar && bar->getSpriteFrame()) {
        _barRenderer->initWithSpriteFrame(bar->getSpriteFrame(), Rect());
        applyBarTexture();
    }
    Sprite* progress = other->_progressBarRenderer->getSprite();
    if (progress && progress->getSpriteFrame()) {
        _progressBarRenderer->initWithSpriteFrame(progress->getSpriteFrame(), Rect());
        applyProgressBarTexture();
    }
    const std::pair<Sprite*, Sprite*> balls[] = {
        {other->_slidBallNormalRenderer, _slidBallNormalRenderer},
        {other->_slidBallPressedRenderer, _slidBallPressedRenderer},
        {other->_slidBallDisabledRenderer, _slidBallDisabledRenderer},
    };
    for (const auto& [from, to] : balls) {
        // A ball image the model never had is skipped, so the clone keeps its empty sprite.
        if (SpriteFrame* frame = from->getSpriteFrame()) {
            to->setSpriteFrame(frame);
        }
        updateChildrenDisplayedRGBA();
    }
    _maxPercent = other->_maxPercent;  // first, so that a percent above 100 survives
    setPercent(other->_percent);
    // The frames were set directly, without the load methods that raise these flags, so they are
    // copied to give the clone the same pressed and disabled look.
    _isSliderBallPressedTextureLoaded = other->_isSliderBallPressedTextureLoaded;
    _isSliderBallDisabledTexturedLoaded = other->_isSliderBallDisabledTexturedLoaded;
    // The clone reports to the same listeners as the model; they can tell the two apart by the
    // sender argument.
    _legacyListener = other->_legacyListener;
    _eventCallbackSlider = other->_eventCallbackSlider;
    _eventCallback = other->_eventCallback;
}

}  // namespace engine::ui
