/*
 * Builds a textured node's quad and shows it in one of two ways. The creation functions run an
 * initialiser that ends in initWithTexture(), which sets the texture, then the region;
 * setTextureRect() turns these into content size, texture coordinates and positions. Alone, the
 * sprite keeps local positions and draw() queues them with the node's transform. In a batch,
 * changes mostly set dirty flags, and updateTransform() later computes positions in batch space
 * and writes the quad to the shared atlas. _polyInfo points either at _quad or at vertices of its
 * own, and the flip, colour and region code must keep both cases in step.
 */
#include "2d/Sprite.h"

#include <algorithm>
#include <new>

#include "base/Ref.h"
#include <utility>

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/AnimationFrame.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/StringUtils.h"
#include "image/Image.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace sprite {

// Cache key that whiteTexture() uses both to look the texture up and to store it, so later calls
// find the first one.
constexpr const char* kSpriteWhiteTextureKey = "/cc_2x2_white_image";

// Factor between points and texture pixels. It falls back to 1 for zero or negative values,
// because initWithPolygon() divides by it.
float contentScale()
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0 ? scale : 1.0f;
}

TextureCache* textures()
{
    return Director::getInstance()->getTextureCache();
}

// An empty name or a missing cache gives null without calling addImage(), so callers handle these
// like a failed load.
Texture2D* loadTexture(const std::string& filename)
{
    TextureCache* cache = textures();
    return cache && !filename.empty() ? cache->addImage(filename) : nullptr;
}

// Positions of a quad covering (x1, y1)-(x2, y2) at depth z.
void setQuadPositions(V3F_C4B_T2F_Quad& quad, float x1, float y1, float x2, float y2, float z)
{
    quad.bl.vertices = Vec3(x1, y1, z);
    quad.br.vertices = Vec3(x2, y1, z);
    quad.tl.vertices = Vec3(x1, y2, z);
    quad.tr.vertices = Vec3(x2, y2, z);
}

}  // namespace sprite
}  // namespace

// ---- creation ----------------------------------------------------------------------------------

Sprite* Sprite::create()
{
    return createWithInitializer<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return createWithInitializer<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return createWithInitializer<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::create(const PolygonInfo& info)
{
    return createWithInitializer<Sprite>([&](Sprite* s) { return s->initWithPolygon(info); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return createWithInitializer<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return createWithInitializer<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return nullptr;
    return createWithInitializer<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite()
{
    // Makes the polygon refer to the sprite's own quad, so edits to _quad are what gets drawn
    // until a real polygon is assigned. updateColor() tells the two cases apart by comparing the
    // vertex pointer with the quad's first vertex.
    _polyInfo.setQuad(&_quad);
}

Sprite::~Sprite()
{
    // These two pointers are set through assignRetained() and so are given back here. The batch
    // node and atlas pointers are plain assignments and are not released.
    safeRelease(_spriteFrame);
    safeRelease(_texture);
}

// ---- initialisers -----------------------------------------------------------------------------

bool Sprite::init()
{
    // The null texture is replaced by the white one in setTexture(), and the zero rectangle gives
    // an empty quad and content size.
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    // A null texture has no size to take the region from, so this overload refuses it, while the
    // overloads taking a rectangle accept it.
    if (!texture) {
        log("Sprite: cannot initialise with a null texture");
        return false;
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    bool result = false;
    if (Node::init()) {
        // Cleared before the texture and region are set, since both steps act differently in a
        // batch: setTexture() returns without a change and placeQuad() skips the positions.
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        _opacityModifyRGB = true;
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _flippedX = _flippedY = false;
        // Calls the Node version directly, so that setup does not go through
        // markTransformChanged().
        Node::setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2::ZERO;
        _quad = V3F_C4B_T2F_Quad();
        const Color4B white(255, 255, 255, 255);
        _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = white;
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP));
        // The texture must come before the region, because setTextureCoords() divides by the
        // texture's pixel size.
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
        result = true;
    }
    // Comes after setBatchNode(nullptr), which clears both flags. Leaving them set makes the first
    // updateTransform() after joining a batch compute the quad and upload it.
    _recursiveDirty = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        log("Sprite: cannot initialise with a null sprite frame");
        return false;
    }
    // Sets up the plain region first, unrotated and untrimmed. setSpriteFrame() then adds the
    // frame's offset, rotation, original size and polygon, which the initialiser would reset if
    // the order were swapped.
    const bool result = initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return result;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename)
{
    Texture2D* texture = sprite::loadTexture(filename);
    if (!texture) {
        log("Sprite: cannot load '%s'", filename.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = sprite::loadTexture(filename);
    if (!texture) {
        log("Sprite: cannot load '%s'", filename.c_str());
        return false;
    }
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithPolygon(const PolygonInfo& info)
{
    Texture2D* texture = sprite::loadTexture(info.filename);
    if (!texture) {
        log("Sprite: cannot load the polygon texture '%s'", info.filename.c_str());
        return false;
    }
    // Starts as an ordinary sprite on the whole texture. The polygon has to be assigned
    // afterwards, because setTextureRect() inside the initialiser points _polyInfo back at the
    // quad.
    if (!initWithTexture(texture)) return false;
    _polyInfo = info;
    const float scale = sprite::contentScale();
    // The polygon's rectangle is in pixels and the content size in points: 200 by 100 pixels at a
    // content scale of 2 gives 100 by 50.
    Node::setContentSize(Size(info.rect.size.width / scale, info.rect.size.height / scale));
    // The copied vertices bring their own colours, so the sprite's displayed colour is written
    // over them.
    updateColor();
    return true;
}

// ---- texture and region -------------------------------------------------------------------------

Texture2D* Sprite::whiteTexture()
{
    TextureCache* cache = sprite::textures();
    if (!cache) return nullptr;
    if (Texture2D* texture = cache->getTextureForKey(sprite::kSpriteWhiteTextureKey)) return texture;
    // Two by two texels of four bytes each make the 16 bytes.
    const unsigned char pixels[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    auto* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8, false)) {
        texture = cache->addImage(image, sprite::kSpriteWhiteTextureKey);
    }
    // Drops the reference that came with new, whether or not the texture was made. The returned
    // texture is not retained for the caller; setTexture() takes its own reference.
    image->release();
    return texture;
}

void Sprite::setTexture(const std::string& filename)
{
    // If loading fails, the null goes on to setTexture(), which picks the white texture, and the
    // zero rectangle then leaves nothing visible.
    Texture2D* texture = sprite::loadTexture(filename);
    setTexture(texture);
    setTextureRect(Rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO));
}

void Sprite::setTexture(Texture2D* texture)
{
    // Null is replaced before the comparison below, so passing null to a sprite already on the
    // white texture changes nothing.
    if (!texture) texture = whiteTexture();
    if (_batchNode || texture == _texture) return;
    assignRetained(_texture, texture);
    // Must follow the assignment, as it reads the alpha format of the new texture. It also
    // overwrites a blend function given earlier through setBlendFunc().
    updateBlendFunc();
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// The steps depend on each other: setTextureCoords() reads the rotation flag, and placeQuad()
// centres the stored rectangle in the new content size. Setting them in another order would build
// the quad from old values.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    // Read before the content size changes, since the anchor in points is derived from that size.
    const Vec2 previousAnchor = getAnchorPointInPoints();
    Node::setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);
    placeQuad();
    // Drops any polygon in use and returns to the quad. Callers that want a polygon therefore
    // assign it after this method.
    _polyInfo.setQuad(&_quad);
    // A new size moves the anchor, and with it the batched children placed through this sprite.
    if (_batchNode && !(getAnchorPointInPoints() == previousAnchor)) markTransformChanged();
}

// Centres the region in the content box and then shifts it by the frame offset, whose sign follows
// the flips. With content 100 by 80, a region of 60 by 40 and an offset of (5, -3), the corner
// lands at (25, 17); flipped in x it lands at (15, 17).
void Sprite::placeQuad()
{
    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relativeOffset.x = -relativeOffset.x;
    if (_flippedY) relativeOffset.y = -relativeOffset.y;
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;

    // A batched quad holds positions in batch space, so local ones must not be written into it.
    // The dirty flag leaves the work to updateTransform().
    if (_batchNode) {
        setDirty(true);
    } else {
        setQuadPositionsFromRect();
    }
}

void Sprite::setQuadPositionsFromRect()
{
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    sprite::setQuadPositions(_quad, x1, y1, x1 + _rect.size.width, y1 + _rect.size.height, 0);
}

void Sprite::setTextureCoords(const Rect& rectInPoints)
{
    // A batched sprite samples the atlas texture, so its coordinates are divided by that texture's
    // size.
    Texture2D* texture = _batchNode && _textureAtlas ? _textureAtlas->getTexture() : _texture;
    // Avoids a division by zero; the quad keeps its former coordinates.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    const float scale = sprite::contentScale();
    const Rect rect(rectInPoints.origin.x * scale, rectInPoints.origin.y * scale,
                    rectInPoints.size.width * scale, rectInPoints.size.height * scale);
    const float atlasWidth = float(texture->getPixelsWide());
    const float atlasHeight = float(texture->getPixelsHigh());

    // The region lies turned in the texture, so its height runs along the texture's x axis and its
    // width along y. At scale 1, the rectangle (10, 20, 30, 40) in a 100 by 200 texture gives left
    // 0.1, right 0.5, top 0.1 and bottom 0.25. Moving across the sprite changes the y coordinate,
    // which is why a horizontal flip swaps top and bottom here.
    if (_rectRotated) {
        float left = rect.origin.x / atlasWidth;
        float right = (rect.origin.x + rect.size.height) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F{left, top};
        _quad.br.texCoords = Tex2F{left, bottom};
        _quad.tl.texCoords = Tex2F{right, top};
        _quad.tr.texCoords = Tex2F{right, bottom};
    } else {
        // For the same rectangle unrotated, right is 0.4 and bottom is 0.3. The quad's lower
        // corners take the bottom value, because v grows downwards in the image while y grows
        // upwards in the node.
        float left = rect.origin.x / atlasWidth;
        float right = (rect.origin.x + rect.size.width) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = Tex2F{left, bottom};
        _quad.br.texCoords = Tex2F{right, bottom};
        _quad.tl.texCoords = Tex2F{left, top};
        _quad.tr.texCoords = Tex2F{right, top};
    }
}

void Sprite::updateBlendFunc()
{
    // The blend function and the vertex colours have to agree: premultiplied texels are added with
    // a source factor of one, so the colour must already carry the opacity. No texture counts as
    // not premultiplied.
    if (!_texture || !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
}

// ---- frames -----------------------------------------------------------------------------------------

void Sprite::setSpriteFrame(const std::string& name)
{
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        setSpriteFrame(frame);
    } else {
        log("Sprite: no sprite frame named '%s'", name.c_str());
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    assignRetained(_spriteFrame, frame);
    // Stored before setTextureRect(), whose placeQuad() reads it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // The new texture has to be in place before the region is set, so that the coordinates are
    // divided by the right size.
    if (texture != _texture) setTexture(texture);
    _rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), _rectRotated, frame->getOriginalSize());
    if (frame->hasPolygonInfo()) {
        // Replaces the quad that setTextureRect() has just selected. The frame's polygon is
        // unflipped, so the current flips are applied to the copy, and its colours are then
        // overwritten.
        _polyInfo = frame->getPolygonInfo();
        if (_flippedX) mirrorPolygon(true);  // a flip set before keeps holding
        if (_flippedY) mirrorPolygon(false);
        updateColor();
    }
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    if (_spriteFrame) return _spriteFrame;
    const float scale = sprite::contentScale();
    const Rect rectInPixels(_rect.origin.x * scale, _rect.origin.y * scale,
                            _rect.size.width * scale, _rect.size.height * scale);
    // Scales the values from points back to pixels, so a width of 50 at scale 2 is passed as 100.
    // The result is not stored in _spriteFrame, so a sprite without a frame builds a new one on
    // each call.
    return SpriteFrame::createWithTexture(
        _texture, rectInPixels, _rectRotated, _unflippedOffsetPositionFromCenter * scale,
        Size(_contentSize.width * scale, _contentSize.height * scale));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame) return false;
    Texture2D* texture = frame->getTexture();
    // Textures are compared by their GL name, with 0 standing for none, rather than by object
    // pointer.
    const unsigned int frameName = texture ? texture->getName() : 0;
    const unsigned int ownName = _texture ? _texture->getName() : 0;
    return frame->getRect().equals(_rect) && frameName == ownName &&
           frame->getOffset() == _unflippedOffsetPositionFromCenter;
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName,
                                              std::int64_t frameIndex)
{
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite: no animation named '%s'", animationName.c_str());
        return;
    }
    const auto& frames = animation->getFrames();
    // The sign is tested before the cast to an unsigned type. With four frames, indices 0 to 3
    // pass.
    if (frameIndex < 0 || std::size_t(frameIndex) >= frames.size()) {
        log("Sprite: animation '%s' has no frame %lld", animationName.c_str(),
            static_cast<long long>(frameIndex));
        return;
    }
    setSpriteFrame(frames.at(std::size_t(frameIndex))->getSpriteFrame());
}

// ---- look --------------------------------------------------------------------------------------------

void Sprite::setFlippedX(bool flippedX)
{
    // Setting the same value again must do nothing: mirrorPolygon() works on the current
    // positions, so a second run would undo the flip.
    if (_flippedX == flippedX) return;
    _flippedX = flippedX;
    flipVertices(true);
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY == flippedY) return;
    _flippedY = flippedY;
    flipVertices(false);
}

// Reflects within the content box: at a content width of 100, x = 30 becomes 70, and a second call
// brings back 30. It writes through the polygon's vertex pointer, so it is called only while a
// polygon is in use, not the quad.
void Sprite::mirrorPolygon(bool alongX)
{
    // A polygon carries its own texture coordinates: mirror its positions.
    for (std::int64_t i = 0; i < _polyInfo.triangles.vertCount; ++i) {
        Vec3& position = _polyInfo.triangles.verts[i].vertices;
        if (alongX) {
            position.x = _contentSize.width - position.x;
        } else {
            position.y = _contentSize.height - position.y;
        }
    }
}

void Sprite::flipVertices(bool alongX)
{
    // Calling setTextureRect() here would point _polyInfo back at the quad and lose the polygon,
    // so this path updates the coordinates and position separately.
    if (_polyInfo.isVertsOwner()) {
        mirrorPolygon(alongX);
        // The quad, which a batch draws in place of the polygon, flips as well.
        setTextureCoords(_rect);
        placeQuad();
        return;
    }
    // The quad carries the flip in its texture coordinates and its mirrored offset, so a later
    // frame change or batch update keeps it exactly once.
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    // The colours depend on this flag, so they are rebuilt only when it changes.
    if (_opacityModifyRGB == modify) return;
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::updateColor()
{
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Integer arithmetic that rounds down: a channel of 200 at opacity 128 becomes 100.
        color.r = static_cast<std::uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<std::uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<std::uint8_t>(color.b * _displayedOpacity / 255);
    }
    // With no polygon set, these vertices are the quad's own four, so this loop colours the quad
    // as well.
    for (std::int64_t i = 0; i < _polyInfo.triangles.vertCount; ++i) {
        _polyInfo.triangles.verts[i].colors = color;
    }
    if (_polyInfo.triangles.verts != &_quad.tl) {
        // A batch draws the quad even for a polygon sprite: it takes the colour too.
        _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
    }
    if (!_batchNode) return;
    // Without an atlas slot there is nothing to write to yet, so the sprite is marked for
    // updateTransform(). With a slot, the quad goes out at once, as a colour change needs no new
    // positions.
    if (_atlasIndex == INDEX_NOT_INITIALIZED) {
        setDirty(true);
    } else if (_textureAtlas) {
        _textureAtlas->updateQuad(_quad, _atlasIndex);
    }
}

// ---- batching ---------------------------------------------------------------------------------------

void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    _batchNode = batchNode;
    if (!batchNode) {
        _atlasIndex = INDEX_NOT_INITIALIZED;
        _textureAtlas = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        // updateTransform() may have left batch-space positions in the quad, while draw() applies
        // the node's transform itself, so local positions are restored.
        setQuadPositionsFromRect();
    } else {
        _transformToBatch = Mat4::IDENTITY;
        _textureAtlas = batchNode->getTextureAtlas();
    }
}

void Sprite::setDirtyRecursively(bool value)
{
    _recursiveDirty = value;
    setDirty(value);
    // The walk passes through sprite children only; a child of another type ends its branch.
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setDirtyRecursively(true);
    }
}

void Sprite::setReorderChildDirtyRecursively()
{
    // Stops at a sprite that is already flagged, which also keeps the repeated climbs below short.
    if (_reorderChildDirty) return;
    _reorderChildDirty = true;
    Node* node = _parent;
    while (node && node != _batchNode) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (!sprite) break;
        // This call climbs through the ancestors by itself when the flag was not yet set, so the
        // later turns of the loop then return at once. The batch node itself is not flagged here.
        sprite->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

// A parent must be handled before its children, because a child multiplies its own transform by
// the parent's _transformToBatch and reads its _shouldBeHidden. Node::updateTransform() therefore
// comes last.
void Sprite::updateTransform()
{
    if (isDirty()) {
        auto* parentSprite = dynamic_cast<Sprite*>(_parent);
        const bool parentIsBatch = !_parent || _parent == static_cast<Node*>(_batchNode);
        if (!_visible || (!parentIsBatch && parentSprite && parentSprite->_shouldBeHidden)) {
            // The sprite still occupies its atlas slot, so it is hidden by shrinking the quad to a
            // point. _shouldBeHidden passes the state on to child sprites.
            sprite::setQuadPositions(_quad, 0, 0, 0, 0, 0);
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            if (parentIsBatch || !parentSprite) {
                _transformToBatch = getNodeToParentTransform();
            } else {
                _transformToBatch = parentSprite->_transformToBatch * getNodeToParentTransform();
            }
            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            const float* m = _transformToBatch.m;
            // Applies the matrix, stored by columns, to a point in the plane; z is taken from the
            // node instead. With a scale of 2 and a translation of (10, 20), the point (3, 4) goes
            // to (16, 28).
            auto place = [m, this](float x, float y) {
                return Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], _positionZ);
            };
            _quad.bl.vertices = place(x1, y1);
            _quad.br.vertices = place(x2, y1);
            _quad.tr.vertices = place(x2, y2);
            _quad.tl.vertices = place(x1, y2);
        }
        if (_textureAtlas && _atlasIndex != INDEX_NOT_INITIALIZED) {
            _textureAtlas->updateQuad(_quad, _atlasIndex);
        }
        // Clearing this lets markTransformChanged() act again, since it returns early while the
        // flag is set.
        _recursiveDirty = false;
        setDirty(false);
    }
    // Runs even when this sprite is clean, because a child may have been marked alone.
    Node::updateTransform();
}

// ---- node overrides ---------------------------------------------------------------------------------

std::string Sprite::getDescription() const
{
    // Reports the texture in use, which is the atlas texture in a batch, and prints 0 for none.
    Texture2D* texture = _batchNode && _textureAtlas ? _textureAtlas->getTexture() : _texture;
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", _tag,
                               texture ? int(texture->getName()) : 0);
}

void Sprite::markTransformChanged()
{
    // The flag means that the sprite and its children have been marked since the last update, so
    // several setters in a row walk the subtree once.
    if (_recursiveDirty) return;
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty()) setDirtyRecursively(true);
}

// These setters pair the Node call with a mark. Without the mark, a batched sprite would keep its
// old quad in the atlas.
void Sprite::setScaleX(float scaleX) { Node::setScaleX(scaleX); markTransformChanged(); }
void Sprite::setScaleY(float scaleY) { Node::setScaleY(scaleY); markTransformChanged(); }
void Sprite::setScale(float scale) { Node::setScale(scale); markTransformChanged(); }
void Sprite::setScale(float scaleX, float scaleY) { Node::setScale(scaleX, scaleY); markTransformChanged(); }
void Sprite::setPosition(const Vec2& position) { Node::setPosition(position); markTransformChanged(); }
void Sprite::setPosition(float x, float y) { Node::setPosition(x, y); markTransformChanged(); }
void Sprite::setPositionZ(float positionZ) { Node::setPositionZ(positionZ); markTransformChanged(); }
void Sprite::setSkewX(float skewX) { Node::setSkewX(skewX); markTransformChanged(); }
void Sprite::setSkewY(float skewY) { Node::setSkewY(skewY); markTransformChanged(); }
void Sprite::setAnchorPoint(const Vec2& anchorPoint) { Node::setAnchorPoint(anchorPoint); markTransformChanged(); }
// Visibility needs the mark too, because a batched sprite is hidden through its quad's positions.
void Sprite::setVisible(bool visible) { Node::setVisible(visible); markTransformChanged(); }
void Sprite::setRotation(float rotation) { Node::setRotation(rotation); markTransformChanged(); }
void Sprite::setRotationSkewX(float rotationX) { Node::setRotationSkewX(rotationX); markTransformChanged(); }
void Sprite::setRotationSkewY(float rotationY) { Node::setRotationSkewY(rotationY); markTransformChanged(); }

// Returns whether the child may be added at all. Outside a batch any child may; inside one, only a
// sprite can be given a quad in the atlas.
bool Sprite::addChildToBatch(Node* child)
{
    if (!_batchNode) return true;
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("Sprite: only sprites can be added to a batched sprite");
        return false;
    }
    // Done before the caller's Node::addChild(), so a rejected child never reaches the node tree.
    _batchNode->appendChild(sprite);
    if (!_reorderChildDirty) setReorderChildDirtyRecursively();
    return true;
}

void Sprite::addChild(Node* child, int localZOrder, int tag)
{
    if (!child || !addChildToBatch(child)) return;
    Node::addChild(child, localZOrder, tag);
}

void Sprite::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child || !addChildToBatch(child)) return;
    Node::addChild(child, localZOrder, name);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    if (_batchNode) {
        // The atlas entry goes first, because Node::removeChild() may drop the last reference to
        // the child.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    // Has to run while _children is still filled; afterwards the batch could no longer be told
    // which sprites left.
    if (_batchNode) {
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int localZOrder)
{
    if (!child) return;
    // Only the first reorder since the last sort notifies the batch node; later ones find the flag
    // already set.
    if (_batchNode && !_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::sortAllChildren()
{
    if (!_reorderChildDirty) return;
    // A stable sort keeps children that compare equal in their present order.
    std::stable_sort(_children.begin(), _children.end(), Node::nodeComparisonLess);
    if (_batchNode) {
        // In a batch the drawing order covers the whole subtree, so the sort goes down into the
        // children. Those not flagged return at once.
        for (Node* child : _children) child->sortAllChildren();
    }
    _reorderChildDirty = false;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    // Without a program (given one that did not build) nothing is drawn, as for the other
    // nodes: the renderer would draw the quad with whatever program was used last.
    if (!_texture || !renderer || !getGLProgramState()) return;
    Camera* visiting = Camera::getVisitingCamera();
    Camera* defaultCamera = Camera::getDefaultCamera();
    // The stored culling result is reused only for the default camera. Any other camera, or none,
    // needs a new test on each draw, and ruling out null here lets the next branch use the
    // visiting camera.
    if (visiting != defaultCamera || !visiting) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    } else if ((flags & FLAGS_TRANSFORM_DIRTY) || visiting->isViewProjectionUpdated()) {
        // For the default camera the result changes only with the node's transform or the camera's
        // view, so the test is skipped otherwise.
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    if (!_insideBounds) return;
    // The command is a member because the renderer receives its address and uses it after this
    // call returns. The vertices stay in local space, and the transform travels with them.
    _trianglesCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc,
                           _polyInfo.triangles, transform, flags);
    renderer->addCommand(&_trianglesCommand);
}

}  // namespace engine
