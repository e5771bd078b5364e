#pragma once

#include "base/BlendFunc.h"
#include "math/Mat4.h"
#include "renderer/RenderCommand.h"

namespace engine {

class GLProgramState;
class Primitive;

/// Draws a Primitive alone with a texture, blend and program state (nothing here batches it).
class PrimitiveCommand : public RenderCommand {
public:
    PrimitiveCommand();

    /// Stores the texture, program state, blend, primitive (all weak) and model-view.
    void init(float globalOrder, unsigned int textureID, GLProgramState* programState,
              const BlendFunc& blendType, Primitive* primitive, const Mat4& modelView,
              std::uint32_t flags);

    /// Binds texture and blend, applies the program state and draws the primitive; counts one
    /// draw call of the primitive's element count on the director's renderer.
    void execute() const;

    unsigned int getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    const BlendFunc& getBlendType() const { return _blendType; }
    Primitive* getPrimitive() const { return _primitive; }
    const Mat4& getModelView() const { return _mv; }

private:
    unsigned int _textureID = 0;
    GLProgramState* _glProgramState = nullptr;  // weak
    BlendFunc _blendType = BlendFunc::DISABLE;
    Primitive* _primitive = nullptr;            // weak
    Mat4 _mv;
};

}  // namespace engine
