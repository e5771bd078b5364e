/*
 * Keeps one mesh part ready to draw and supplies its per-draw values. The setters carry changes
 * onward: new mesh data or a new skin recomputes the box, and a new material receives the
 * attribute binding, texture and blend function already chosen. draw() refills the mesh's single
 * command, writes colour, skin palette and lights into the program state of each pass, and queues
 * the command by address. The mesh must therefore stay alive, and not be drawn again with other
 * values, until the renderer has processed that command.
 */
#include "3d/Mesh.h"

#include "3d/AmbientLight.h"
#include "3d/Bone3D.h"
#include "3d/DirectionLight.h"
#include "3d/MeshSkin.h"
#include "3d/PointLight.h"
#include "3d/SpotLight.h"
#include "image/Image.h"
#include "renderer/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/IndexBuffer.h"
#include "renderer/Material.h"
#include "renderer/MeshIndexData.h"
#include "renderer/MeshVertexData.h"
#include "renderer/Pass.h"
#include "renderer/Renderer.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexAttribBinding.h"
#include "renderer/VertexBuffer.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace engine {

namespace {
namespace mesh_draw {

constexpr const char* kPlaceholderKey = "/dummyTexture";
constexpr std::uint32_t kFlagRenderAs3D = 8;
constexpr unsigned int kGLUnsignedShort = 0x1403;

// Looks the placeholder up by key first, so the 1x1 image is built only when the cache does not
// hold it. Returns null when the image cannot be created or initialised.
Texture2D* placeholderTexture()
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* texture = cache->getTextureForKey(kPlaceholderKey)) return texture;
    auto* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    const unsigned char transparentBlack[4] = {0, 0, 0, 0};
    Texture2D* texture = nullptr;
    if (image->initWithRawData(transparentBlack, 4, 1, 1, 8, false)) {
        texture = cache->addImage(image, kPlaceholderKey);
    }
    // Drops the reference that came with new, on the success and the failure path alike.
    image->release();
    return texture;
}

// Scales 0 to 255 channels by intensity into shader range: a channel of 255 at intensity 0.5 gives
// 0.5. Intensities above 1 can push the result past 1, as nothing clamps it.
Vec3 lightColor(const BaseLight* light)
{
    const Color3B& color = light->getDisplayedColor();
    const float scale = light->getIntensity() / 255.0f;
    return Vec3(color.r * scale, color.g * scale, color.b * scale);
}

Vec3 worldPosition(const BaseLight* light)
{
    // Elements 12 to 14 hold the translation of a column-major matrix.
    const Mat4 world = light->getNodeToWorldTransform();
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

Vec3 normalized(Vec3 v)
{
    v.normalize();
    return v;
}

// A light counts only when it is enabled and shares at least one bit with the mask: flag 2 reaches
// mask 6 but not mask 5.
bool reaches(const BaseLight* light, std::uint32_t lightMask)
{
    return light->isEnabled() && (light->getLightFlag() & lightMask) != 0;
}

}  // namespace mesh_draw
}  // namespace

Mesh* Mesh::create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin)
{
    return createAutoreleased<Mesh>(name, indexData, skin);
}

bool Mesh::init(const std::string& name, MeshIndexData* indexData, MeshSkin* skin)
{
    // No material is set yet, so this call returns early; the command gets its material ID once
    // setMaterial() runs.
    bindMeshCommand();
    _name = name;
    setMeshIndexData(indexData);
    setSkin(skin);
    return true;
}

Mesh::~Mesh()
{
    safeRelease(_texture);
    safeRelease(_skin);
    safeRelease(_meshIndexData);
    safeRelease(_material);
}

void Mesh::setMeshIndexData(MeshIndexData* indexData)
{
    if (indexData == _meshIndexData) return;
    assignRetained(_meshIndexData, indexData);
    // The box comes from the mesh data, so it is recomputed here. With null data calculateAABB()
    // returns early and the previous box stays.
    calculateAABB();
    bindMeshCommand();
}

void Mesh::setSkin(MeshSkin* skin)
{
    if (skin == _skin) return;
    assignRetained(_skin, skin);
    // Recomputed because the root bone's correction depends on the skin; a null skin gives back
    // the plain box of the mesh data.
    calculateAABB();
}

void Mesh::setTexture(const std::string& path)
{
    setTexture(Director::getInstance()->getTextureCache()->addImage(path));
}

void Mesh::setTexture(Texture2D* texture)
{
    // Covers a failed load by path as well, since that overload passes its result straight here.
    if (!texture) texture = mesh_draw::placeholderTexture();
    assignRetained(_texture, texture);
    // Without a material the texture is only stored; setMaterial() hands it to the passes later.
    if (_material && _material->getTechnique()) {
        for (Pass* pass : _material->getTechnique()->getPasses()) pass->setTexture(_texture);
    }
    bindMeshCommand();
}

void Mesh::setMaterial(Material* material)
{
    assignRetained(_material, material);
    if (_material) {
        // Goes through all techniques of the material, not just the current one. A binding joins
        // this mesh's vertex layout to one pass's program, so it has to be made per pass.
        for (Technique* technique : _material->getTechniques()) {
            for (Pass* pass : technique->getPasses()) {
                pass->setVertexAttribBinding(
                    VertexAttribBinding::create(_meshIndexData, pass->getGLProgramState()));
            }
        }
    }
    // Looks redundant but is needed: setTexture() does not return early for an unchanged texture,
    // so this call pushes it into the new material's passes.
    if (_texture) setTexture(_texture);
    // Reapplies the stored blend function, which would otherwise be lost with the old material's
    // state block.
    setBlendFunc(_blend);
    bindMeshCommand();
}

void Mesh::setGLProgramState(GLProgramState* state)
{
    Material* material = Material::createWithGLStateProgram(state);
    // Must come before setMaterial(), which replaces _material and with it the access to the old
    // state block.
    if (material && _material) material->setStateBlock(_material->getStateBlock());
    setMaterial(material);
}

GLProgramState* Mesh::getGLProgramState() const
{
    if (!_material || !_material->getTechnique() || _material->getTechnique()->getPasses().empty()) {
        return nullptr;
    }
    return _material->getTechnique()->getPassByIndex(0)->getGLProgramState();
}

void Mesh::setBlendFunc(const BlendFunc& blend)
{
    // Stored even without a material, so that setMaterial() can apply it to whichever one comes
    // next.
    _blend = blend;
    if (_material) {
        _material->getStateBlock()->setBlendFunc(blend);
        bindMeshCommand();
    }
}

// Refreshes the command's material ID from the first pass's texture and program state and the two
// buffer names. Setters that change one of these call it again, or the ID would describe the old
// combination. It does nothing until material, mesh data and at least one pass exist.
void Mesh::bindMeshCommand()
{
    if (!_material || !_meshIndexData || !_material->getTechnique() ||
        _material->getTechnique()->getPasses().empty()) {
        return;
    }
    Pass* pass = _material->getTechnique()->getPassByIndex(0);
    // Name 0 stands for a pass without a texture.
    const unsigned int textureName = pass->getTexture() ? pass->getTexture()->getName() : 0;
    _meshCommand.genMaterialID(textureName, pass->getGLProgramState(),
                               _meshIndexData->getMeshVertexData()->getVertexBuffer()->getVBO(),
                               _meshIndexData->getIndexBuffer()->getVBO(),
                               BlendFunc::ALPHA_PREMULTIPLIED);
    // From the second successful call on, only the ID is refreshed, so culling or depth settings
    // changed since the first are not overwritten.
    if (_renderDefaultsSet) return;
    _material->getStateBlock()->setCullFace(true);
    _material->getStateBlock()->setDepthTest(true);
    _renderDefaultsSet = true;
}

// Runs only when the mesh data or the skin is replaced, so the box reflects the root bone's pose
// at that moment and does not follow later animation.
void Mesh::calculateAABB()
{
    if (!_meshIndexData) return;
    _aabb = _meshIndexData->getAABB();
    if (!_skin || _skin->getBones().empty()) return;
    Bone3D* root = _skin->getRootBone();
    // Read right to left: the inverse bind pose takes the box into the root bone's space, then the
    // bone's world matrix places it where the bone is now.
    _aabb.transform(root->getWorldMat() * _skin->getInvBindPose(root));
}

void Mesh::draw(Renderer* renderer, float globalZOrder, const Mat4& transform, std::uint32_t flags,
                std::uint32_t lightMask, const Vec4& color)
{
    if (!_visible || !_material || !_meshIndexData || !_material->getTechnique()) return;

    // 1. Transparent meshes are sorted by depth among the 3D commands.
    const bool transparent = _isTransparent || color.w < 1.0f;
    // Either the transparent flag or an alpha below 1 is enough. An opaque mesh drawn with alpha
    // 0.5 gets order 0 and the 3D flag added to its flags; at alpha 1 it keeps the caller's order
    // and flags.
    const float zOrder = transparent ? 0.0f : globalZOrder;
    const std::uint32_t commandFlags = transparent ? (flags | mesh_draw::kFlagRenderAs3D) : flags;

    // 2. The command and the render states.
    IndexBuffer* indexBuffer = _meshIndexData->getIndexBuffer();
    _meshCommand.init(zOrder, _material, _meshIndexData->getMeshVertexData()->getVertexBuffer()->getVBO(),
                      indexBuffer->getVBO(), _meshIndexData->getPrimitiveType(),
                      mesh_draw::kGLUnsignedShort, indexBuffer->getIndexNumber(), transform,
                      commandFlags);
    RenderState::StateBlock* block = _material->getStateBlock();
    // Set on each draw for opaque and transparent meshes alike; only blending and batching depend
    // on transparency.
    block->setDepthWrite(true);
    _meshCommand.setTransparent(transparent);
    _meshCommand.setSkipBatching(transparent);
    block->setBlend(transparent);

    // 3. Per-pass uniforms: colour, skin palette, lights. The light uniforms are set also when
    //    the scene has no light: a lit program then shows none, instead of the last values it
    //    was given, which may point into the arrays of a mesh that no longer exists.
    Scene* scene = Director::getInstance()->getRunningScene();
    for (Pass* pass : _material->getTechnique()->getPasses()) {
        GLProgramState* state = pass->getGLProgramState();
        if (!state) continue;
        // Has to precede setLightUniforms(), which may overwrite u_color with an ambient-tinted
        // value for unlit passes.
        state->setUniformVec4("u_color", color);
        if (_skin) {
            state->setUniformVec4v("u_matrixPalette", static_cast<unsigned int>(_skin->getMatrixPaletteSize()),
                                   _skin->getMatrixPalette());
        }
        // Without a running scene there are no lights to gather, so the light uniforms are left
        // untouched.
        if (scene) setLightUniforms(pass, scene, color, lightMask);
    }

    // 4. Queue it.
    renderer->addCommand(&_meshCommand);
}

// Sizes each array to the configured shader limit and fills it with neutral values. Unused slots
// keep a black colour, so they add no light, and no value survives from the previous pass or
// frame.
void Mesh::resetLightUniformValues()
{
    const Configuration* configuration = Configuration::getInstance();
    const auto directional = static_cast<std::size_t>(configuration->getMaxSupportDirLightInShader());
    const auto point = static_cast<std::size_t>(configuration->getMaxSupportPointLightInShader());
    const auto spot = static_cast<std::size_t>(configuration->getMaxSupportSpotLightInShader());
    _dirLightUniformColorValues.assign(directional, Vec3());
    _dirLightUniformDirValues.assign(directional, Vec3());
    _pointLightUniformColorValues.assign(point, Vec3());
    _pointLightUniformPositionValues.assign(point, Vec3());
    _pointLightUniformRangeInverseValues.assign(point, 0.0f);
    _spotLightUniformColorValues.assign(spot, Vec3());
    _spotLightUniformPositionValues.assign(spot, Vec3());
    _spotLightUniformDirValues.assign(spot, Vec3());
    _spotLightUniformInnerAngleCosValues.assign(spot, 1.0f);
    _spotLightUniformOuterAngleCosValues.assign(spot, 0.0f);
    _spotLightUniformRangeInverseValues.assign(spot, 0.0f);
}

void Mesh::setLightUniforms(Pass* pass, Scene* scene, const Vec4& color, std::uint32_t lightMask)
{
    GLProgramState* state = pass->getGLProgramState();
    VertexAttribBinding* binding = pass->getVertexAttribBinding();
    // A pass counts as lit when its binding supplies normals. Without them directional, point and
    // spot lights cannot be shaded, so only ambient light is applied, through the colour.
    const bool lit = binding && (binding->getVertexAttribsFlags() & (1u << GLProgram::kAttribNormal));
    if (!lit) {
        applyAmbientOnly(state, scene, color, lightMask);
        return;
    }

    // 1. Every slot switched off.
    resetLightUniformValues();

    // 2. Fill the slots in the scene's order; the first lights of a kind win.
    std::size_t directional = 0;
    std::size_t point = 0;
    std::size_t spot = 0;
    Vec3 ambient;
    for (BaseLight* light : scene->getLights()) {
        // Tested before a slot is taken, so disabled or masked-out lights do not use up the limit.
        if (!mesh_draw::reaches(light, lightMask)) continue;
        switch (light->getLightType()) {
        case LightType::DIRECTIONAL:
            // With a limit of 1 and two matching directional lights, the first fills slot 0 and
            // the second is skipped. A limit of 0 leaves the array empty and skips them all.
            if (directional < _dirLightUniformColorValues.size()) {
                auto* direction = static_cast<DirectionLight*>(light);
                _dirLightUniformColorValues[directional] = mesh_draw::lightColor(light);
                // The light's world direction is not unit length when its node is scaled, hence
                // the normalising.
                _dirLightUniformDirValues[directional] = mesh_draw::normalized(direction->getDirectionInWorld());
                ++directional;
            }
            break;
        case LightType::POINT:
            if (point < _pointLightUniformColorValues.size()) {
                auto* pointLight = static_cast<PointLight*>(light);
                _pointLightUniformColorValues[point] = mesh_draw::lightColor(light);
                _pointLightUniformPositionValues[point] = mesh_draw::worldPosition(light);
                // Stored as a reciprocal: a range of 200 becomes 0.005, while unused slots stay at
                // 0.
                _pointLightUniformRangeInverseValues[point] = 1.0f / pointLight->getRange();
                ++point;
            }
            break;
        case LightType::SPOT:
            if (spot < _spotLightUniformColorValues.size()) {
                auto* spotLight = static_cast<SpotLight*>(light);
                _spotLightUniformColorValues[spot] = mesh_draw::lightColor(light);
                _spotLightUniformPositionValues[spot] = mesh_draw::worldPosition(light);
                _spotLightUniformDirValues[spot] = mesh_draw::normalized(spotLight->getDirectionInWorld());
                _spotLightUniformInnerAngleCosValues[spot] = spotLight->getCosInnerAngle();
                _spotLightUniformOuterAngleCosValues[spot] = spotLight->getCosOuterAngle();
                _spotLightUniformRangeInverseValues[spot] = 1.0f / spotLight->getRange();
                ++spot;
            }
            break;
        case LightType::AMBIENT:
            // Ambient lights need no slots; they add up into one colour without limit or clamping.
            ambient += mesh_draw::lightColor(light);
            break;
        }
    }

    // 3. Hand the arrays to the program.
    if (!_dirLightUniformColorValues.empty()) {
        // The count is the full array size, not the number of lights found, so slots a previous
        // draw had filled are overwritten with neutral values. The arrays are members because the
        // program state may still refer to them after this call.
        const auto count = static_cast<unsigned int>(_dirLightUniformColorValues.size());
        state->setUniformVec3v("u_DirLightSourceColor", count, _dirLightUniformColorValues.data());
        state->setUniformVec3v("u_DirLightSourceDirection", count, _dirLightUniformDirValues.data());
    }
    if (!_pointLightUniformColorValues.empty()) {
        const auto count = static_cast<unsigned int>(_pointLightUniformColorValues.size());
        state->setUniformVec3v("u_PointLightSourceColor", count, _pointLightUniformColorValues.data());
        state->setUniformVec3v("u_PointLightSourcePosition", count, _pointLightUniformPositionValues.data());
        state->setUniformFloatv("u_PointLightSourceRangeInverse", count,
                                _pointLightUniformRangeInverseValues.data());
    }
    if (!_spotLightUniformColorValues.empty()) {
        const auto count = static_cast<unsigned int>(_spotLightUniformColorValues.size());
        state->setUniformVec3v("u_SpotLightSourceColor", count, _spotLightUniformColorValues.data());
        state->setUniformVec3v("u_SpotLightSourcePosition", count, _spotLightUniformPositionValues.data());
        state->setUniformVec3v("u_SpotLightSourceDirection", count, _spotLightUniformDirValues.data());
        state->setUniformFloatv("u_SpotLightSourceInnerAngleCos", count,
                                _spotLightUniformInnerAngleCosValues.data());
        state->setUniformFloatv("u_SpotLightSourceOuterAngleCos", count,
                                _spotLightUniformOuterAngleCosValues.data());
        state->setUniformFloatv("u_SpotLightSourceRangeInverse", count,
                                _spotLightUniformRangeInverseValues.data());
    }
    // Sent even when no ambient light was found; the sum is then black.
    state->setUniformVec3("u_AmbientLightSourceColor", ambient);
}

// Gives passes without normals their ambient light by tinting u_color, which draw() has already
// set to the plain colour.
void Mesh::applyAmbientOnly(GLProgramState* state, Scene* scene, const Vec4& color, std::uint32_t lightMask)
{
    Vec3 sum;
    bool any = false;
    for (BaseLight* light : scene->getLights()) {
        if (light->getLightType() != LightType::AMBIENT || !mesh_draw::reaches(light, lightMask)) continue;
        sum += mesh_draw::lightColor(light);
        any = true;
    }
    // No ambient light at all leaves the plain colour, so the mesh shows at full brightness. An
    // ambient light of intensity 0 does count and turns it black.
    if (!any) return;
    // Alpha is not scaled: colour (1, 0.8, 1, 0.5) under an ambient sum of 0.5 per channel becomes
    // (0.5, 0.4, 0.5, 0.5).
    state->setUniformVec4("u_color", Vec4(color.x * sum.x, color.y * sum.y, color.z * sum.z, color.w));
}

}  // namespace engine
