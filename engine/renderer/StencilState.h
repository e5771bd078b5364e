#pragma once

#include "renderer/GLStateCache.h"  // GL::stencilMask

// Stencil and depth-mask state for nodes that mask what they draw (the clipping node), and the
// count of stencil bits it shares with the clipping layouts. Like the rest of namespace GL these
// are the only way scene code changes this state; unlike the cached states they are read back
// from GL when saved, because masks nest at render time. GL thread only.
namespace engine::GL {

/// Everything a masking pass changes and must put back afterwards.
struct StencilState {
    bool testEnabled = false;
    unsigned int writeMask = ~0u;
    unsigned int function = 0x0207;  // GL_ALWAYS
    int reference = 0;
    unsigned int valueMask = ~0u;
    unsigned int failOperation = 0x1E00;       // GL_KEEP
    unsigned int depthFailOperation = 0x1E00;  // GL_KEEP
    unsigned int depthPassOperation = 0x1E00;  // GL_KEEP
    bool depthWriteMask = true;
};

/// Reads the current stencil test, masks, function, operations and depth write mask from GL.
StencilState captureStencilState();
/// Puts back the stencil part of `state` (the depth write mask is left alone).
void restoreStencilState(const StencilState& state);

/// Bits of the stencil of the frame buffer bound now, read from GL at each call: a camera's
/// or a layer's frame buffer may have another stencil than the window, or none.
int stencilBits();

/// The stencil bit of the innermost masking pass under way; -1 outside every pass. Every kind
/// of mask (a clipping node, a clipping layout) counts its bits here, so one nests in another.
int currentStencilLayer();
/// Starts a masking pass on the bit above the current one; returns that bit's layer.
int pushStencilLayer();
/// Ends the innermost masking pass.
void popStencilLayer();

/// glEnable/glDisable(GL_STENCIL_TEST).
void setStencilTest(bool enabled);
/// glStencilFunc.
void stencilFunc(unsigned int function, int reference, unsigned int mask);
/// glStencilOp.
void stencilOp(unsigned int fail, unsigned int depthFail, unsigned int depthPass);
/// glDepthMask, mirrored into the default render state so later passes agree with GL.
void setDepthWrite(bool enabled);

}  // namespace engine::GL
