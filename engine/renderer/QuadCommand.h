#pragma once

#include <cstdint>

#include "math/Mat4.h"
#include "renderer/BatchMaterial.h"
#include "renderer/RenderCommand.h"

namespace engine {

class GLProgramState;
struct V3F_C4B_T2F_Quad;

/// Draws textured quads; consecutive quad commands with the same non-zero material id are
/// drawn by the renderer with one draw call.
class QuadCommand : public RenderCommand {
public:
    QuadCommand();

    /// Stores the quads (not owned, must outlive the frame), count and model-view; regenerates the
    /// material id when texture, blend or program state differs from the stored ones.
    void init(float globalOrder, unsigned int textureID, GLProgramState* programState,
              const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, std::int64_t quadCount,
              const Mat4& modelView, std::uint32_t flags);

    /// Binds texture and blend, uses the program with the model-view and applies its uniforms.
    void useMaterial() const;

    /// Recomputes the material id from the stored program state, texture and blend; a state with
    /// user uniforms gives id 0 and makes the command skip batching, any other clears the flag.
    void generateMaterialID();

    /// Hash of program, texture and blend factors; 0 (and skip batching) when the program state
    /// carries user uniforms.
    std::uint32_t getMaterialID() const { return _material.getID(); }
    unsigned int getTextureID() const { return _material.getTextureID(); }
    V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    std::int64_t getQuadCount() const { return _quadCount; }
    GLProgramState* getGLProgramState() const { return _material.getGLProgramState(); }
    const BlendFunc& getBlendType() const { return _material.getBlendFunc(); }
    const Mat4& getModelView() const { return _mv; }

private:
    void updateSkipBatching();

    BatchMaterial _material;
    V3F_C4B_T2F_Quad* _quads = nullptr;         // not owned
    std::int64_t _quadCount = 0;
    Mat4 _mv;
};

}  // namespace engine
