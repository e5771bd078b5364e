#pragma once

#include <cstdint>

#include "math/Mat4.h"
#include "renderer/BatchMaterial.h"
#include "renderer/RenderCommand.h"

namespace engine {

class GLProgramState;
struct V3F_C4B_T2F;

/// Draws indexed triangles; consecutive commands with the same non-zero material id are drawn
/// by the renderer with one draw call.
class TrianglesCommand : public RenderCommand {
public:
    /// Vertices and 16-bit indices relative to them; neither array is owned.
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        unsigned short* indices = nullptr;
        std::int64_t vertCount = 0;
        std::int64_t indexCount = 0;
    };

    TrianglesCommand();

    /// Copies the triangle description (index count cut to a multiple of 3) and the model-view;
    /// regenerates the material id when texture, blend or program state changed.
    void init(float globalOrder, unsigned int textureID, GLProgramState* programState,
              const BlendFunc& blendType, const Triangles& triangles, const Mat4& modelView,
              std::uint32_t flags)
    {
        RenderCommand::init(globalOrder, modelView, flags);
        _triangles = triangles;
        _triangles.indexCount -= _triangles.indexCount % 3;  // whole triangles only
        _mv = modelView;
        _material.assign(textureID, programState, blendType);
    }

    /// Binds the texture on unit 0, sets the blend and applies the whole program state.
    void useMaterial() const;

    /// Recomputes the material id from the stored program state, texture and blend (0 when the
    /// state has user uniforms); the skip flag is left alone.
    void generateMaterialID() { _material.regenerateID(); }

    /// Hash of program, texture and blend factors; 0 when the program state has user uniforms.
    std::uint32_t getMaterialID() const { return _material.getID(); }
    unsigned int getTextureID() const { return _material.getTextureID(); }
    const Triangles& getTriangles() const { return _triangles; }
    const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
    std::int64_t getVertexCount() const { return _triangles.vertCount; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    std::int64_t getIndexCount() const { return _triangles.indexCount; }
    GLProgramState* getGLProgramState() const { return _material.getGLProgramState(); }
    const BlendFunc& getBlendType() const { return _material.getBlendFunc(); }
    const Mat4& getModelView() const { return _mv; }

private:
    BatchMaterial _material;
    Triangles _triangles;
    Mat4 _mv;
};

}  // namespace engine
