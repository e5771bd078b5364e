#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "2d/TextureProtocol.h"
#include "base/BlendFunc.h"
#include "renderer/BatchCommand.h"
#include "scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

/// Draws many sprites of one texture with one command. Its sprite descendants do not draw
/// themselves: each keeps its quad, already in this node's space, in the batch's atlas at an
/// index that follows the drawing order (children with negative z before their parent).
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    /// Quads reserved when no capacity is given.
    static constexpr std::int64_t DEFAULT_CAPACITY = 29;

    /// A batch node on `texture` with room for `capacity` quads (0: the default); autoreleased.
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              std::int64_t capacity = DEFAULT_CAPACITY);
    /// A batch node on an image file; null when the file cannot be loaded.
    static SpriteBatchNode* create(const std::string& filename,
                                   std::int64_t capacity = DEFAULT_CAPACITY);

    SpriteBatchNode();
    ~SpriteBatchNode() override;

    /// Creates the atlas and blend function; false when the atlas cannot be made.
    bool initWithTexture(Texture2D* texture, std::int64_t capacity = DEFAULT_CAPACITY);
    /// Loads the file through the texture cache; false when it cannot be loaded.
    bool initWithFile(const std::string& filename, std::int64_t capacity = DEFAULT_CAPACITY);
    /// An empty texture and the default capacity.
    bool init() override;

    /// The atlas holding the quads (sprites bind to it).
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    /// The atlas texture.
    Texture2D* getTexture() const override;
    /// Gives the atlas a new texture and updates the blend function.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    /// Batched sprites in atlas order (not retained).
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    /// Binds `sprite` and its children and appends their quads at the end of the atlas.
    void appendChild(Sprite* sprite);
    /// Removes the quads of `sprite` and its children and unbinds them.
    void removeSpriteFromAtlas(Sprite* sprite);
    /// Places a copy of the sprite's quad at `index` without adding it to the scene graph.
    void insertQuadFromSprite(Sprite* sprite, std::int64_t index);
    /// Sets the re-sort flag (batched sprites call it when their own children change order).
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

    std::string getDescription() const override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    using Node::draw;

private:
    void updateBlendFunc();
    void growAtlas();
    bool acceptsChild(Node* child) const;
    void updateAtlasIndex(Sprite* sprite, std::int64_t& index);
    void takeNextIndex(Sprite* sprite, std::int64_t& index);
    void swap(std::int64_t oldIndex, std::int64_t newIndex);

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants;
};

}  // namespace engine
