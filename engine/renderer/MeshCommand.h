#pragma once

#include <cstdint>

#include "math/Mat4.h"
#include "math/Vec4.h"
#include "renderer/RenderCommand.h"
#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class Material;

/// Draws one indexed part of a 3D mesh, either with a material (each pass of its current
/// technique supplies program, attributes and render state) or with a program state, a state
/// block and a texture. Consecutive mesh commands with equal material ids share vertex state.
class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    ~MeshCommand() override;
    MeshCommand(const MeshCommand&) = delete;
    MeshCommand& operator=(const MeshCommand&) = delete;

    /// Material mode: stores the buffers, counts and model-view and marks the command 3D.
    void init(float globalZOrder, Material* material, unsigned int vertexBuffer,
              unsigned int indexBuffer, unsigned int primitive, unsigned int indexFormat,
              std::int64_t indexCount, const Mat4& mv, std::uint32_t flags);
    /// Program-state mode: as above with a texture, program state and state block (all weak);
    /// other buffers or another program state than last time drop the recorded vertex array.
    void init(float globalZOrder, unsigned int textureID, GLProgramState* programState,
              RenderState::StateBlock* stateBlock, unsigned int vertexBuffer,
              unsigned int indexBuffer, unsigned int primitive, unsigned int indexFormat,
              std::int64_t indexCount, const Mat4& mv, std::uint32_t flags);

    /// Stores the colour the owning mesh draws with.
    void setDisplayColor(const Vec4& color) { _displayColor = color; }
    const Vec4& getDisplayColor() const { return _displayColor; }
    /// Stores the skin's matrix palette (not owned) and its size in Vec4 rows.
    void setMatrixPalette(const Vec4* palette) { _matrixPalette = palette; }
    void setMatrixPaletteSize(int size) { _matrixPaletteSize = size; }
    const Vec4* getMatrixPalette() const { return _matrixPalette; }
    int getMatrixPaletteSize() const { return _matrixPaletteSize; }

    /// Hashes texture, program state address, buffers and blend into the material id.
    void genMaterialID(unsigned int textureID, const GLProgramState* programState, unsigned int vertexBuffer,
                       unsigned int indexBuffer, const BlendFunc& blend);
    /// The id from genMaterialID; equal ids in a row share vertex state.
    std::uint32_t getMaterialID() const { return _materialID; }
    /// The program state used to draw: the material's first pass's, or the command's own.
    GLProgramState* getGLProgramState() const;
    unsigned int getVAO() const { return _vao; }

    /// Opens a batch: binds the vertex state (through a VAO when the device has them).
    void preBatchDraw();
    /// Draws once per pass (material mode) or once with the command's own state.
    void batchDraw();
    /// Closes the batch: unbinds the vertex state and returns GL states to their defaults.
    void postBatchDraw();
    /// Draws alone: binds buffers, draws each pass, unbinds.
    void execute();

private:
    void buildVAO();
    void releaseVAO();
    void drawElements();
    void bindBuffers();
    void unbindBuffers();

    Vec4 _displayColor{1.0f, 1.0f, 1.0f, 1.0f};
    const Vec4* _matrixPalette = nullptr;
    int _matrixPaletteSize = 0;
    std::uint32_t _materialID = 0;
    unsigned int _vao = 0;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
    unsigned int _primitive = 0;
    unsigned int _indexFormat = 0;
    std::int64_t _indexCount = 0;
    Mat4 _mv;
    Material* _material = nullptr;                    // weak
    GLProgramState* _glProgramState = nullptr;        // weak
    RenderState::StateBlock* _stateBlock = nullptr;   // weak
    unsigned int _textureID = 0;
};

}  // namespace engine
