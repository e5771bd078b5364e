/*
 * Saves, changes and restores the GL stencil state and hands out the stencil bits that nested
 * masks draw on. Capturing asks GL itself, so a mask inside another gets back exactly what the
 * outer one had set. The layer counter is shared by all callers: a push must be matched by one
 * pop, innermost mask first.
 */
#include "renderer/StencilState.h"

#include "renderer/GLFunctions.h"
#include "renderer/RenderState.h"

namespace engine::GL {

namespace {
namespace stencil_state {

// -1 makes the first push return 0, the lowest bit; a push inside it returns 1, and two pops lead
// back to -1.
int layer = -1;

unsigned int readUnsigned(GLenum name)
{
    // GL leaves the value alone when it rejects a query, so the result is then 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return static_cast<unsigned int>(value);
}

}  // namespace stencil_state
}  // namespace

StencilState captureStencilState()
{
    using stencil_state::readUnsigned;
    StencilState state;
    state.testEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    state.writeMask = readUnsigned(GL_STENCIL_WRITEMASK);
    state.function = readUnsigned(GL_STENCIL_FUNC);
    state.reference = static_cast<int>(readUnsigned(GL_STENCIL_REF));
    state.valueMask = readUnsigned(GL_STENCIL_VALUE_MASK);
    state.failOperation = readUnsigned(GL_STENCIL_FAIL);
    state.depthFailOperation = readUnsigned(GL_STENCIL_PASS_DEPTH_FAIL);
    state.depthPassOperation = readUnsigned(GL_STENCIL_PASS_DEPTH_PASS);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    state.depthWriteMask = depthWrite != GL_FALSE;
    return state;
}

void restoreStencilState(const StencilState& state)
{
    glStencilFunc(state.function, state.reference, state.valueMask);
    glStencilOp(state.failOperation, state.depthFailOperation, state.depthPassOperation);
    glStencilMask(state.writeMask);
    setStencilTest(state.testEnabled);
}

int currentStencilLayer() { return stencil_state::layer; }

int pushStencilLayer() { return ++stencil_state::layer; }

void popStencilLayer() { --stencil_state::layer; }

int stencilBits() { return static_cast<int>(stencil_state::readUnsigned(GL_STENCIL_BITS)); }

void setStencilTest(bool enabled)
{
    if (enabled) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

void stencilFunc(unsigned int function, int reference, unsigned int mask)
{
    glStencilFunc(function, reference, mask);
}

void stencilOp(unsigned int fail, unsigned int depthFail, unsigned int depthPass)
{
    glStencilOp(fail, depthFail, depthPass);
}

void setDepthWrite(bool enabled)
{
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    // The default state may not exist yet; then GL alone is changed.
    if (RenderState::StateBlock::_defaultState) RenderState::StateBlock::_defaultState->setDepthWrite(enabled);
}

}  // namespace engine::GL
