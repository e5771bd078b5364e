/*
 * Keeps a bone's list of display options and swaps the node shown for it. init builds the options
 * through DisplayFactory, and changeDisplayWithIndex turns an index into a call to
 * setCurrentDecorativeDisplay, which does the swap. The list owns the options, _currentDecoDisplay
 * only points into it, and the shown node carries one extra reference that hideRenderNode gives
 * back. Visibility belongs to the manager, so it carries over from one node to the next.
 */
#include "armature/DisplayManager.h"

#include <cmath>

#include "2d/ParticleSystemQuad.h"
#include "armature/Armature.h"
#include "armature/Bone.h"
#include "armature/ColliderDetector.h"
#include "armature/DecorativeDisplay.h"
#include "armature/DisplayFactory.h"
#include "math/MathBase.h"
#include "scene/Node.h"

namespace engine::studio {

namespace {
namespace display_manager {

/// Whether the sprite's content rectangle holds the world point, edges included. A sprite
/// squeezed to no width or no height (a scale of 0 on its bone or above) holds none.
bool isSpriteContainPoint(const Node* sprite, const Vec2& point)
{
    const Mat4 worldToNode = sprite->getWorldToNodeTransform();
    if (std::fabs(worldToNode.determinant()) <= kLengthTolerance) return false;
    Vec3 local(point.x, point.y, 0.0f);
    worldToNode.transformPoint(&local);
    const Size& size = sprite->getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(Vec2(local.x, local.y));
}

}  // namespace display_manager
}  // namespace

DisplayManager::~DisplayManager()
{
    // The shown node survives this clear through the manager's own reference, which hideRenderNode
    // then releases.
    _decoDisplayList.clear();
    hideRenderNode();
}

bool DisplayManager::init(Bone* bone)
{
    _bone = bone;
    initDisplayList(bone ? bone->getBoneData() : nullptr);
    return true;
}

void DisplayManager::initDisplayList(BoneData* boneData)
{
    // The option shown belongs to the old list: the new list's option at its index replaces it.
    const int shown = _displayIndex;
    // Must come before the list is cleared: _currentDecoDisplay is not retained, and the swap
    // still reads its detector.
    if (_currentDecoDisplay) setCurrentDecorativeDisplay(nullptr);
    // With the index back at -1, the call at the end is not mistaken for a request for the option
    // already shown.
    _displayIndex = -1;
    _decoDisplayList.clear();
    if (!boneData) return;
    for (DisplayData* data : boneData->displayDataList) {
        DecorativeDisplay* option = DecorativeDisplay::create();
        // A failed option is skipped, so the later ones move down by one index.
        if (!option) continue;
        option->setDisplayData(data);
        DisplayFactory::createDisplay(_bone, option);
        _decoDisplayList.pushBack(option);
    }
    if (shown >= 0) changeDisplayWithIndex(shown, _forceChangeDisplay);
}

void DisplayManager::hideRenderNode()
{
    if (!_displayRenderNode) return;
    Node* node = _displayRenderNode;
    // The member is cleared first, so it never points at a node that is being detached or
    // released.
    _displayRenderNode = nullptr;
    if (node->getParent()) node->removeFromParentAndCleanup(true);
    node->release();
}

void DisplayManager::changeDisplayWithIndex(int index, bool force)
{
    // Stored before the early returns, so asking again for the same index still updates the flag.
    _forceChangeDisplay = force;
    // An index past the options (from a file) shows nothing, as a negative one does.
    if (index >= static_cast<int>(_decoDisplayList.size())) index = -1;
    if (index == _displayIndex) return;
    _displayIndex = index;
    if (index < 0) {
        if (_displayRenderNode) setCurrentDecorativeDisplay(nullptr);
        return;
    }
    setCurrentDecorativeDisplay(_decoDisplayList.at(static_cast<std::size_t>(index)));
}

void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* display)
{
    // The outgoing option's detector is switched off before the new one is switched on, so two
    // options of this bone are not active together.
    if (_currentDecoDisplay && _currentDecoDisplay->getColliderDetector()) {
        _currentDecoDisplay->getColliderDetector()->setActive(false);
    }
    _currentDecoDisplay = display;
    if (display && display->getColliderDetector()) display->getColliderDetector()->setActive(true);
    Node* node = display ? display->getDisplay() : nullptr;
    if (_displayRenderNode) {
        // The bone must drop its link to a nested armature before the node is released, or it
        // would keep pointing at an armature no longer shown.
        if (dynamic_cast<Armature*>(_displayRenderNode) && _bone) _bone->setChildArmature(nullptr);
        hideRenderNode();
    }
    _displayRenderNode = node;
    if (!node) {
        // Stands for no display, the same value the field starts with.
        _displayType = CS_DISPLAY_MAX;
        return;
    }
    if (auto* armature = dynamic_cast<Armature*>(node)) {
        if (_bone) _bone->setChildArmature(armature);
        armature->setParentBone(_bone);
    } else if (auto* particles = dynamic_cast<ParticleSystemQuad*>(node)) {
        // Restarts the particle effect each time its option is shown.
        particles->resetSystem();
    }
    // The bone's shown colour and opacity, with its key frames' colour (a faded bone stays faded
    // whichever display it swaps in).
    if (_bone) _bone->updateColor();
    // Pairs with the release in hideRenderNode and keeps the node alive even if its option goes
    // first.
    node->retain();
    // A bone hidden earlier stays hidden when it swaps displays.
    node->setVisible(_visible);
    // The type comes from the option's data, not from the node's class; updateDisplay chooses its
    // cast by it.
    _displayType = display->getDisplayData() ? display->getDisplayData()->displayType : CS_DISPLAY_MAX;
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int index) const
{
    return index < 0 ? nullptr : _decoDisplayList.at(static_cast<std::size_t>(index));
}

void DisplayManager::setVisible(bool visible)
{
    if (!_displayRenderNode) return;
    // Reached only while a node is shown; otherwise the earlier visibility stays and applies to
    // the next node.
    _visible = visible;
    _displayRenderNode->setVisible(visible);
}

bool DisplayManager::containPoint(const Vec2& point) const
{
    if (!_visible || _displayIndex < 0 || !_currentDecoDisplay || !_displayRenderNode) return false;
    const DisplayData* data = _currentDecoDisplay->getDisplayData();
    if (!data || data->displayType != CS_DISPLAY_SPRITE) return false;
    const Node* sprite = _displayRenderNode;
    // A child tagged 0, if there is one, is tested in place of the skin itself.
    if (const Node* tagged = sprite->getChildByTag(0)) sprite = tagged;
    return display_manager::isSpriteContainPoint(sprite, point);
}

Rect DisplayManager::getBoundingBox() const
{
    return _displayRenderNode ? _displayRenderNode->getBoundingBox() : Rect::ZERO;
}

}  // namespace engine::studio
