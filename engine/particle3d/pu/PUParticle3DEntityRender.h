#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "particle3d/pu/PUParticle3DVertex.h"
#include "particle3d/pu/PURender.h"

namespace engine {

class GLProgramState;
class IndexBuffer;
class MeshCommand;
class Texture2D;
class VertexBuffer;

/// The GPU plumbing shared by the renderers that build their own vertex and index arrays each
/// frame: one mesh command, a drawing state block, an optional texture, the particle program
/// state and buffers sized for the quota at the first draw.
class PUParticle3DEntityRender : public PURender {
public:
    ~PUParticle3DEntityRender() override;

    /// Picks the colour program, or the texture program when `texFile` loads; binds the three
    /// vertex attributes; makes the mesh command; sets the drawing state. Always true.
    bool initRender(const std::string& texFile);

    Texture2D* getTexture() const { return _texture; }
    const std::string& getTextureFile() const { return _texFile; }
    RenderState::StateBlock* getDrawStateBlock() const { return _drawStateBlock; }

protected:
    PUParticle3DEntityRender();
    /// Creates the buffers for `quota` particles of `verticesPerParticle` and
    /// `indicesPerParticle` at the first draw; false when they cannot be made.
    bool ensureBuffers(unsigned quota, unsigned verticesPerParticle, unsigned indicesPerParticle);
    /// Uploads the first `vertexCount` vertices and `indexCount` indices of the client arrays and
    /// queues the mesh command with the system's blend function.
    void submit(Renderer* renderer, const Mat4& transform, const BlendFunc& blendFunc, std::size_t vertexCount,
                std::size_t indexCount);

    MeshCommand* _meshCommand = nullptr;
    RenderState::StateBlock* _drawStateBlock = nullptr;
    Texture2D* _texture = nullptr;
    GLProgramState* _glProgramState = nullptr;
    IndexBuffer* _indexBuffer = nullptr;
    VertexBuffer* _vertexBuffer = nullptr;
    unsigned _vertexCapacity = 0;
    unsigned _indexCapacity = 0;
    std::vector<PUParticle3DVertex> _vertices;
    std::vector<std::uint16_t> _indices;
    std::string _texFile;
};

}  // namespace engine
