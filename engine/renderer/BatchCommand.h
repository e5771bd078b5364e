#pragma once

#include "base/BlendFunc.h"
#include "math/Mat4.h"
#include "renderer/RenderCommand.h"

namespace engine {

class GLProgram;
class TextureAtlas;

/// Draws a whole texture atlas with one program and blend; always drawn alone.
class BatchCommand : public RenderCommand {
public:
    BatchCommand();

    /// Stores program, blend, atlas (all weak) and model-view; takes the texture name from the
    /// atlas's texture now (0 without one).
    void init(float globalZOrder, GLProgram* shader, const BlendFunc& blendType,
              TextureAtlas* textureAtlas, const Mat4& modelViewTransform, std::uint32_t flags);

    /// Uses the program with the model-view, binds the texture, sets the blend and draws the
    /// atlas's quads; nothing without a program or an atlas.
    void execute();

    unsigned int getTextureID() const { return _textureID; }
    GLProgram* getShader() const { return _shader; }
    const BlendFunc& getBlendType() const { return _blendType; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }

private:
    unsigned int _textureID = 0;
    GLProgram* _shader = nullptr;            // weak
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;   // weak
    Mat4 _mv;
};

}  // namespace engine
