/*
 * Draws a scroll indicator from three sprites, two round caps and a stretched body, and keeps it
 * in step with a scroll view's inner container. onScrolled does the main work: it reads the view
 * and container sizes, derives length and place, lays out the sprites and restarts the hide timer.
 * update then counts that timer down and fades the bar, unless a touch is held. Two opacities are
 * in play: the configured one in _opacity, which setOpacity only stores, and the displayed one,
 * set through ProtectedNode::setOpacity. The parent pointer is not retained, so the view must
 * outlive calls to onScrolled.
 */
#include "ui/ScrollViewBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "2d/Sprite.h"
#include "base/base64.h"
#include "image/Image.h"
#include "renderer/Texture2D.h"

namespace engine::ui {

namespace {
namespace scroll_bar_images {

// A white 12 × 6 half disc, round side up, with anti-aliased edges (palette PNG with alpha).
constexpr const char* kHalfCircleImage =
    "iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAMAAADAMI+zAAAAD1BMVEX///////////////////+Rd1MVAAAABXRSTlMAcM//"
    "EL00mkYAAAArSURBVHjaTYrJDQAwDMI4sv/MBSlq65eRAQDKFlEmWjQZ61n5+MIXmvxxABcOAK3xA5I2AAAAAElFTkSuQmCC";
// An opaque white 12 × 1 strip (palette PNG).
constexpr const char* kBodyImage =
    "iVBORw0KGgoAAAANSUhEUgAAAAwAAAABCAMAAADdNb8LAAAAA1BMVEX///+nxBvIAAAAC0lEQVR42mNgQAIAAA0AAaPi+BkAAAAASUVORK5CYII=";

constexpr Color3B kDefaultColor{52, 65, 87};
constexpr float kOutOfBoundaryLengthFactor = 20.0f;  // 1 point beyond an edge counts as 20 of container

/// A sprite on a texture decoded from base64 PNG text, with nearest-neighbour filtering; null on failure.
Sprite* createSpriteFromBase64(const char* encoded)
{
    // The decoded buffer belongs to this function and is freed on the failure path as well as
    // after the image has read it.
    unsigned char* bytes = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(encoded),
                                    static_cast<unsigned int>(std::strlen(encoded)), &bytes);
    if (length <= 0 || !bytes) {
        std::free(bytes);
        return nullptr;
    }
    auto* image = new Image();
    const bool decoded = image->initWithImageData(bytes, length);
    std::free(bytes);
    Sprite* sprite = nullptr;
    if (decoded) {
        auto* texture = new Texture2D();
        if (texture->initWithImage(image)) {
            texture->setAliasTexParameters();
            sprite = Sprite::createWithTexture(texture);
        }
        // Gives up the reference from new, on success and failure alike; the sprite must hold its
        // own for the texture to live on.
        texture->release();
    }
    image->release();
    return sprite;
}

}  // namespace scroll_bar_images
}  // namespace

using namespace scroll_bar_images;

ScrollViewBar* ScrollViewBar::create(ScrollView* parent, ScrollView::Direction direction)
{
    auto* bar = new (std::nothrow) ScrollViewBar(parent, direction);
    if (bar && bar->init()) {
        bar->autorelease();
        return bar;
    }
    // Deleting null does nothing, so this covers a failed allocation as well as a failed init.
    delete bar;
    return nullptr;
}

ScrollViewBar::ScrollViewBar(ScrollView* parent, ScrollView::Direction direction)
    : _parent(parent), _direction(direction)
{
    // Colour and opacity are set on the bar node alone; cascading carries them to the three
    // sprites.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

ScrollViewBar::~ScrollViewBar() = default;

bool ScrollViewBar::init()
{
    // 1. The node.
    if (!ProtectedNode::init()) {
        return false;
    }
    // 2-4. Upper cap, the lower cap mirrored below the origin, and the body between them.
    _upperHalfCircle = createSpriteFromBase64(kHalfCircleImage);
    _body = createSpriteFromBase64(kBodyImage);
    if (!_upperHalfCircle || !_body) {
        return false;
    }
    _upperHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_upperHalfCircle);
    // The lower cap reuses the upper cap's texture and rectangle, so the image is decoded once.
    _lowerHalfCircle = Sprite::createWithTexture(_upperHalfCircle->getTexture(), _upperHalfCircle->getTextureRect(),
                                                 _upperHalfCircle->isTextureRectRotated());
    if (!_lowerHalfCircle) {
        return false;
    }
    _lowerHalfCircle->setScaleY(-1.0f);
    _lowerHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_lowerHalfCircle);
    _body->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_body);
    // 5. Colour; a horizontal bar runs along x.
    setColor(kDefaultColor);
    if (_direction == ScrollView::Direction::HORIZONTAL) {
        // The bar is always built along its own y axis. Turning the whole node lets setLength and
        // setWidth work without a case for the direction.
        setRotation(90.0f);
    }
    // 6. Hidden until the first scroll.
    if (_autoHideEnabled) {
        // Calls the base setter on purpose: the override would only store 0 as the configured
        // opacity, and the bar would then stay invisible when shown.
        ProtectedNode::setOpacity(0);
    }
    return true;
}

void ScrollViewBar::onEnter()
{
    ProtectedNode::onEnter();
    // Fading is driven by update, so without this a shown bar would never disappear.
    scheduleUpdate();
}

void ScrollViewBar::update(float dt)
{
    processAutoHide(dt);
}

// Stores the margins only; the bar moves at the next onScrolled. For a vertical bar (15, 30) means
// 15 from the side and 30 at each end of the track, for a horizontal bar the reverse.
void ScrollViewBar::setPositionFromCorner(const Vec2& position)
{
    if (_direction == ScrollView::Direction::VERTICAL) {
        _marginForLength = position.y;
        _marginFromBoundary = position.x;
    } else {
        _marginForLength = position.x;
        _marginFromBoundary = position.y;
    }
}

Vec2 ScrollViewBar::getPositionFromCorner() const
{
    if (_direction == ScrollView::Direction::VERTICAL) {
        return Vec2(_marginFromBoundary, _marginForLength);
    }
    return Vec2(_marginForLength, _marginFromBoundary);
}

void ScrollViewBar::setWidth(float width)
{
    // The scale is relative to the unscaled body: with a body 12 points wide, a width of 6 gives
    // 0.5. The caps get the same factor on both axes so that they stay round.
    const float scale = width / _body->getContentSize().width;
    _body->setScaleX(scale);
    _upperHalfCircle->setScale(scale);
    // The negative scale keeps the cap pointing downwards. It also flips x, which does not show on
    // a symmetric half disc.
    _lowerHalfCircle->setScale(-scale);
}

float ScrollViewBar::getWidth() const
{
    // The bounding box includes the body's own scale but not the bar's rotation, so this is the
    // width across the bar in both directions.
    return _body->getBoundingBox().size.width;
}

void ScrollViewBar::setAutoHideEnabled(bool enabled)
{
    _autoHideEnabled = enabled;
    // The timer is left alone. If none is running, the bar stays visible until a scroll starts
    // one.
    ProtectedNode::setOpacity(_opacity);
}

void ScrollViewBar::onTouchBegan()
{
    if (_autoHideEnabled) {
        _touching = true;
    }
}

void ScrollViewBar::onTouchEnded()
{
    if (!_autoHideEnabled) {
        return;
    }
    _touching = false;
    // Only a bar still showing gets its time back; a tap without scrolling does not bring back one
    // that has faded out.
    if (_autoHideRemainingTime > 0.0f) {
        _autoHideRemainingTime = _autoHideTime;
    }
}

// The visible share of the container, applied to the track between the two end margins. View 200,
// container 400 and margin 20 give 200 / 400 * 160 = 80. Pulled 10 points beyond an edge, the
// divisor becomes 400 + 10 * 20 = 600 and the bar shrinks to about 53. The absolute value keeps
// the length from going negative when the margins exceed the view.
float ScrollViewBar::barLength(float viewLength, float containerLength, float outOfBoundary) const
{
    float denominator = containerLength;
    if (outOfBoundary != 0.0f) {
        denominator += std::fabs(outOfBoundary) * kOutOfBoundaryLengthFactor;
    }
    if (denominator <= 0.0f) {
        return 0.0f;  // an empty view shows no track
    }
    return viewLength / denominator * std::fabs(viewLength - 2.0f * _marginForLength);
}

void ScrollViewBar::setLength(float length)
{
    // The body is anchored at its bottom, so it grows upwards from the lower cap, which stays put;
    // only the upper cap has to follow.
    _body->setScaleY(length / _body->getTextureRect().size.height);
    _upperHalfCircle->setPositionY(_body->getPositionY() + length);
}

void ScrollViewBar::onScrolled(const Vec2& outOfBoundary)
{
    // 1. Show.
    if (_autoHideEnabled) {
        _autoHideRemainingTime = _autoHideTime;
        ProtectedNode::setOpacity(_opacity);
    }
    // 2. The measures along the bar.
    const Layout* inner = _parent->getInnerContainer();
    const bool vertical = _direction == ScrollView::Direction::VERTICAL;
    const float container = vertical ? inner->getContentSize().height : inner->getContentSize().width;
    const float view = vertical ? _parent->getContentSize().height : _parent->getContentSize().width;
    const float beyond = vertical ? outOfBoundary.y : outOfBoundary.x;
    // Inside its limits the container sits at zero or a negative offset, so the negated position
    // counts up from the bottom or left edge.
    const float scrolled = vertical ? -inner->getPositionY() : -inner->getPositionX();
    // 3. Length.
    const float length = barLength(view, container, beyond);
    // 4. Where on the track.
    float extent = container - view;
    // Widening the range by the overshoot keeps the ratio at 1 beyond the top or right edge: with
    // an extent of 200 and 10 beyond, 210 / 210. Beyond the opposite edge the scrolled amount is
    // negative and is clamped to 0.
    if (beyond != 0.0f) {
        extent += std::fabs(beyond);
    }
    // A container exactly as large as the view has no range to divide by and rests at the start of
    // the track.
    const float ratio = extent == 0.0f ? 0.0f : std::clamp(scrolled / extent, 0.0f, 1.0f);
    // The free track is what the bar and both margins leave over. For view 200, length 80, margin
    // 20 and ratio 0.5 the bar starts at 20 + 0.5 * 80 = 60.
    const float track = _marginForLength + ratio * (view - length - 2.0f * _marginForLength);
    // 5-6. Size and place.
    setLength(length);
    if (vertical) {
        setPosition(Vec2(_parent->getContentSize().width - _marginFromBoundary, track));
    } else {
        setPosition(Vec2(track, _marginFromBoundary));
    }
}

void ScrollViewBar::processAutoHide(float dt)
{
    if (!_autoHideEnabled || _autoHideRemainingTime <= 0.0f || _touching) {
        return;
    }
    _autoHideRemainingTime -= dt;
    // The remaining time can exceed the hide time only when that was shortened during a countdown;
    // the bar then keeps its opacity until the two meet.
    if (_autoHideRemainingTime <= _autoHideTime) {
        _autoHideRemainingTime = std::max(0.0f, _autoHideRemainingTime);
        // Opacity falls in proportion to the time left: with 102 configured and 0.15 of 0.2
        // seconds left, the share is 0.75 and 76 is shown. The check avoids dividing by zero if
        // the hide time is set to 0 during a fade.
        const float share = _autoHideTime > 0.0f ? _autoHideRemainingTime / _autoHideTime : 0.0f;
        ProtectedNode::setOpacity(static_cast<std::uint8_t>(static_cast<float>(_opacity) * share));
    }
}

}  // namespace engine::ui
