/*
 * Turns a bone's display data into a node, then keeps the shown node moving with the bone.
 * createDisplay picks a builder by display type, and the builder stores its node in the option.
 * Two function-local statics carry nesting state between BuildScope and createArmatureDisplay, so
 * that a recursive build can be cut off. Each frame updateDisplay works on the node the bone
 * currently shows, then passes a combined transform to the current option's collider detector if
 * the bone moved.
 */
#include "armature/DisplayFactory.h"

#include <algorithm>
#include <vector>

#include "2d/ParticleSystemQuad.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureDataModel.h"
#include "armature/Bone.h"
#include "armature/ColliderDetector.h"
#include "armature/DecorativeDisplay.h"
#include "armature/DisplayManager.h"
#include "armature/Skin.h"
#include "armature/TransformHelper.h"
#include "base/Log.h"
#include "math/AffineTransform.h"

namespace engine::studio {

namespace {
namespace display_factory {

/// Names of the armatures being built, outermost first (guards against self-nesting).
std::vector<std::string>& armaturesBeingBuilt()
{
    static std::vector<std::string> names;
    return names;
}

/// Nested armatures built since the outermost armature started building.
int& nestedArmaturesBuilt()
{
    static int count = 0;
    return count;
}

// Cuts at the last dot only: "arm.left.png" gives "arm.left", "arm" stays "arm", and ".png" gives
// an empty name.
std::string textureNameOf(const std::string& displayName)
{
    const std::size_t dot = displayName.find_last_of('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}

}  // namespace display_factory
}  // namespace

DisplayFactory::BuildScope::BuildScope(const std::string& name)
{
    std::vector<std::string>& building = display_factory::armaturesBeingBuilt();
    // Only the outermost scope resets the total; nested scopes find the list non-empty and keep
    // adding to the same count.
    if (building.empty()) display_factory::nestedArmaturesBuilt() = 0;
    building.push_back(name);
}

DisplayFactory::BuildScope::~BuildScope()
{
    // Removes the last name, so scopes must end in the reverse order of their creation, as local
    // variables do.
    display_factory::armaturesBeingBuilt().pop_back();
}

void DisplayFactory::createDisplay(Bone* bone, DecorativeDisplay* option)
{
    if (!option || !option->getDisplayData()) return;
    // The builders and updateDisplay cast by this type without a check, so it must match the real
    // class of the data and of the node.
    switch (option->getDisplayData()->displayType) {
    case CS_DISPLAY_SPRITE: createSpriteDisplay(bone, option); break;
    case CS_DISPLAY_ARMATURE: createArmatureDisplay(bone, option); break;
    case CS_DISPLAY_PARTICLE: createParticleDisplay(bone, option); break;
    default: break;
    }
}

void DisplayFactory::createSpriteDisplay(Bone* bone, DecorativeDisplay* option)
{
    auto* data = static_cast<SpriteDisplayData*>(option->getDisplayData());
    const std::string textureName = display_factory::textureNameOf(data->displayName);
    // An empty name gives a blank skin instead of a frame lookup for ".png".
    Skin* skin = textureName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(textureName + ".png");
    option->setDisplay(skin);
    if (!skin) return;
    // The bone must be set before setSkinData below, which multiplies the placement by the bone's
    // transform.
    skin->setBone(bone);
    initSpriteDisplay(bone, option, data->displayName, skin);
    Armature* armature = bone ? bone->getArmature() : nullptr;
    if (armature) {
        const ArmatureData* armatureData = armature->getArmatureData();
        // Data from kArmatureVersionCombined on carries a placement for each display; older data
        // places the skin by the bone's own data.
        if (armatureData && armatureData->dataVersion >= kArmatureVersionCombined) skin->setSkinData(data->skinData);
        else skin->setSkinData(*bone->getBoneData());
    }
}

void DisplayFactory::initSpriteDisplay(Bone* bone, DecorativeDisplay* option, const std::string& displayName, Skin* skin)
{
    const std::string textureName = display_factory::textureNameOf(displayName);
    TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(textureName);
    // Without texture data the skin keeps its default anchor and the option gets no detector.
    if (!texture) return;
    skin->setAnchorPoint(Vec2(texture->pivotX, texture->pivotY));
    if (texture->contourDataList.empty()) return;
    ColliderDetector* detector = ColliderDetector::create(bone);
    if (!detector) return;
    detector->addContourDataList(texture->contourDataList);
    option->setColliderDetector(detector);
}

void DisplayFactory::createArmatureDisplay(Bone* bone, DecorativeDisplay* option)
{
    const std::string& name = option->getDisplayData()->displayName;
    std::vector<std::string>& building = display_factory::armaturesBeingBuilt();
    // The list includes the outermost armature, so nesting stops once it holds 9 names: one outer
    // and 8 nested. The total bounds width as well: 10 nested displays per armature would reach 10
    // + 100 + 1000 = 1110 in three levels, past the limit of 1024. The name search stops cycles
    // such as A holding B holding A.
    if (building.size() > static_cast<std::size_t>(kMaxNestedArmatures) ||
        display_factory::nestedArmaturesBuilt() >= kMaxNestedArmatureCount ||
        std::find(building.begin(), building.end(), name) != building.end()) {
        log("Armature display '%s' nests itself or too deeply; it is left empty", name.c_str());
        return;
    }
    // Counted before the create call, so any display built inside that call already sees the
    // higher total.
    ++display_factory::nestedArmaturesBuilt();
    option->setDisplay(Armature::create(name, bone));
}

void DisplayFactory::createParticleDisplay(Bone* bone, DecorativeDisplay* option)
{
    ParticleSystemQuad* system = ParticleSystemQuad::create(option->getDisplayData()->displayName);
    if (!system) return;
    system->removeFromParentAndCleanup(true);
    // The parent is set directly, without addChild, because a shown node is not one of the
    // armature's children.
    if (bone && bone->getArmature()) system->setParent(bone->getArmature());
    option->setDisplay(system);
}

void DisplayFactory::updateDisplay(Bone* bone, float dt, bool dirty)
{
    Node* display = bone->getDisplayRenderNode();
    if (!display) return;
    switch (bone->getDisplayRenderNodeType()) {
    case CS_DISPLAY_SPRITE:
        // A sprite depends only on the bone's transform, so an unmoved bone needs no work.
        // Particles and nested armatures run on their own time and advance on every call.
        if (!dirty) return;
        static_cast<Skin*>(display)->updateArmatureTransform();
        break;
    case CS_DISPLAY_PARTICLE:
        updateParticleDisplay(bone, static_cast<ParticleSystemQuad*>(display), dt);
        break;
    case CS_DISPLAY_ARMATURE: {
        auto* armature = static_cast<Armature*>(display);
        armature->sortAllChildren();
        armature->update(dt);
        break;
    }
    default: {
        const Mat4 transform = bone->getNodeToArmatureTransform();
        display->setAdditionalTransform(&transform);
        break;
    }
    }
    DecorativeDisplay* option = bone->getDisplayManager()->getCurrentDecorativeDisplay();
    if (!dirty || !option || !option->getColliderDetector()) return;
    // The display's transform, its translation moved to where its anchor lands.
    Mat4 displayTransform = display->getNodeToParentTransform();
    // With an anchor of (10, 5) and an unrotated, unscaled display at (100, 40), the translation
    // becomes (110, 45). Elements 12 and 13 of the matrix hold the x and y translation.
    const Vec2 anchor = PointApplyTransform(display->getAnchorPointInPoints(), displayTransform);
    displayTransform.m[12] = anchor.x;
    displayTransform.m[13] = anchor.y;
    Armature* armature = bone->getArmature();
    const Mat4 armatureTransform = armature ? armature->getNodeToParentTransform() : Mat4::IDENTITY;
    option->getColliderDetector()->updateTransform(TransformConcat(armatureTransform, displayTransform));
}

void DisplayFactory::updateParticleDisplay(Bone* bone, ParticleSystemQuad* system, float dt)
{
    // Splits the bone's matrix into separate values; only position and scale are passed on to the
    // particle system.
    BaseData values;
    TransformHelper::matrixToNode(bone->getNodeToArmatureTransform(), values);
    system->setPosition(values.x, values.y);
    system->setScaleX(values.scaleX);
    system->setScaleY(values.scaleY);
    system->update(dt);
}

}  // namespace engine::studio
