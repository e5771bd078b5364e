/*
 * Cuts one image into up to nine sprites and lays them out so that a node of varying size keeps
 * its corners undistorted. Init, new frames and new insets lead to updateWithSprite, which stores
 * the image description and has createSlicedSprites turn it into texture rectangles and sprites.
 * Layout is separate: size changes only set a dirty flag, and the next visit runs updatePositions
 * before drawing. The slices and the whole image are retained here and are not in the child list,
 * so life cycle, camera mask, colour, blending and drawing are passed to them by hand. Image rows
 * count from the top, while node positions count from the bottom.
 */
#include "ui/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"

namespace engine::ui {

namespace {
namespace nine_slice {

/// Slices in the order they are created and drawn: centre, edges, corners.
constexpr Scale9Sprite::Slice kDrawOrder[] = {
    Scale9Sprite::CENTRE,   Scale9Sprite::TOP,       Scale9Sprite::BOTTOM,
    Scale9Sprite::LEFT,     Scale9Sprite::RIGHT,     Scale9Sprite::TOP_LEFT,
    Scale9Sprite::TOP_RIGHT, Scale9Sprite::BOTTOM_LEFT, Scale9Sprite::BOTTOM_RIGHT,
};

/// The part of `r` inside `clip`, per axis; an empty extent becomes 0, never negative.
Rect intersection(const Rect& r, const Rect& clip)
{
    // The overlap runs from the larger start to the smaller end. A column 0 to 10 against a clip
    // starting at 12 gives 10 - 12 = -2, held at 0, and createSlicedSprites then makes no sprite
    // for it.
    float x = std::max(r.origin.x, clip.origin.x);
    float y = std::max(r.origin.y, clip.origin.y);
    float right = std::min(r.getMaxX(), clip.getMaxX());
    float top = std::min(r.getMaxY(), clip.getMaxY());
    return Rect(x, y, std::max(right - x, 0.0f), std::max(top - y, 0.0f));
}

/// A local rectangle of the untrimmed image moved into the texture from origin `o`.
Rect toTexture(const Rect& r, const Vec2& o, bool rotated, float untrimmedHeight)
{
    if (!rotated) {
        return Rect(r.origin.x + o.x, r.origin.y + o.y, r.size.width, r.size.height);
    }
    // In a rotated frame the image's bottom edge lies on the texture's left, so texture x counts
    // up from the bottom and texture y follows image x. With height 100 and origin (10, 20), the
    // rectangle (5, 30, 40, 20) lands at (60, 25). Width and height stay as in the upright image,
    // because the sprite is told about the rotation separately.
    return Rect(o.x + untrimmedHeight - r.origin.y - r.size.height, o.y + r.origin.x, r.size.width, r.size.height);
}

/// How the caps and the middle of one axis share `extent`: the middle stretches; when the caps
/// alone are wider than `extent` they shrink to fit and the middle is not drawn.
struct AxisFit {
    // One factor serves both caps of an axis, so they keep their proportion to each other when
    // they shrink.
    float capScale = 1;
    float stretch = 0;
};

// With caps 20 and 40, an extent of 30 gives capScale 0.5 and stretch 0. With caps 20 and 20 and a
// middle of 20, an extent of 100 leaves 60 for the middle, so stretch is 3. The tests for zero
// caps and a zero middle avoid a division by zero, and a negative extent counts as 0.
AxisFit fitAxis(float extent, float startCap, float endCap, float middle)
{
    AxisFit fit;
    float caps = startCap + endCap;
    if (extent < caps) {
        fit.capScale = caps > 0.0f ? std::max(extent, 0.0f) / caps : 0.0f;
        return fit;
    }
    fit.stretch = middle > 0.0f ? (extent - caps) / middle : 0.0f;
    return fit;
}

}  // namespace nine_slice
}  // namespace

using namespace nine_slice;

Scale9Sprite* Scale9Sprite::create()
{
    return createAutoreleased<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets)
{
    return createWithInitializer<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithFile(file, Rect(), capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return createWithInitializer<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

Scale9Sprite::Scale9Sprite()
{
    // No image exists yet, so the setter changes the node's anchor alone.
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scale9Sprite::~Scale9Sprite()
{
    // Each slice and the image hold one reference taken by this class, and both kinds must be
    // given back here.
    cleanupSlicedSprites();
    if (_scale9Image) {
        _scale9Image->release();
    }
}

bool Scale9Sprite::init()
{
    // The null sprite takes the clearImage branch of the full init.
    return init(nullptr, Rect(), false, Vec2::ZERO, Size::ZERO, Rect());
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    // A rect picks a part of the file: the image sprite shows only that part when slicing is off.
    Sprite* sprite = nullptr;
    // An empty name leaves the sprite null, which the full init treats as an empty node, not as a
    // failure.
    if (!file.empty()) sprite = rect.equals(Rect()) ? Sprite::create(file) : Sprite::create(file, rect);
    return init(sprite, rect, false, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    // A name the cache lookup does not find arrives here as null. The test must come first, since
    // the frame is dereferenced to build the arguments below.
    if (!frame) {
        return false;
    }
    return init(Sprite::createWithSpriteFrame(frame), frame->getRect(), frame->isRotated(), frame->getOffset(),
                frame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& untrimmedSize, const Rect& capInsets)
{
    if (!Node::init()) {
        return false;
    }
    if (sprite) {
        // A nine-patch texture records its insets; they stand in for missing ones.
        Texture2D* texture = sprite->getTexture();
        // Insets given by the caller win; recorded ones are used when the caller's rectangle is
        // zero. _isPatch9 has to be settled before updateWithSprite, which reads it for the cut
        // and for the content size.
        Rect insets = capInsets;
        _isPatch9 = false;
        if (texture && texture->isContain9PatchInfo()) {
            const Rect recorded = texture->getSpriteFrameCapInset(sprite->getSpriteFrame());
            _isPatch9 = !recorded.equals(Rect());
            if (_isPatch9 && insets.equals(Rect())) {
                insets = recorded;
            }
        }
        // The result is not passed on: a sprite that updateWithSprite rejects does not make init
        // fail.
        updateWithSprite(sprite, rect, rotated, offset, untrimmedSize, insets);
    } else {
        _isPatch9 = false;
        clearImage();
    }
    return true;
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    // Treats the image as untrimmed: no offset, and the full size equals the rectangle's.
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& untrimmedSize, const Rect& capInsets)
{
    // 1-2. The old slices go.
    cleanupSlicedSprites();
    // 3-4. The image and its blending.
    if (sprite) {
        // The blend mode follows the texture on each call, so a mode set through setBlendFunc
        // lasts until the next change of image or insets.
        Texture2D* texture = sprite->getTexture();
        bool premultiplied = texture && texture->hasPremultipliedAlpha();
        _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        if (!sprite->getSpriteFrame()) {
            return false;
        }
        // An existing image sprite takes over the new frame and stays the same object, so the
        // sprite passed in is not kept. This also lets setCapInsets pass _scale9Image itself.
        if (_scale9Image) {
            _scale9Image->setSpriteFrame(sprite->getSpriteFrame());
        } else {
            _scale9Image = sprite;
            _scale9Image->retain();
        }
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
    // A null sprite is accepted while an earlier image exists, which is then cut again. Returning
    // here leaves the stored rectangle, sizes and insets as they were, but the old slices are
    // already gone.
    if (!_scale9Image || !_scale9Image->getSpriteFrame() || !_scale9Image->getTexture()) {
        return false;
    }
    // 5-6. Defaults for a zero rect and size, then the stored image description.
    _capInsets = capInsets;
    Rect imageRect = rect;
    if (imageRect.equals(Rect())) {
        imageRect = Rect(Vec2::ZERO, _scale9Image->getTexture()->getContentSize());
    }
    Size untrimmed = untrimmedSize.equals(Size::ZERO) ? imageRect.size : untrimmedSize;
    // These fields are the input of createSlicedSprites and must be stored before it runs.
    _spriteRect = imageRect;
    _offset = offset;
    _spriteFrameRotated = rotated;
    _originalSize = untrimmed;
    _preferredSize = untrimmed;
    _capInsetsInternal = capInsets;
    // 7. Cut the slices.
    if (_scale9Enabled) {
        createSlicedSprites();
    }
    // 8. Blending and program.
    setBlendFunc(_blendFunc);
    // Blending and program come after the cut because freshly made slices have not received either
    // yet.
    setState(_brightState);
    // 9. The node takes the image's size, less a nine-patch border.
    const float border = _isPatch9 ? 2.0f : 0.0f;
    // The border takes one pixel on each side, so a 34 by 34 nine-patch gives a 32 by 32 node.
    // This overwrites the size set by the user; callers that want to keep it save it first and
    // restore it afterwards.
    Node::setContentSize(Size(untrimmed.width - border, untrimmed.height - border));
    _positionsAreDirty = true;
    // 10. The colour and opacity the node shows reach the new slices. They are handed down as
    // they stand: set again through the setters they were recomputed from the parent, which
    // passes nothing to a widget's images (its protected parts) when it does not cascade.
    if (_spritesGenerated) {
        // Skipped for the first image, as the flag turns true at the end of the first complete
        // pass and is not cleared again.
        if (_scale9Image) {
            _scale9Image->updateDisplayedOpacity(_displayedOpacity);
            _scale9Image->updateDisplayedColor(_displayedColor);
        }
        forEachSlice([this](Sprite* s) {
            s->updateDisplayedOpacity(_displayedOpacity);
            s->updateDisplayedColor(_displayedColor);
        });
    }
    // 11.
    _spritesGenerated = true;
    return true;
}

void Scale9Sprite::clearImage()
{
    // Slices go together with the image they were cut from. The zero sizes keep a node that is
    // initialised again from holding the old image's extent.
    cleanupSlicedSprites();
    if (_scale9Image) {
        _scale9Image->release();
        _scale9Image = nullptr;
    }
    _originalSize = Size::ZERO;
    Node::setContentSize(Size::ZERO);
}

void Scale9Sprite::cleanupSlicedSprites()
{
    // Taken by reference so that the null is written into the array, where forEachSlice and
    // updatePositions test for it.
    for (Sprite*& slice : _slices) {
        if (slice) {
            // No parent will send onExit to a slice, so a running one must be stopped here before
            // its reference is dropped.
            if (slice->isRunning()) {
                slice->onExit();
            }
            slice->release();
            slice = nullptr;
        }
    }
}

// Needs an image with a texture and an emptied _slices array, since the pointers are overwritten
// without a release. updateWithSprite ensures both before it calls.
void Scale9Sprite::createSlicedSprites()
{
    const float W = _originalSize.width, H = _originalSize.height;
    const Rect R = _spriteRect;
    // 1. Where the trimmed region lies inside the untrimmed image. The frame's offset has y
    // upward, as a sprite draws it; rows here count from the top.
    const float ox = std::floor(_offset.x + (W - R.size.width) / 2.0f);
    // Half the free height, less the upward offset, is the number of empty rows above the trimmed
    // region. Height 50, trimmed height 30 and offset 3 give 10 - 3 = 7. Rounding down keeps the
    // cut on whole pixels when the free space is odd.
    const float oy = std::floor((H - R.size.height) / 2.0f - _offset.y);
    // 2. Zero insets cut in thirds.
    Rect C = _capInsetsInternal;
    if (C.equals(Rect())) {
        C = Rect(W / 3.0f, H / 3.0f, W / 3.0f, H / 3.0f);
        // Only the internal copy receives the thirds. _capInsets keeps the caller's zero
        // rectangle, so a later cut from it works out thirds again.
        _capInsetsInternal = C;
    }
    // 3. The untrimmed image's origin in the texture. A rotated frame has the image's bottom
    // edge on the texture's left, so there the rows below the trimmed region count.
    const float below = H - R.size.height - oy;
    // Chosen so that the trimmed region maps back onto R. Rotated example: R at (100, 40) sized 80
    // by 30, H 50, ox 12 and oy 7 give below 13 and O (87, 28). toTexture then puts the region at
    // x 87 + 50 - 7 - 30 = 100 and y 28 + 12 = 40.
    const Vec2 O = _spriteFrameRotated ? Vec2(R.origin.x - below, R.origin.y - ox) : Vec2(R.origin.x - ox, R.origin.y - oy);
    // 4. Columns and rows (y down); nothing negative even when the insets overrun the image.
    const float left = std::clamp(C.origin.x, 0.0f, std::max(W, 0.0f));
    // At width 100, a left cap of 40 and a middle of 80 are cut to 40 and 60, leaving 0 for the
    // right column. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    const float middleW = std::clamp(C.size.width, 0.0f, std::max(W - left, 0.0f));
    const float top = std::clamp(C.origin.y, 0.0f, std::max(H, 0.0f));
    const float middleH = std::clamp(C.size.height, 0.0f, std::max(H - top, 0.0f));
    const float xs[] = {0, left, left + middleW};
    const float ws[] = {left, middleW, std::max(W - left - middleW, 0.0f)};
    const float ys[] = {0, top, top + middleH};
    const float hs[] = {top, middleH, std::max(H - top - middleH, 0.0f)};
    std::array<Rect, 9> rects;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Row by row from the top left, matching the Slice values: row 1, column 1 is index 4,
            // CENTRE.
            rects[std::size_t(row * 3 + column)] = Rect(xs[column], ys[row], ws[column], hs[row]);
        }
    }
    // Copied before clipping, because the layout works with the full cells. Transparent margins
    // that were trimmed away must still take up room in the node.
    const Rect unclippedTopLeft = rects[TOP_LEFT], unclippedCentre = rects[CENTRE], unclippedBottomRight = rects[BOTTOM_RIGHT];
    // 5. Clip to the trimmed region.
    const Rect trimmed(ox, oy, R.size.width, R.size.height);
    for (Rect& r : rects) {
        r = intersection(r, trimmed);
    }
    // 6. Into the texture.
    for (Rect& r : rects) {
        r = toTexture(r, O, _spriteFrameRotated, H);
    }
    const Rect u = toTexture(unclippedCentre, O, _spriteFrameRotated, H);
    const Rect& c = rects[CENTRE];
    // 7-8. Sizes and the centre offset.
    _topLeftSize = unclippedTopLeft.size;
    _centerSize = unclippedCentre.size;
    _bottomRightSize = unclippedBottomRight.size;
    if (_isPatch9) {
        // The caps contain the border pixel, so a cap of 10 takes up 9 in the layout. The middle
        // does not change.
        _topLeftSize = Size(_topLeftSize.width - 1.0f, _topLeftSize.height - 1.0f);
        _bottomRightSize = Size(_bottomRightSize.width - 1.0f, _bottomRightSize.height - 1.0f);
    }
    // Distance from the middle of the full centre cell to the middle of its clipped part, in image
    // pixels with y upward. A cell from 10 to 30 clipped to start at 14 moves from 20 to 22, so x
    // is 2. Upright texture y runs down, hence the swapped subtraction; in a rotated frame texture
    // x already runs upward in the image, so the sign stays.
    if (!_spriteFrameRotated) {
        _centerOffset = Vec2((c.origin.x + c.size.width / 2) - (u.origin.x + u.size.width / 2),
                             (u.origin.y + u.size.height / 2) - (c.origin.y + c.size.height / 2));
    } else {
        _centerOffset = Vec2((c.origin.y + c.size.width / 2) - (u.origin.y + u.size.width / 2),
                             (c.origin.x + c.size.height / 2) - (u.origin.x + u.size.height / 2));
    }
    // 9. The border of a nine-patch image is not drawn.
    if (_isPatch9) {
        // Must precede the sprites, which are created from these rectangles. A one-pixel cap
        // shrinks to 0 here and then gets no sprite.
        trimNinePatchBorder(rects);
    }
    // 10. One sprite per non-empty slice.
    Texture2D* texture = _scale9Image->getTexture();
    for (Slice slice : kDrawOrder) {
        const Rect& r = rects[std::size_t(slice)];
        if (r.size.width > 0.0f && r.size.height > 0.0f) {
            Sprite* sprite = Sprite::createWithTexture(texture, r, _spriteFrameRotated);
            if (sprite) {
                // Balanced by the release in cleanupSlicedSprites; without it nothing here would
                // keep the slice alive, as it has no parent.
                sprite->retain();
                _slices[std::size_t(slice)] = sprite;
            }
        }
    }
    _positionsAreDirty = true;
}

void Scale9Sprite::trimNinePatchBorder(std::array<Rect, 9>& rects) const
{
    // Per side of the image: the slices along it, and how their texture rectangle loses the
    // border pixel (origin moves, size shrinks) for an upright and for a rotated frame.
    struct Side {
        // Corners are listed under two sides and so lose a pixel in both directions. An upright
        // TOP_LEFT ends with its origin moved by (1, 1) and its size reduced by (1, 1).
        Slice slices[3];
        Vec2 upright[2];  // {origin change, size change}
        // Sizes shrink as in the upright case, but the origin moves for other sides: in a rotated
        // frame the image's left edge is at the low end of texture y and its bottom edge at the
        // low end of texture x.
        Vec2 rotated[2];
    };
    static const Side kSides[] = {
        {{TOP_LEFT, TOP, TOP_RIGHT}, {{0, 1}, {0, -1}}, {{0, 0}, {0, -1}}},
        {{TOP_LEFT, LEFT, BOTTOM_LEFT}, {{1, 0}, {-1, 0}}, {{0, 1}, {-1, 0}}},
        {{TOP_RIGHT, RIGHT, BOTTOM_RIGHT}, {{0, 0}, {-1, 0}}, {{0, 0}, {-1, 0}}},
        {{BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT}, {{0, 0}, {0, -1}}, {{1, 0}, {0, -1}}},
    };
    for (const Side& side : kSides) {
        const Vec2* change = _spriteFrameRotated ? side.rotated : side.upright;
        for (Slice slice : side.slices) {
            Rect& r = rects[std::size_t(slice)];
            r.origin += change[0];
            r.size = Size(r.size.width + change[1].x, r.size.height + change[1].y);
        }
    }
}

// Computes each slice's position and scale from the content size and the sizes stored by the last
// cut. It only reads those sizes, so resizing the node needs no new sprites.
void Scale9Sprite::updatePositions()
{
    const Size size = _contentSize;
    const AxisFit horizontal = fitAxis(size.width, _topLeftSize.width, _bottomRightSize.width, _centerSize.width);
    const AxisFit vertical = fitAxis(size.height, _topLeftSize.height, _bottomRightSize.height, _centerSize.height);
    const float hs = horizontal.stretch, vs = vertical.stretch;
    // Drawn size of the middle. With width 100, caps 20 and 30 and a middle of 25, hs is 2, cw is
    // 50 and the right cap starts at 70. When the caps have to shrink, cw is 0 and they meet at L.
    const float cw = _centerSize.width * hs, ch = _centerSize.height * vs;
    const float L = _topLeftSize.width * horizontal.capScale, B = _bottomRightSize.height * vertical.capScale;
    // The offset is in unstretched pixels and must grow with the middle: an offset of 2 at stretch
    // 3 moves the slice by 6.
    const float midX = L + cw / 2 + hs * _centerOffset.x, midY = B + ch / 2 + vs * _centerOffset.y;
    // The anchor of a corner or edge slice is on the side facing the centre cell. Scaling and
    // trimmed outer margins then change its outer side, and the seams stay closed.
    struct Placement {
        Slice slice;
        Vec2 anchor;
        Vec2 position;
        Vec2 scale;
    };
    const Vec2 caps(horizontal.capScale, vertical.capScale);
    const Placement placements[] = {
        {BOTTOM_LEFT, {1, 1}, {L, B}, caps},
        {BOTTOM_RIGHT, {0, 1}, {L + cw, B}, caps},
        {TOP_LEFT, {1, 0}, {L, B + ch}, caps},
        {TOP_RIGHT, {0, 0}, {L + cw, B + ch}, caps},
        {LEFT, {1, 0.5f}, {L, midY}, {caps.x, vs}},
        {RIGHT, {0, 0.5f}, {L + cw, midY}, {caps.x, vs}},
        {TOP, {0.5f, 0}, {midX, B + ch}, {hs, caps.y}},
        {BOTTOM, {0.5f, 1}, {midX, B}, {hs, caps.y}},
        {CENTRE, {0.5f, 0.5f}, {midX, midY}, {hs, vs}},
    };
    for (const Placement& p : placements) {
        if (Sprite* sprite = _slices[std::size_t(p.slice)]) {
            sprite->setAnchorPoint(p.anchor);
            sprite->setPosition(p.position);
            sprite->setScale(p.scale.x, p.scale.y);
            // Middle slices get scale 0 when the caps fill the whole extent, and are hidden
            // instead of drawn flat.
            sprite->setVisible(p.scale.x > 0.0f && p.scale.y > 0.0f);
        }
    }
    if (_scale9Image) {
        // Places the whole image so that its own anchor falls on the same fraction of the node:
        // anchor (0.5, 0.5) in a node of 100 by 50 gives (50, 25).
        const Vec2 anchor = _scale9Image->getAnchorPoint();
        _scale9Image->setPosition(Vec2(size.width * anchor.x, size.height * anchor.y));
    }
}

void Scale9Sprite::setCapInsets(const Rect& insets)
{
    // updateWithSprite resets the node to the image's size, so the current size is saved here and
    // put back at the end.
    const Size kept = _contentSize;
    updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize, insets);
    _insetLeft = insets.origin.x;
    _insetTop = insets.origin.y;
    // The four distances describe the same cut as the rectangle: width 100, left 20 and a middle
    // of 50 leave 30 on the right.
    _insetRight = _originalSize.width - _insetLeft - insets.size.width;
    _insetBottom = _originalSize.height - _insetTop - insets.size.height;
    setContentSize(kept);
}

void Scale9Sprite::updateCapInset()
{
    Rect insets;
    // With all four distances zero the rectangle stays zero, which createSlicedSprites reads as a
    // cut in thirds. Otherwise the middle is what the distances leave over, so width 100 with 20
    // and 30 gives 50.
    if (_insetLeft != 0 || _insetTop != 0 || _insetRight != 0 || _insetBottom != 0) {
        insets = Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - _insetRight,
                      _originalSize.height - _insetTop - _insetBottom);
    }
    setCapInsets(insets);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame) {
        return;
    }
    // The image sprite shows the frame itself when slicing is off, not its whole texture.
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    // Unlike setCapInsets, this does not restore the content size: the node takes the size of the
    // new frame.
    updateWithSprite(sprite, frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize(),
                     capInsets);
    // Read after the update, so that the right and bottom distances use the new image's size.
    _insetLeft = capInsets.origin.x;
    _insetTop = capInsets.origin.y;
    _insetRight = _originalSize.width - _insetLeft - capInsets.size.width;
    _insetBottom = _originalSize.height - _insetTop - capInsets.size.height;
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
    // Recorded here and not in setContentSize, so a plain resize leaves the preferred size alone.
    _preferredSize = size;
}

void Scale9Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    _positionsAreDirty = true;
}

void Scale9Sprite::setAnchorPoint(const Vec2& anchor)
{
    Node::setAnchorPoint(anchor);
    // The whole image follows the node's anchor when it is the one being drawn, and its position
    // depends on that anchor. Slices get their anchors from updatePositions.
    if (!_scale9Enabled && _scale9Image) {
        _scale9Image->setAnchorPoint(anchor);
        _positionsAreDirty = true;
    }
}

void Scale9Sprite::setScale9Enabled(bool enabled)
{
    if (enabled == _scale9Enabled) {
        return;
    }
    // Set before updateWithSprite, which cuts slices only while this flag is true. Switching off
    // just drops the slices, and visit then draws the whole image.
    _scale9Enabled = enabled;
    cleanupSlicedSprites();
    markTransformDirty();
    if (enabled && _scale9Image) {
        const Size kept = _contentSize;
        updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize, _capInsets);
        Node::setContentSize(kept);
    }
    _positionsAreDirty = true;
}

// Absent slices are skipped, so callers need no null test. The order matters in visit, where it is
// the order in which the slices are drawn.
template <typename Visitor>
void Scale9Sprite::forEachSlice(Visitor visitor) const
{
    for (Slice slice : kDrawOrder) {
        if (Sprite* sprite = _slices[std::size_t(slice)]) {
            visitor(sprite);
        }
    }
}

void Scale9Sprite::setState(State state)
{
    GLProgramState* program = GLProgramState::getOrCreateWithGLProgramName(
        state == State::GRAY ? kShaderUIGrayScale : kShaderPositionTextureColorNoMVP);
    // If no program is found the sprites keep the one they have, but the state is still recorded
    // and is applied again at the next image update.
    if (program) {
        if (_scale9Image) {
            _scale9Image->setGLProgramState(program);
        }
        if (_scale9Enabled) {
            forEachSlice([&](Sprite* s) { s->setGLProgramState(program); });
        }
    }
    _brightState = state;
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    if (_scale9Image) {
        _scale9Image->setBlendFunc(blendFunc);
    }
    forEachSlice([&](Sprite* s) { s->setBlendFunc(blendFunc); });
}

// ---- flipping and scale ----------------------------------------------------------------------

void Scale9Sprite::setFlippedX(bool flipped)
{
    // The scale must be read under the old flag and written under the new one. A scale of 2 is
    // stored in the node as -2 once flipped, while getScaleX still reports 2; setting the same
    // flag twice changes nothing.
    float scale = getScaleX();
    _flippedX = flipped;
    setScaleX(scale);
}

void Scale9Sprite::setFlippedY(bool flipped)
{
    float scale = getScaleY();
    _flippedY = flipped;
    setScaleY(scale);
}

void Scale9Sprite::setScaleX(float scaleX)
{
    // The flip exists only as the sign of the node's scale, and getScaleX takes that sign off
    // again.
    Node::setScaleX(_flippedX ? -scaleX : scaleX);
}

float Scale9Sprite::getScaleX() const
{
    return _flippedX ? -Node::getScaleX() : Node::getScaleX();
}

void Scale9Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(_flippedY ? -scaleY : scaleY);
}

float Scale9Sprite::getScaleY() const
{
    return _flippedY ? -Node::getScaleY() : Node::getScaleY();
}

void Scale9Sprite::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
    // Depth has no flip, so z takes the value unchanged.
    setScaleZ(scale);
}

void Scale9Sprite::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

// ---- life cycle and drawing ------------------------------------------------------------------

void Scale9Sprite::onEnter()
{
    Node::onEnter();
    // Node reaches the children only, so this and the following events are repeated for the
    // slices.
    forEachSlice([](Sprite* s) { s->onEnter(); });
}

void Scale9Sprite::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    forEachSlice([](Sprite* s) { s->onEnterTransitionDidFinish(); });
}

void Scale9Sprite::onExit()
{
    Node::onExit();
    forEachSlice([](Sprite* s) { s->onExit(); });
}

void Scale9Sprite::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    forEachSlice([](Sprite* s) { s->onExitTransitionDidStart(); });
}

void Scale9Sprite::cleanup()
{
    Node::cleanup();
    forEachSlice([](Sprite* s) { s->cleanup(); });
}

void Scale9Sprite::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (_scale9Image) {
        _scale9Image->setCameraMask(mask, applyChildren);
    }
    // The slices are internal parts of this node and take the mask whatever applyChildren says for
    // the real children.
    forEachSlice([&](Sprite* s) { s->setCameraMask(mask, true); });
}

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    // 1. Invisible: nothing.
    if (!_visible) {
        return;
    }
    // 2. Own transform on the stack.
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Pushed after the visibility test, so the early return leaves the stack untouched. The pop at
    // the end must match it.
    _director->pushMatrix(MatrixStackType::MODELVIEW);
    _director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    // 3. Lay the slices out once per change.
    sortAllChildren();
    // Several size or anchor changes between two draws cost one layout.
    if (_positionsAreDirty) {
        updatePositions();
        _positionsAreDirty = false;
    }
    // 4-8. Children below zero, the image, the node, the other children.
    std::size_t i = 0;
    // Relies on the sort above: the loop stops at the first child with order zero or more, and the
    // last loop continues from the same index.
    for (; i < _children.size() && _children.at(i)->getLocalZOrder() < 0; ++i) {
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }
    if (_scale9Enabled) {
        forEachSlice([&](Sprite* s) { s->visit(renderer, _modelViewTransform, flags); });
    } else if (_scale9Image) {
        _scale9Image->visit(renderer, _modelViewTransform, flags);
    }
    if (isVisitableByVisitingCamera()) {
        draw(renderer, _modelViewTransform, flags);
    }
    for (; i < _children.size(); ++i) {
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }
    _director->popMatrix(MatrixStackType::MODELVIEW);
}

// ---- colour ----------------------------------------------------------------------------------

void Scale9Sprite::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // The product is cut down, not rounded: 128 under a parent of 128 gives 64.25, stored as 64.
    _displayedOpacity = std::uint8_t(double(_realOpacity) * double(parentOpacity) / 255.0);
    updateColor();
    // The image and slices always take the result, since they show the node itself. The cascade
    // flag governs the real children alone.
    if (_scale9Image) {
        _scale9Image->updateDisplayedOpacity(_displayedOpacity);
    }
    forEachSlice([&](Sprite* s) { s->updateDisplayedOpacity(_displayedOpacity); });
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled by the parent's: 200 under 128 gives 100.39, stored as 100.
    _displayedColor.r = std::uint8_t(double(_realColor.r) * double(parentColor.r) / 255.0);
    _displayedColor.g = std::uint8_t(double(_realColor.g) * double(parentColor.g) / 255.0);
    _displayedColor.b = std::uint8_t(double(_realColor.b) * double(parentColor.b) / 255.0);
    updateColor();
    if (_scale9Image) {
        _scale9Image->updateDisplayedColor(_displayedColor);
    }
    forEachSlice([&](Sprite* s) { s->updateDisplayedColor(_displayedColor); });
    if (_cascadeColorEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Scale9Sprite::disableCascadeColor()
{
    // White is the neutral parent colour: a channel times 255 / 255 is itself, so children and
    // parts return to their own colour.
    for (Node* child : _children) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
    forEachSlice([](Sprite* s) { s->updateDisplayedColor(Color3B::WHITE); });
    if (_scale9Image) {
        _scale9Image->updateDisplayedColor(Color3B::WHITE);
    }
}

void Scale9Sprite::disableCascadeOpacity()
{
    // The node drops its parent's share first; passing 255 below likewise leaves children and
    // slices with their own opacity.
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(255);
    }
    forEachSlice([](Sprite* s) { s->updateDisplayedOpacity(255); });
}

}  // namespace engine::ui
