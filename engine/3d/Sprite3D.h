#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/BlendProtocol.h"
#include "math/AABB.h"
#include "scene/Node.h"

namespace engine {

class AttachNode;
class Mesh;
class MeshIndexData;
class MeshVertexData;
class Skeleton3D;
struct MaterialDatas;
struct MeshDatas;
struct ModelData;
struct NodeData;
struct NodeDatas;

/// A node showing a 3D model (".obj", ".c3b" or ".c3t"): meshes with built-in materials
/// (lit while a light of the scene reaches it), a skeleton, and nodes attached to its bones.
/// Models are read once per path and kept in Sprite3DCache.
class Sprite3D : public Node, public BlendProtocol {
public:
    /// An empty sprite; autoreleased.
    static Sprite3D* create();
    /// A sprite of the model at `modelPath`; autoreleased, or null (one line logged naming the
    /// file) when the model cannot be read or drawn.
    static Sprite3D* create(const std::string& modelPath);

    ~Sprite3D() override;

    /// Loads the model (through the cache); false when it cannot be read or drawn.
    bool initWithFile(const std::string& path);

    /// Loads `path` through the texture cache and sets it on every mesh.
    void setTexture(const std::string& path);
    /// The first part with that id among the sprite's vertex data, or null.
    MeshIndexData* getMeshIndexData(const std::string& id) const;
    /// The attachment node of a bone (created on first use), or null for an unknown bone.
    AttachNode* getAttachNode(const std::string& boneName);
    /// Removes every attachment node.
    void removeAllAttachNode();
    /// Removing an attachment node by hand also forgets it, so the bone gets a new one.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    /// The world-space box of the visible meshes (empty without meshes).
    const AABB& getAABB() const;
    Rect getBoundingBox() const override;

    void setBlendFunc(const BlendFunc& blend) override;
    const BlendFunc& getBlendFunc() const override { return _blend; }
    /// The culled face (GL_FRONT / GL_BACK) of every mesh.
    void setCullFace(unsigned int side);
    void setCullFaceEnabled(bool enabled);
    void setLightMask(std::uint32_t mask) { _lightMask = mask; }
    std::uint32_t getLightMask() const { return _lightMask; }

    Skeleton3D* getSkeleton() const { return _skeleton; }
    const std::vector<Mesh*>& getMeshes() const { return _meshes; }
    /// The mesh at `index`, or null.
    Mesh* getMeshByIndex(std::size_t index) const;
    /// The first mesh named `name`, or null.
    Mesh* getMeshByName(const std::string& name) const;

    void setGLProgramState(GLProgramState* state) override;
    void setGLProgram(GLProgram* program) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

    /// Marks the box for recomputation.
    void onAABBDirty() { _aabbDirty = true; }

private:
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);

    void releaseModel();
    bool loadFromCache(const std::string& path);
    static bool loadFromFile(const std::string& path, NodeDatas& nodes, MeshDatas& meshes,
                             MaterialDatas& materials);
    bool initFrom(const NodeDatas& nodes, const MeshDatas& meshes, const MaterialDatas& materials);
    void buildNodes(const NodeDatas& nodes, const MaterialDatas& materials);
    void createNode(const NodeData& nodeData, Node* root, const MaterialDatas& materials, bool singleSprite);
    Sprite3D* createSprite3DNode(const NodeData& nodeData, const ModelData& part, const MaterialDatas& materials);
    void createAttachSprite3DNode(const NodeData& nodeData, const MaterialDatas& materials);
    void genMaterial(bool useLight);
    bool skinsFitTheGPU() const;
    bool isLit() const;

    Skeleton3D* _skeleton = nullptr;                  // retained
    std::vector<MeshVertexData*> _meshVertexDatas;    // retained
    std::unordered_map<std::string, AttachNode*> _attachments;  // children, not retained here
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<Mesh*> _meshes;                       // retained
    mutable AABB _aabb;
    mutable Mat4 _nodeToWorldTransform;
    mutable bool _aabbDirty = true;
    std::uint32_t _lightMask = 0xFFFFFFFF;
    bool _shaderUsingLight = false;
    // A program the game set on the sprite: the lights no longer swap the built-in materials in.
    bool _programChosen = false;
    bool _skinRefused = false;  // set while building when a skin names an unknown bone
};

}  // namespace engine
