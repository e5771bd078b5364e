/*
 * Keeps sprites, both direct children and sprites nested under them, in one atlas so that a single
 * batch command draws them all. Adding a child checks it, links it into the node tree and appends
 * its quad and those of its sprite children, so that entry i of _descendants, quad i of the atlas
 * and the sprite's own atlas index agree. Appending ignores z order and only raises the re-sort
 * flag; visit later sorts the tree, swaps quads into drawing order and calls draw. Sorting and
 * removal move quad, entry and index together.
 */
#include "2d/SpriteBatchNode.h"

#include <algorithm>
#include <new>

#include "base/Ref.h"

#include "2d/Sprite.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexTypes.h"
#include "scene/Director.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, std::int64_t capacity)
{
    return createWithInitializer<SpriteBatchNode>([&](SpriteBatchNode* n) { return n->initWithTexture(texture, capacity); });
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, std::int64_t capacity)
{
    return createWithInitializer<SpriteBatchNode>([&](SpriteBatchNode* n) { return n->initWithFile(filename, capacity); });
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode()
{
    // Sprites may outlive their batch node: make them draw themselves again.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
    safeRelease(_textureAtlas);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, std::int64_t capacity)
{
    if (!Node::init()) return false;
    _blendFunc = texture && !texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                              : BlendFunc::ALPHA_PREMULTIPLIED;
    // Zero and negative capacities both select the default; init relies on this by passing 0.
    if (capacity <= 0) capacity = DEFAULT_CAPACITY;
    auto* atlas = new (std::nothrow) TextureAtlas();
    // The new atlas exists before the old one is released, so a failed allocation in a repeated
    // init leaves the node with the atlas it had.
    if (!atlas) return false;
    safeRelease(_textureAtlas);
    _textureAtlas = atlas;
    _textureAtlas->initWithTexture(texture, capacity);
    updateBlendFunc();
    _children.reserve(std::size_t(capacity));
    _descendants.reserve(std::size_t(capacity));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColor));
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& filename, std::int64_t capacity)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) {
        log("SpriteBatchNode: cannot load '%s'", filename.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::init()
{
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return false;
    texture->autorelease();
    return initWithTexture(texture, 0);
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (_textureAtlas) _textureAtlas->setTexture(texture);
    // The blend function follows the new texture's alpha, so one set earlier through setBlendFunc
    // is replaced and has to be set again after this call.
    updateBlendFunc();
}

// Sets blend function and colour handling as a pair: with premultiplied alpha the colour channels
// already contain the opacity, so a change of opacity has to scale them too. A missing texture
// counts as not premultiplied.
void SpriteBatchNode::updateBlendFunc()
{
    Texture2D* texture = getTexture();
    if (!texture || !texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
}

// ---- children ------------------------------------------------------------------------------------

bool SpriteBatchNode::acceptsChild(Node* child) const
{
    // A null child is rejected here too, because dynamic_cast turns null into null.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode: only sprites can be children of a batch node");
        return false;
    }
    if (child->getParent()) {
        log("SpriteBatchNode: the sprite already has a parent");
        return false;
    }
    if (sprite->getTexture() && getTexture() && sprite->getTexture()->getName() != getTexture()->getName()) {
        log("SpriteBatchNode: the sprite's texture differs from the batch texture; it is drawn "
            "with the batch texture");
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag)
{
    if (!acceptsChild(child)) return;
    Node::addChild(child, localZOrder, tag);
    // The static_cast holds because acceptsChild has already tested the type.
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!acceptsChild(child)) return;
    Node::addChild(child, localZOrder, name);
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::growAtlas()
{
    const std::int64_t capacity = _textureAtlas->getCapacity();
    // Grows by about a third: 29 becomes (29 + 1) * 4 / 3 = 40. Adding one before the integer
    // division lets even capacity 0 grow, to 1.
    const std::int64_t grown = (capacity + 1) * 4 / 3;
    if (!_textureAtlas->resizeCapacity(grown)) {
        log("SpriteBatchNode: cannot grow the atlas to %lld quads", static_cast<long long>(grown));
    }
}

// Works depth first, a parent before its children, so the order here can differ from the drawing
// order until sortAllChildren has run.
void SpriteBatchNode::appendChild(Sprite* sprite)
{
    if (!sprite || !_textureAtlas) return;
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity()) growAtlas();
    if (_textureAtlas->getTotalQuads() >= _textureAtlas->getCapacity()) return;
    _descendants.push_back(sprite);
    const auto index = std::int64_t(_descendants.size()) - 1;
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(sprite->getQuad(), index);
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) appendChild(childSprite);
    }
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    if (!sprite || !_textureAtlas) return;
    // The index is read before the sprite is unbound, and the range test leaves the atlas alone
    // when it points at no quad.
    const std::int64_t index = sprite->getAtlasIndex();
    if (index >= 0 && index < _textureAtlas->getTotalQuads()) _textureAtlas->removeQuadAtIndex(index);
    sprite->setBatchNode(nullptr);
    const auto found = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (found != _descendants.end()) {
        // With A, B, C and D at 0 to 3, removing B moves C to 1 and D to 2, which closes the gap
        // it left.
        for (auto later = found + 1; later != _descendants.end(); ++later) {
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        }
        _descendants.erase(found);
    }
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    if (auto* sprite = dynamic_cast<Sprite*>(child)) {
        // Must precede the base call, which can drop the last reference to the sprite.
        if (sprite->getParent() == this) removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Unbinding comes first, while the raw pointers in _descendants still lead to living sprites.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas) _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->getLocalZOrder() == localZOrder) return;
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, std::int64_t index)
{
    if (!sprite || !_textureAtlas || index < 0) return;
    // Grows until the index fits and one slot is free: from capacity 29, index 50 needs two
    // rounds, 29 to 40 to 54. The check inside ends the loop when a resize fails.
    while (index >= _textureAtlas->getCapacity() ||
           _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
        const std::int64_t before = _textureAtlas->getCapacity();
        growAtlas();
        if (_textureAtlas->getCapacity() <= before) return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(sprite->getQuad(), index);
    sprite->setDirty(true);
    // Needed at once, because the sprite does not enter _children and draw updates only those.
    sprite->updateTransform();
}

// ---- ordering ------------------------------------------------------------------------------------

void SpriteBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty) return;
    std::stable_sort(_children.begin(), _children.end(), Node::nodeComparisonLess);
    if (!_children.empty()) {
        // Deeper levels are sorted before indices are handed out, because updateAtlasIndex expects
        // children with negative z at the front of each list.
        for (Node* child : _children) child->sortAllChildren();
        std::int64_t index = 0;
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) updateAtlasIndex(sprite, index);
        }
    }
    _reorderChildDirty = false;
}

void SpriteBatchNode::takeNextIndex(Sprite* sprite, std::int64_t& index)
{
    const std::int64_t old = sprite->getAtlasIndex();
    sprite->setAtlasIndex(index);
    // A sprite at 4 that is due at 1 trades places with the one at 1, which moves to 4. Slots
    // below index are already final and are not touched again.
    if (old != index) swap(old, index);
    ++index;
}

// Numbers a subtree in drawing order. For a parent whose children have z -1, 0 and 2, starting at
// 5, the first child gets 5, the parent 6 and the others 7 and 8.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, std::int64_t& index)
{
    const auto& children = sprite->getChildren();
    if (children.empty()) {
        takeNextIndex(sprite, index);
        return;
    }
    bool placed = false;
    if (children.front()->getLocalZOrder() >= 0) {
        takeNextIndex(sprite, index);
        placed = true;
    }
    for (Node* child : children) {
        if (!placed && child->getLocalZOrder() >= 0) {
            takeNextIndex(sprite, index);
            placed = true;
        }
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) updateAtlasIndex(childSprite, index);
    }
    // Every child has negative z, so the parent is drawn last.
    if (!placed) takeNextIndex(sprite, index);
}

void SpriteBatchNode::swap(std::int64_t oldIndex, std::int64_t newIndex)
{
    const auto count = std::int64_t(_descendants.size());
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count) return;
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    // Only the displaced sprite needs a new index here; takeNextIndex has already set the other
    // one. This must run before the entries are exchanged, while newIndex still finds the
    // displaced sprite.
    _descendants[std::size_t(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(_descendants[std::size_t(oldIndex)], _descendants[std::size_t(newIndex)]);
}

// ---- drawing -------------------------------------------------------------------------------------

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    if (!_visible) return;
    sortAllChildren();
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera()) return;
    Director* director = Director::getInstance();
    director->pushModelView(_modelViewTransform);
    // The children are not visited one by one; their quads reach the renderer through this call.
    draw(renderer, _modelViewTransform, flags);
    director->popModelView();
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    if (!renderer || !_textureAtlas || _textureAtlas->getTotalQuads() == 0) return;
    for (Node* child : _children) child->updateTransform();
    // The command is a member because the renderer is given its address, and a local would be gone
    // once draw returns.
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

std::string SpriteBatchNode::getDescription() const
{
    return StringUtils::format("<SpriteBatchNode | tag = %d>", _tag);
}

}  // namespace engine
