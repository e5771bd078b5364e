#pragma once

#include <cstdint>

#include "base/BlendFunc.h"

namespace engine {

class GLProgramState;

/// What a 2D batch must agree on to share a draw call: program state, texture and blend
/// factors, with the material id hashed from them.
class BatchMaterial {
public:
    /// Stores the three parts and regenerates the id when any differs; true when one did.
    bool assign(unsigned int textureID, GLProgramState* programState, const BlendFunc& blend)
    {
        if (textureID == _textureID && programState == _programState && blend == _blend) return false;
        reassign(textureID, programState, blend);
        return true;
    }

    /// XXH32 (seed 0) of the program's GL name, the texture name and the blend source and
    /// destination as four 32-bit integers; 0 (unbatchable) when the program state has user
    /// uniforms or there is none.
    std::uint32_t getID() const { return _id; }
    unsigned int getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _programState; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    /// Recomputes the id from the stored parts (a program state may have gained uniforms).
    void regenerateID();

private:
    void reassign(unsigned int textureID, GLProgramState* programState, const BlendFunc& blend);

    unsigned int _textureID = 0;
    GLProgramState* _programState = nullptr;  // not retained
    BlendFunc _blend = BlendFunc::DISABLE;
    std::uint32_t _id = 0;
};

}  // namespace engine
