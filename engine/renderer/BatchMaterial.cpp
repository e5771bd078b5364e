/*
 * Keeps the material id in step with its parts: `assign` reaches `reassign` only on a change,
 * which stores the parts and rehashes them.
 */
#include "renderer/BatchMaterial.h"

#include <xxhash.h>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace engine {

void BatchMaterial::reassign(unsigned int textureID, GLProgramState* programState, const BlendFunc& blend)
{
    _textureID = textureID;
    _programState = programState;
    _blend = blend;
    regenerateID();
}

void BatchMaterial::regenerateID()
{
    if (!_programState || _programState->getUniformCount() > 0) {
        _id = 0;
        return;
    }
    const GLProgram* program = _programState->getGLProgram();
    // Four 32-bit values leave no padding, so equal parts hash equally.
    const std::uint32_t parts[4] = {program ? program->getProgram() : 0u, _textureID, _blend.src, _blend.dst};
    _id = XXH32(parts, sizeof(parts), 0);
}

}  // namespace engine
