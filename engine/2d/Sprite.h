#pragma once

#include <cstdint>
#include <string>

#include "2d/PolygonInfo.h"
#include "2d/TextureProtocol.h"
#include "base/BlendFunc.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/VertexTypes.h"
#include "scene/Node.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

/// A node showing one region of a texture, or a textured polygon cut from it. It draws itself
/// with one triangles command, unless it belongs to a SpriteBatchNode: then its quad, already
/// in the batch node's space, lives in the batch node's atlas at its atlas index.
class Sprite : public Node, public TextureProtocol {
public:
    /// Index of a sprite that is in no atlas.
    static constexpr std::int64_t INDEX_NOT_INITIALIZED = -1;

    /// An empty sprite on the 2x2 white texture; autoreleased.
    static Sprite* create();
    /// A sprite showing a whole image file; null when it cannot be loaded.
    static Sprite* create(const std::string& filename);
    /// A sprite showing a region (points) of an image file; null when it cannot be loaded.
    static Sprite* create(const std::string& filename, const Rect& rect);
    /// A sprite drawing a polygon; null when its texture cannot be loaded.
    static Sprite* create(const PolygonInfo& info);
    /// A sprite showing a whole texture; null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A sprite showing a region (points) of a texture.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    /// A sprite showing a frame; null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// The 2x2 white texture drawn in place of none, kept in the director's texture cache; null
    /// without a cache.
    static Texture2D* whiteTexture();
    /// A sprite showing the cached frame of that name; null when the name is not cached.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    // ---- initialisers (all return false on failure) ------------------------------------------
    bool init() override;
    /// Whole texture; false for a null texture.
    virtual bool initWithTexture(Texture2D* texture);
    /// Region of a texture (a null texture means the 2x2 white one).
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    /// The designated initialiser.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    /// Texture and region of a frame, then the frame itself; false for a null frame.
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    /// The cached frame of that name; false when the name is not cached.
    virtual bool initWithSpriteFrameName(const std::string& name);
    /// Whole image file; false when it cannot be loaded.
    virtual bool initWithFile(const std::string& filename);
    /// Region of an image file; false when it cannot be loaded.
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    /// Texture named by the polygon's file name and a deep copy of the polygon.
    virtual bool initWithPolygon(const PolygonInfo& info);

    // ---- texture and region --------------------------------------------------------------------
    /// Shows the whole texture of an image file (zero size when it cannot be loaded).
    virtual void setTexture(const std::string& filename);
    /// Uses `texture` (null: the 2x2 white texture); a batched sprite keeps the batch texture.
    void setTexture(Texture2D* texture) override;
    /// The texture drawn.
    Texture2D* getTexture() const override { return _texture; }
    /// Shows `rect` (points), unrotated and untrimmed.
    virtual void setTextureRect(const Rect& rect);
    /// Shows `rect` (points) inside a picture of `untrimmedSize`.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    /// Stores the drawn rectangle without touching texture coordinates.
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }
    /// Region shown, in points.
    const Rect& getTextureRect() const { return _rect; }
    /// Whether the region is stored turned in the texture.
    bool isTextureRectRotated() const { return _rectRotated; }
    /// Lower-left of the drawn region inside the content box.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // ---- frames ----------------------------------------------------------------------------------
    /// Shows the cached frame of that name; nothing when it is not cached.
    virtual void setSpriteFrame(const std::string& name);
    /// Shows `frame` (retained); null is ignored.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// Same as setSpriteFrame(frame).
    virtual void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    /// Whether the sprite shows `frame` (same rect, texture and offset).
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    /// The frame set last; else a new autoreleased frame describing what is shown.
    virtual SpriteFrame* getSpriteFrame() const;
    /// Same as getSpriteFrame.
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    /// Same as getSpriteFrame.
    virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    /// Shows frame `frameIndex` of a cached animation; nothing for an unknown name or index.
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName,
                                                  std::int64_t frameIndex);

    // ---- look ------------------------------------------------------------------------------------
    /// Mirrors the sprite horizontally.
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    /// Mirrors the sprite vertically.
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    /// The polygon drawn (the quad by default).
    const PolygonInfo& getPolygonInfo() const { return _polyInfo; }
    /// Draws a deep copy of `info` instead of the quad.
    void setPolygonInfo(const PolygonInfo& info) { _polyInfo = info; }
    /// A copy of the quad.
    V3F_C4B_T2F_Quad getQuad() const { return _quad; }

    // ---- batching ----------------------------------------------------------------------------------
    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    /// Binds the sprite to a batch node, or (null) makes it draw itself again.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas) { _textureAtlas = atlas; }
    std::int64_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(std::int64_t index) { _atlasIndex = index; }
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }
    /// Marks this sprite and its sprite children for recomputation.
    virtual void setDirtyRecursively(bool value);
    /// Marks this sprite and its ancestors up to the batch node as needing a re-sort.
    virtual void setReorderChildDirtyRecursively();
    /// Recomputes the batched quad when dirty and writes it to the atlas; then the children.
    void updateTransform() override;

    // ---- node overrides ----------------------------------------------------------------------------
    std::string getDescription() const override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    /// Queues the sprite's triangles; nothing without a texture or a program state.
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    using Node::draw;

protected:
    void updateColor() override;
    /// Texture coordinates of the quad for `rect` (points), honouring rotation and flips.
    virtual void setTextureCoords(const Rect& rect);
    /// Premultiplied textures blend (1, 1-src alpha), others (src alpha, 1-src alpha).
    virtual void updateBlendFunc();
    /// Quad positions in local space from the offset position and rect size.
    void setQuadPositionsFromRect();
    /// Offset position from the frame offset and flips, then the quad placed there (or marked
    /// dirty while batched).
    void placeQuad();
    /// Marks the sprite (and once per change its children) dirty after a transform change.
    void markTransformChanged();
    void flipVertices(bool alongX);
    void mirrorPolygon(bool alongX);
    bool addChildToBatch(Node* child);

    // What a frame's move and draw read comes first: dirty flags, texture, culling result,
    // blend, the polygon's arrays and the command that carries them.
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _insideBounds = true;
    bool _shouldBeHidden = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* _texture = nullptr;
    PolygonInfo _polyInfo;
    TrianglesCommand _trianglesCommand;

    TextureAtlas* _textureAtlas = nullptr;
    std::int64_t _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr;
    Mat4 _transformToBatch;
    SpriteFrame* _spriteFrame = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    bool _opacityModifyRGB = false;
    bool _flippedX = false;
    bool _flippedY = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad _quad;
};

}  // namespace engine
