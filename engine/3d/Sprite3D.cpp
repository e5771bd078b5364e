/*
 * Loads a 3D model into a scene node, then poses, lights and draws it. Loading either reuses
 * cached node and material records or reads the file, and both routes go through buildNodes, which
 * turns the records into meshes of this sprite, child sprites or bone attachments. Vertex data
 * must be in _meshVertexDatas before that, because parts are looked up there by id. Drawing culls
 * against the camera, updates the bones, swaps lit and unlit materials when the lighting changes,
 * and then draws the meshes. The world box is computed on demand and cached.
 */
#include "3d/Sprite3D.h"

#include "3d/AttachNode.h"
#include "3d/BaseLight.h"
#include "3d/Bundle3D.h"
#include "3d/Mesh.h"
#include "3d/MeshBuffers.h"
#include "3d/MeshSkin.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3DCache.h"
#include "3d/Sprite3DMaterial.h"
#include "base/Log.h"
#include "renderer/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Material.h"
#include "renderer/MeshIndexData.h"
#include "renderer/MeshVertexData.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"

namespace engine {

namespace {
namespace sprite3d {

constexpr std::uint32_t kFlagRenderAs3D = 8;
constexpr unsigned int kGLLinear = 0x2601;

// The node takes position, rotation and per-axis scale separately, so the matrix is split first;
// any shear in it is not carried over.
void applyDecomposedTransform(Node* node, const Mat4& transform)
{
    Vec3 scale;
    Quaternion rotation;
    Vec3 translation;
    transform.decompose(&scale, &rotation, &translation);
    node->setPosition3D(translation);
    node->setRotationQuat(rotation);
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
    node->setScaleZ(scale.z);
}

// The texture of a part: its material's first diffuse texture, or the first material's when
// the part names none. Returns the material used (null when none).
const MaterialData* materialOf(const ModelData& part, const MaterialDatas& materials)
{
    if (part.materialId.empty()) return materials.materials.empty() ? nullptr : &materials.materials.front();
    return materials.getMaterialData(part.materialId);
}

void applyMaterialTexture(Mesh* mesh, const ModelData& part, const MaterialDatas& materials,
                          bool setParameters)
{
    const MaterialData* material = materialOf(part, materials);
    if (!material) return;
    const MaterialTextureData* diffuse = material->getTextureData(TextureUsage::Diffuse);
    if (!diffuse) return;
    mesh->setTexture(diffuse->filename);
    // A part that names no material still gets the fallback texture, but the texture's sampling
    // parameters and the mesh's transparency stay untouched.
    if (!setParameters || part.materialId.empty() || !mesh->getTexture()) return;
    Texture2D::TexParams parameters{kGLLinear, kGLLinear, diffuse->wrapS, diffuse->wrapT};
    // Both wrap modes must be nonzero. With wrapS set and wrapT 0, the linear filters are not
    // applied either.
    if (parameters.wrapS && parameters.wrapT) mesh->getTexture()->setTexParameters(parameters);
    mesh->setTransparent(material->getTextureData(TextureUsage::Transparency) != nullptr);
}

bool hasBlendAttributes(const MeshVertexData* data)
{
    // Skinning needs the bone indices and their weights together; with only one of them the data
    // counts as unskinned.
    return data->hasVertexAttrib(GLProgram::kAttribBlendIndex) &&
           data->hasVertexAttrib(GLProgram::kAttribBlendWeight);
}

// Lighting needs normals, so data without them gets an unlit type even when useLight is true. With
// normals but no texture coordinates, useLight gives DIFFUSE_NOTEX.
Sprite3DMaterial::MaterialType materialTypeFor(const MeshVertexData* data, bool useLight)
{
    const bool normals = data->hasVertexAttrib(GLProgram::kAttribNormal);
    const bool texCoords = data->hasVertexAttrib(GLProgram::kAttribTexCoord);
    if (useLight && normals) {
        return texCoords ? Sprite3DMaterial::MaterialType::DIFFUSE : Sprite3DMaterial::MaterialType::DIFFUSE_NOTEX;
    }
    return texCoords ? Sprite3DMaterial::MaterialType::UNLIT : Sprite3DMaterial::MaterialType::UNLIT_NOTEX;
}

}  // namespace sprite3d
}  // namespace

Sprite3D* Sprite3D::create() { return createAutoreleased<Sprite3D>(); }

Sprite3D* Sprite3D::create(const std::string& modelPath)
{
    auto* sprite = new (std::nothrow) Sprite3D();
    if (!sprite) return nullptr;
    if (!sprite->Node::init() || !sprite->initWithFile(modelPath)) {
        log("Sprite3D: cannot load the model \"%s\"", modelPath.c_str());
        // The sprite is not in the autorelease pool yet, so a failed load can delete it directly.
        delete sprite;
        return nullptr;
    }
    // A load from the cache returns from initWithFile before the content size is set, so it is set
    // here for both routes.
    const Rect box = sprite->getBoundingBox();
    sprite->setContentSize(box.size);
    sprite->autorelease();
    return sprite;
}

Sprite3D::~Sprite3D()
{
    removeAllAttachNode();
    releaseModel();
}

// Gives up this sprite's references only: vertex data shared with the cache or with other sprites
// lives on. It runs before a load and again after a failed one.
void Sprite3D::releaseModel()
{
    for (Mesh* mesh : _meshes) mesh->release();
    _meshes.clear();
    for (MeshVertexData* data : _meshVertexDatas) data->release();
    _meshVertexDatas.clear();
    safeRelease(_skeleton);
    _aabbDirty = true;  // the box was the dropped model's
    // A model comes with unlit materials (from the file or the cache): the next draw picks
    // the lit ones again when lights reach the sprite.
    _shaderUsingLight = false;
    // A program set for the previous model does not carry over, so the lights decide again.
    _programChosen = false;
}

bool Sprite3D::initWithFile(const std::string& path)
{
    // 1. Drop the current model.
    releaseModel();
    removeAllAttachNode();

    // 2. A model read before is built from the cache.
    if (loadFromCache(path)) return true;

    // 3.-4. Read and build.
    auto entry = std::make_unique<Sprite3DData>();
    // The raw mesh data is needed only until the vertex data is built. Node and material records
    // go into the entry instead, because every later sprite of this path is built from them.
    MeshDatas meshes;
    if (!loadFromFile(path, entry->nodeDatas, meshes, entry->materialDatas) ||
        !initFrom(entry->nodeDatas, meshes, entry->materialDatas)) {
        releaseModel();
        removeAllAttachNode();
        return false;
    }

    // 5. Keep what was built for the next sprite of this path.
    for (MeshVertexData* data : _meshVertexDatas) {
        // This is the entry's own reference, released by its destructor, so the data outlives this
        // sprite.
        data->retain();
        entry->meshVertexDatas.push_back(data);
    }
    for (Mesh* mesh : _meshes) {
        GLProgramState* state = mesh->getGLProgramState();
        if (state) state->retain();
        // A null state is stored too, which keeps index i here in line with mesh i when the cache
        // is read.
        entry->glProgramStates.push_back(state);
    }
    // Only a model that passed the skin checks gets this far, so loadFromCache does not repeat
    // them. The key is the path as given, not the resolved one, so two spellings of one file make
    // two entries.
    Sprite3DCache::getInstance()->addSprite3DData(path, std::move(entry));

    // 7. Content size.
    setContentSize(getBoundingBox().size);
    return true;
}

bool Sprite3D::loadFromFile(const std::string& path, NodeDatas& nodes, MeshDatas& meshes,
                            MaterialDatas& materials)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) return false;
    const std::string extension = files->getFileExtension(path);
    if (extension == ".obj") return Bundle3D::loadObj(meshes, materials, nodes, fullPath);
    if (extension != ".c3b" && extension != ".c3t") return false;
    Bundle3D* bundle = Bundle3D::create();
    // The chain stops at the first step that fails, and the bundle is destroyed either way.
    const bool loaded = bundle->load(fullPath) && bundle->loadMeshDatas(meshes) &&
                        bundle->loadMaterials(materials) && bundle->loadNodes(nodes);
    Bundle3D::destroy(bundle);
    return loaded;
}

bool Sprite3D::loadFromCache(const std::string& path)
{
    Sprite3DData* entry = Sprite3DCache::getInstance()->getSpriteData(path);
    // An entry without vertex data counts as a miss, and the file is read again.
    if (!entry || entry->meshVertexDatas.empty()) return false;
    for (MeshVertexData* data : entry->meshVertexDatas) {
        data->retain();
        // This list has to be filled before buildNodes, whose parts find their index data through
        // it.
        _meshVertexDatas.push_back(data);
    }
    buildNodes(entry->nodeDatas, entry->materialDatas);
    // The same records produce the meshes in the same order, so state i belongs to mesh i. Each
    // mesh gets a clone, leaving the cached state object to the cache.
    for (std::size_t i = 0; i < _meshes.size() && i < entry->glProgramStates.size(); ++i) {
        if (entry->glProgramStates[i]) _meshes[i]->setGLProgramState(entry->glProgramStates[i]->clone());
    }
    return true;
}

// The order matters: vertex data first, then the nodes that refer to it, then the materials, which
// are chosen from the vertex attributes of the finished meshes.
bool Sprite3D::initFrom(const NodeDatas& nodes, const MeshDatas& meshes, const MaterialDatas& materials)
{
    for (const auto& meshData : meshes.meshDatas) {
        if (!meshData) continue;
        if (MeshVertexData* data = createMeshVertexData(*meshData)) {
            data->retain();
            _meshVertexDatas.push_back(data);
        }
    }
    // Building only ever raises this flag, so it is cleared beforehand.
    _skinRefused = false;
    buildNodes(nodes, materials);
    // A skin naming a bone the skeleton lacks, or holding more bones than this GPU's skinning
    // program, refuses the model.
    if (_skinRefused || !skinsFitTheGPU()) return false;
    genMaterial(false);
    return true;
}

void Sprite3D::buildNodes(const NodeDatas& nodes, const MaterialDatas& materials)
{
    // The skeleton comes first because createNode binds skins to it and the attachments below look
    // up their bones in it.
    assignRetained(_skeleton, Skeleton3D::create(nodes.skeleton));
    // With one top-level node, its parts become meshes of this sprite. With two or more, parts
    // without bones become child sprites, while skinned parts still join this sprite.
    const bool singleSprite = nodes.nodes.size() == 1;
    for (const auto& node : nodes.nodes) {
        if (node) createNode(*node, this, materials, singleSprite);
    }
    for (const auto& node : nodes.skeleton) {
        if (node) createAttachSprite3DNode(*node, materials);
    }
}

// With a limit of 60 joints, a skin of 60 bones passes and one of 61 refuses the model. Checking
// this sprite's own meshes is enough, since createSprite3DNode gives its sprites no skin.
bool Sprite3D::skinsFitTheGPU() const
{
    const int joints = Configuration::getInstance()->getMaxSupportSkinningJoints();
    for (const Mesh* mesh : _meshes) {
        if (mesh->getSkin() && static_cast<int>(mesh->getSkin()->getBones().size()) > joints) {
            log("Sprite3D: a skin of %zu bones exceeds the %d this GPU's skinning holds",
                mesh->getSkin()->getBones().size(), joints);
            return false;
        }
    }
    return true;
}

void Sprite3D::createNode(const NodeData& nodeData, Node* root, const MaterialDatas& materials, bool singleSprite)
{
    Node* node = nullptr;
    for (const auto& partPointer : nodeData.modelParts) {
        if (!partPointer) continue;
        const ModelData& part = *partPointer;
        // 1. A plain part of a model with several nodes becomes a child sprite.
        if (part.bones.empty() && !singleSprite) {
            node = createSprite3DNode(nodeData, part, materials);
            if (root && node) root->addChild(node);
            continue;
        }
        // 2. Otherwise it becomes a mesh of this sprite.
        if (root && singleSprite) root->setName(nodeData.id);
        MeshIndexData* indexData = getMeshIndexData(part.meshPartId);
        // A part id found in none of the vertex data yields no mesh, and the part is skipped.
        Mesh* mesh = indexData ? Mesh::create(nodeData.id, indexData, nullptr) : nullptr;
        if (!mesh) continue;
        mesh->retain();
        _meshes.push_back(mesh);
        if (_skeleton && !part.bones.empty()) {
            MeshSkin* skin = MeshSkin::create(_skeleton, part.bones, part.inverseBindPoses);
            if (!skin) {
                // Drawn with such a skin, vertices would follow the wrong bones: refused.
                log("Sprite3D: the skin of \"%s\" names a bone the skeleton lacks", nodeData.id.c_str());
                // Undoes the push and the retain above. The loop goes on, and initFrom rejects the
                // whole model once building ends.
                _meshes.pop_back();
                mesh->release();
                _skinRefused = true;
                continue;
            }
            mesh->setSkin(skin);
        }
        // The box merges visible meshes only, so showing or hiding one makes the cached box stale.
        mesh->setVisibleChangedCallback([this] { onAABBDirty(); });
        // 3. Texture.
        sprite3d::applyMaterialTexture(mesh, part, materials, true);
        // 4. The node's transform goes to this sprite.
        sprite3d::applyDecomposedTransform(this, nodeData.transform);
    }
    // A record without parts becomes a plain node, so that its name, its transform and the
    // children below it keep their place in the tree.
    if (nodeData.modelParts.empty()) {
        node = Node::create();
        if (node) {
            node->setName(nodeData.id);
            sprite3d::applyDecomposedTransform(node, nodeData.transform);
            if (root) root->addChild(node);
        }
    }
    for (const auto& child : nodeData.children) {
        // The flag is decided anew for each group of siblings: an only child's plain parts join
        // this sprite's meshes, while those of two siblings become child sprites.
        if (child) createNode(*child, node, materials, nodeData.children.size() == 1);
    }
}

Sprite3D* Sprite3D::createSprite3DNode(const NodeData& nodeData, const ModelData& part,
                                       const MaterialDatas& materials)
{
    MeshIndexData* indexData = getMeshIndexData(part.meshPartId);
    if (!indexData) return nullptr;
    auto* sprite = new (std::nothrow) Sprite3D();
    if (!sprite) return nullptr;
    // Autoreleased at once, so the early return below needs no cleanup.
    sprite->autorelease();
    sprite->setName(nodeData.id);
    Mesh* mesh = Mesh::create(nodeData.id, indexData, nullptr);
    if (!mesh) return nullptr;
    sprite3d::applyMaterialTexture(mesh, part, materials, !part.materialId.empty());
    sprite3d::applyDecomposedTransform(sprite, nodeData.transform);
    MeshVertexData* vertexData = indexData->getMeshVertexData();
    // The new sprite shares the buffers and holds its own reference, which its releaseModel gives
    // back.
    vertexData->retain();
    sprite->_meshVertexDatas.push_back(vertexData);
    mesh->retain();
    sprite->_meshes.push_back(mesh);
    // Both lists must be filled by now: materials are chosen per vertex data and then assigned per
    // mesh.
    sprite->genMaterial(false);
    return sprite;
}

void Sprite3D::createAttachSprite3DNode(const NodeData& nodeData, const MaterialDatas& materials)
{
    for (const auto& part : nodeData.modelParts) {
        if (!part) continue;
        // The record's id serves as the bone name. Several parts on one bone share a single
        // attachment node, and bones without parts get none here.
        AttachNode* attachment = getAttachNode(nodeData.id);
        if (!attachment) continue;
        if (Sprite3D* sprite = createSprite3DNode(nodeData, *part, materials)) attachment->addChild(sprite);
    }
    for (const auto& child : nodeData.children) {
        if (child) createAttachSprite3DNode(*child, materials);
    }
}

MeshIndexData* Sprite3D::getMeshIndexData(const std::string& id) const
{
    for (MeshVertexData* data : _meshVertexDatas) {
        if (MeshIndexData* part = data->getMeshIndexData(id)) return part;
    }
    return nullptr;
}

AttachNode* Sprite3D::getAttachNode(const std::string& boneName)
{
    auto found = _attachments.find(boneName);
    if (found != _attachments.end()) return found->second;
    Bone3D* bone = _skeleton ? _skeleton->getBoneByName(boneName) : nullptr;
    if (!bone) return nullptr;
    AttachNode* attachment = AttachNode::create(bone);
    if (!attachment) return nullptr;
    addChild(attachment);
    // The map holds a bare pointer, as the child list owns the node. Each way of removing the
    // child must therefore drop the entry too.
    _attachments[boneName] = attachment;
    return attachment;
}

void Sprite3D::removeAllAttachNode()
{
    // The base version is called on purpose: this class's removeChild erases from _attachments,
    // which would invalidate the iterator of this loop.
    for (auto& entry : _attachments) Node::removeChild(entry.second, true);
    _attachments.clear();
}

void Sprite3D::removeChild(Node* child, bool cleanup)
{
    for (auto entry = _attachments.begin(); entry != _attachments.end(); ++entry) {
        if (entry->second == child) {
            // Forgotten before the removal, which may destroy the node. The loop stops here
            // because erasing invalidates the iterator.
            _attachments.erase(entry);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void Sprite3D::removeAllChildrenWithCleanup(bool cleanup)
{
    _attachments.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite3D::genMaterial(bool useLight)
{
    // Remembered so that draw rebuilds the materials only when the lighting changes.
    _shaderUsingLight = useLight;
    // Meshes that share vertex data have the same attributes, so the choice is made once per
    // vertex data.
    std::unordered_map<const MeshVertexData*, Sprite3DMaterial*> chosen;
    for (MeshVertexData* data : _meshVertexDatas) {
        chosen[data] = Sprite3DMaterial::getBuiltInMaterial(sprite3d::materialTypeFor(data, useLight),
                                                            sprite3d::hasBlendAttributes(data));
    }
    for (Mesh* mesh : _meshes) {
        Sprite3DMaterial* material = chosen[mesh->getMeshIndexData()->getMeshVertexData()];
        if (!material) continue;
        if (mesh->getMaterial()) material->setStateBlock(mesh->getMaterial()->getStateBlock());
        // A material that already has another reference is cloned, so that meshes do not end up
        // sharing one object.
        mesh->setMaterial(material->getReferenceCount() == 1 ? material : material->clone());
    }
}

const AABB& Sprite3D::getAABB() const
{
    const Mat4 world = getNodeToWorldTransform();
    // Recomputed after the node's world transform changes or the box is marked dirty. Without
    // meshes nothing is recorded and the box stays empty.
    if (world != _nodeToWorldTransform || _aabbDirty) {
        _aabb.reset();
        if (!_meshes.empty()) {
            for (const Mesh* mesh : _meshes) {
                if (mesh->isVisible()) _aabb.merge(mesh->getAABB());
            }
            // The mesh boxes are merged in model space and moved to world space once, as a whole.
            _aabb.transform(world);
            _nodeToWorldTransform = world;
            _aabbDirty = false;
        }
    }
    return _aabb;
}

Rect Sprite3D::getBoundingBox() const
{
    const AABB& box = getAABB();
    // Depth is dropped: a box from (1, 2, 0) to (4, 6, 5) gives a rectangle at (1, 2), 3 wide and
    // 4 high.
    return Rect(box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y);
}

void Sprite3D::setTexture(const std::string& path)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
    for (Mesh* mesh : _meshes) mesh->setTexture(texture);
}

void Sprite3D::setBlendFunc(const BlendFunc& blend)
{
    if (blend.src == _blend.src && blend.dst == _blend.dst) return;
    _blend = blend;
    for (Mesh* mesh : _meshes) mesh->setBlendFunc(blend);
}

void Sprite3D::setCullFace(unsigned int side)
{
    for (Mesh* mesh : _meshes) {
        // Culling lives in the material's state block, so a mesh without a material is skipped.
        if (mesh->getMaterial()) mesh->getMaterial()->getStateBlock()->setCullFaceSide(side);
    }
}

void Sprite3D::setCullFaceEnabled(bool enabled)
{
    for (Mesh* mesh : _meshes) {
        if (mesh->getMaterial()) mesh->getMaterial()->getStateBlock()->setCullFace(enabled);
    }
}

Mesh* Sprite3D::getMeshByIndex(std::size_t index) const
{
    return index < _meshes.size() ? _meshes[index] : nullptr;
}

Mesh* Sprite3D::getMeshByName(const std::string& name) const
{
    for (Mesh* mesh : _meshes) {
        if (mesh->getName() == name) return mesh;
    }
    return nullptr;
}

void Sprite3D::setGLProgramState(GLProgramState* state)
{
    Node::setGLProgramState(state);
    for (Mesh* mesh : _meshes) mesh->setGLProgramState(state);
    // From here on draw leaves the materials alone, whatever the lights do, until another model is
    // loaded.
    _programChosen = true;
}

void Sprite3D::setGLProgram(GLProgram* program)
{
    // One new state is shared by the node and all its meshes.
    setGLProgramState(GLProgramState::create(program));
}

void Sprite3D::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    Node::visit(renderer, parentTransform, parentFlags | sprite3d::kFlagRenderAs3D);
}

bool Sprite3D::isLit() const
{
    Scene* scene = Director::getInstance()->getRunningScene();
    // With no running scene there are no lights to ask, so the current choice stands and draw
    // rebuilds nothing.
    if (!scene) return _shaderUsingLight;
    for (BaseLight* light : scene->getLights()) {
        // One shared bit is enough: flag 2 with mask 3 lights the sprite, flag 2 with mask 1 does
        // not.
        if (light->isEnabled() && (light->getLightFlag() & _lightMask) != 0) return true;
    }
    return false;
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    // 1. Outside the visiting camera's frustum: nothing.
    if (Camera* camera = Camera::getVisitingCamera()) {
        // A culled sprite returns before its skeleton is updated, so its bones wait until it is in
        // view again. With no visiting camera, nothing is culled.
        if (!camera->isVisibleInFrustum(getAABB())) return;
    }
    // 2. Pose the skeleton.
    if (_skeleton) _skeleton->updateBoneMatrix();
    // 3. Colour.
    const Color3B& color = getDisplayedColor();
    // Maps bytes to the range 0 to 1, so 255 becomes 1 and 51 becomes 0.2.
    const Vec4 drawColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, getDisplayedOpacity() / 255.0f);
    // 4. Lit or unlit materials, following the lights that reach the sprite, unless the game
    //    chose the sprite's program.
    if (!_programChosen) {
        const bool lit = isLit();
        if (lit != _shaderUsingLight) genMaterial(lit);
    }
    // 5. The meshes.
    for (Mesh* mesh : _meshes) {
        mesh->draw(renderer, getGlobalZOrder(), transform, flags, _lightMask, drawColor);
    }
}

}  // namespace engine
