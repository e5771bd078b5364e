#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/BlendFunc.h"
#include "base/Ref.h"
#include "math/AABB.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "renderer/MeshCommand.h"

namespace engine {

class GLProgramState;
class Material;
class MeshIndexData;
class MeshSkin;
class Pass;
class Renderer;
class Scene;
class Texture2D;

/// One drawable part of a 3D sprite: a mesh part drawn with a material, an optional texture,
/// an optional skin and a blend function. Each draw fills its own mesh command, pushes the
/// colour, the skin's palette and the scene's lights into every pass, and queues the command.
class Mesh : public Ref {
public:
    /// A mesh named `name` drawing `indexData` (retained) with `skin` (may be null);
    /// autoreleased.
    static Mesh* create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin);
    ~Mesh() override;

    void setMeshIndexData(MeshIndexData* indexData);
    MeshIndexData* getMeshIndexData() const { return _meshIndexData; }
    void setSkin(MeshSkin* skin);
    MeshSkin* getSkin() const { return _skin; }

    /// Loads the texture through the texture cache and sets it (the placeholder when it fails).
    void setTexture(const std::string& path);
    /// Sets the texture on every pass; null stands for the 1x1 transparent placeholder.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    /// Draws with `material` (retained); each pass gets the mesh's attribute binding, texture
    /// and blend function.
    void setMaterial(Material* material);
    Material* getMaterial() const { return _material; }
    /// Draws with a material made from `state`, keeping the old material's render states.
    void setGLProgramState(GLProgramState* state);
    /// The first pass's program state, or null without a material.
    GLProgramState* getGLProgramState() const;

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _blend; }

    bool isVisible() const { return _visible; }
    void setTransparent(bool transparent) { _isTransparent = transparent; }
    const std::string& getName() const { return _name; }
    /// The local box (corrected by the skin's root bone).
    const AABB& getAABB() const { return _aabb; }
    /// Called by the owner when visibility changes.
    void setVisibleChangedCallback(std::function<void()> callback) { _visibleChanged = std::move(callback); }

    /// Queues the mesh for drawing with `transform`, the sprite's colour and light mask.
    void draw(Renderer* renderer, float globalZOrder, const Mat4& transform, std::uint32_t flags,
              std::uint32_t lightMask, const Vec4& color);

    /// The mesh command as last filled (for inspection).
    const MeshCommand& getMeshCommand() const { return _meshCommand; }

private:
    Mesh() = default;
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(const std::string& name, MeshIndexData* indexData, MeshSkin* skin);

    void bindMeshCommand();
    void calculateAABB();
    void setLightUniforms(Pass* pass, Scene* scene, const Vec4& color, std::uint32_t lightMask);
    void resetLightUniformValues();
    void applyAmbientOnly(GLProgramState* state, Scene* scene, const Vec4& color, std::uint32_t lightMask);

    Texture2D* _texture = nullptr;  // retained
    MeshSkin* _skin = nullptr;      // retained
    bool _visible = true;
    bool _isTransparent = false;
    std::string _name;
    MeshCommand _meshCommand;
    MeshIndexData* _meshIndexData = nullptr;  // retained
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Material* _material = nullptr;  // retained
    // The first material gets culling and the depth test switched on; what is chosen after
    // that (a double-sided model) stays through later materials, textures and blend functions.
    bool _renderDefaultsSet = false;
    AABB _aabb;
    std::function<void()> _visibleChanged;

    std::vector<Vec3> _dirLightUniformColorValues;
    std::vector<Vec3> _dirLightUniformDirValues;
    std::vector<Vec3> _pointLightUniformColorValues;
    std::vector<Vec3> _pointLightUniformPositionValues;
    std::vector<float> _pointLightUniformRangeInverseValues;
    std::vector<Vec3> _spotLightUniformColorValues;
    std::vector<Vec3> _spotLightUniformPositionValues;
    std::vector<Vec3> _spotLightUniformDirValues;
    std::vector<float> _spotLightUniformInnerAngleCosValues;
    std::vector<float> _spotLightUniformOuterAngleCosValues;
    std::vector<float> _spotLightUniformRangeInverseValues;
};

}  // namespace engine
