/*
 * Keeps blending, culling and depth settings as values plus a bitmask of those that differ from
 * their defaults, and sends GL just the changes. One shared block mirrors GL: binding compares
 * against it, updates it and merges in the bound bits, and restoring reads those bits to find what
 * to undo. A chain bind first restores what no level claims, then applies blocks from the topmost
 * ancestor down, so a lower level's non-default value wins. Until initialize has made the shared
 * block, binding and restoring do nothing.
 */
#include "renderer/RenderState.h"

#include <GLES2/gl2.h>

#include "base/BlendFunc.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace engine {

RenderState::StateBlock* RenderState::StateBlock::_defaultState = nullptr;

// ---- StateBlock ---------------------------------------------------------------------------

RenderState::StateBlock* RenderState::StateBlock::create()
{
    return createAutoreleased<StateBlock>();
}

// A repeated call keeps the existing block and its record of GL. A new one starts from its field
// defaults, without querying GL.
void RenderState::StateBlock::initialize()
{
    if (!_defaultState) _defaultState = new StateBlock();
}

void RenderState::StateBlock::finalize()
{
    safeRelease(_defaultState);
}

void RenderState::StateBlock::bind()
{
    // Restoring must come first: bringing blending back resets the factors to (GL_ONE, GL_ZERO),
    // which would wipe factors this block had just applied.
    restore(_bits);
    bindNoRestore();
}

static void renderStateSetCapability(GLenum capability, bool enabled)
{
    if (enabled) glEnable(capability);
    else glDisable(capability);
}

static void renderStateSetBit(std::int64_t& bits, std::int64_t bit, bool set)
{
    if (set) bits |= bit;
    else bits &= ~bit;
}

// Sends blending changes to GL. With this block's setters, RS_BLEND is set just when blending is
// off, so this step turns blending off; turning it on again is left to restore.
// setBlendEnabledInGL updates the mirror itself, hence no assignment here.
void RenderState::StateBlock::applyBlend(StateBlock* d) const
{
    if ((_bits & RS_BLEND) && _blendEnabled != d->_blendEnabled) setBlendEnabledInGL(_blendEnabled);
    // Factors only count with blending on, and the cache would turn blending on to set them.
    if ((_bits & RS_BLEND) && !_blendEnabled) return;
    if ((_bits & RS_BLEND_FUNC) && (_blendSrc != d->_blendSrc || _blendDst != d->_blendDst)) {
        GL::blendFunc(_blendSrc, _blendDst);
        d->_blendSrc = _blendSrc;
        d->_blendDst = _blendDst;
    }
}

// Each setting needs both its bit and a difference from the mirror before GL is called. A clear
// bit means the block has no say, so an ancestor's value stays in force.
void RenderState::StateBlock::applyCulling(StateBlock* d) const
{
    if ((_bits & RS_CULL_FACE) && _cullFaceEnabled != d->_cullFaceEnabled) {
        renderStateSetCapability(GL_CULL_FACE, _cullFaceEnabled);
        d->_cullFaceEnabled = _cullFaceEnabled;
    }
    if ((_bits & RS_CULL_FACE_SIDE) && _cullFaceSide != d->_cullFaceSide) {
        glCullFace(_cullFaceSide);
        d->_cullFaceSide = _cullFaceSide;
    }
    if ((_bits & RS_FRONT_FACE) && _frontFace != d->_frontFace) {
        glFrontFace(_frontFace);
        d->_frontFace = _frontFace;
    }
}

// Depth writes go through the GL:: wrapper, as in restore and RenderQueue, while the test and
// comparison call GL directly; each change is copied to the mirror at once.
void RenderState::StateBlock::applyDepth(StateBlock* d) const
{
    if ((_bits & RS_DEPTH_TEST) && _depthTestEnabled != d->_depthTestEnabled) {
        renderStateSetCapability(GL_DEPTH_TEST, _depthTestEnabled);
        d->_depthTestEnabled = _depthTestEnabled;
    }
    if ((_bits & RS_DEPTH_WRITE) && _depthWriteEnabled != d->_depthWriteEnabled) {
        GL::depthMask(_depthWriteEnabled);
        d->_depthWriteEnabled = _depthWriteEnabled;
    }
    if ((_bits & RS_DEPTH_FUNC) && _depthFunction != d->_depthFunction) {
        glDepthFunc(_depthFunction);
        d->_depthFunction = _depthFunction;
    }
}

void RenderState::StateBlock::bindNoRestore()
{
    StateBlock* defaults = _defaultState;
    if (!defaults) return;
    applyBlend(defaults);
    applyCulling(defaults);
    applyDepth(defaults);
    // Merged, not assigned: in a chain bind the ancestors' bits must survive, or a later restore
    // would not know to undo their states.
    defaults->_bits |= _bits;
}

void RenderState::StateBlock::restore(std::int64_t overrideBits)
{
    StateBlock* d = _defaultState;
    // Leaves early when every changed state is about to be set anyway. With changed bits 12 (cull
    // 4, depth test 8) and override 12 nothing happens; with override 4 the depth test is
    // restored.
    if (!d || (overrideBits | d->_bits) == overrideBits) return;

    // A state is returned to its default when GL differs from it and nobody is about to set it.
    auto needsRestore = [&](std::int64_t bit) { return (d->_bits & bit) && !(overrideBits & bit); };
    // Runs before the factor check because it also resets the factors and clears RS_BLEND_FUNC;
    // needsRestore reads the bits afresh, so the next test is then skipped.
    if (needsRestore(RS_BLEND)) setBlendEnabledInGL(true);
    if (needsRestore(RS_BLEND_FUNC)) {
        GL::blendFunc(GL_ONE, GL_ZERO);
        d->_blendSrc = GL_ONE;
        d->_blendDst = GL_ZERO;
        d->_bits &= ~RS_BLEND_FUNC;
    }
    if (needsRestore(RS_CULL_FACE)) {
        glDisable(GL_CULL_FACE);
        d->_cullFaceEnabled = false;
        d->_bits &= ~RS_CULL_FACE;
    }
    if (needsRestore(RS_CULL_FACE_SIDE)) {
        glCullFace(GL_BACK);
        d->_cullFaceSide = GL_BACK;
        d->_bits &= ~RS_CULL_FACE_SIDE;
    }
    if (needsRestore(RS_FRONT_FACE)) {
        glFrontFace(GL_CCW);
        d->_frontFace = GL_CCW;
        d->_bits &= ~RS_FRONT_FACE;
    }
    if (needsRestore(RS_DEPTH_TEST)) {
        glEnable(GL_DEPTH_TEST);
        d->_depthTestEnabled = true;
        d->_bits &= ~RS_DEPTH_TEST;
    }
    if (needsRestore(RS_DEPTH_WRITE)) {
        GL::depthMask(false);
        d->_depthWriteEnabled = false;
        d->_bits &= ~RS_DEPTH_WRITE;
    }
    if (needsRestore(RS_DEPTH_FUNC)) {
        glDepthFunc(GL_LESS);
        d->_depthFunction = GL_LESS;
        d->_bits &= ~RS_DEPTH_FUNC;
    }
}

// The order matters: the cache is set first, since it may itself switch GL blending, and the
// explicit capability call then has the last word.
void RenderState::StateBlock::setBlendEnabledInGL(bool enabled)
{
    GL::blendFunc(GL_ONE, GL_ZERO);  // the cache now holds "off" (and GL is off unless it was on behind it)
    renderStateSetCapability(GL_BLEND, enabled);
    StateBlock* d = _defaultState;
    if (enabled) {
        // Called directly because the cache already holds this pair and would skip it, leaving GL
        // with older factors.
        glBlendFunc(GL_ONE, GL_ZERO);  // on but neutral, which is what the cached pair means
        if (d) {
            d->_blendSrc = GL_ONE;
            d->_blendDst = GL_ZERO;
            d->_bits &= ~RS_BLEND_FUNC;
        }
    }
    if (d) {
        d->_blendEnabled = enabled;
        // The bit is inverted because enabled is the default: it is set when blending is off.
        renderStateSetBit(d->_bits, RS_BLEND, !enabled);
    }
}

void RenderState::StateBlock::cloneInto(StateBlock* other) const
{
    other->_cullFaceEnabled = _cullFaceEnabled;
    other->_depthTestEnabled = _depthTestEnabled;
    other->_depthWriteEnabled = _depthWriteEnabled;
    other->_depthFunction = _depthFunction;
    other->_blendEnabled = _blendEnabled;
    other->_blendSrc = _blendSrc;
    other->_blendDst = _blendDst;
    other->_cullFaceSide = _cullFaceSide;
    other->_frontFace = _frontFace;
    other->_stencilTestEnabled = _stencilTestEnabled;
    other->_stencilWrite = _stencilWrite;
    other->_stencilFunction = _stencilFunction;
    other->_stencilFunctionRef = _stencilFunctionRef;
    other->_stencilFunctionMask = _stencilFunctionMask;
    other->_stencilOpSfail = _stencilOpSfail;
    other->_stencilOpDpfail = _stencilOpDpfail;
    other->_stencilOpDppass = _stencilOpDppass;
    other->_bits = _bits;
}

void RenderState::StateBlock::setBlend(bool enabled)
{
    _blendEnabled = enabled;
    renderStateSetBit(_bits, RS_BLEND, !enabled);
}

// Both factors share one bit, so either setter must look at the pair: (GL_ONE, GL_ZERO) clears it,
// while changing just one factor sets it.
void RenderState::StateBlock::updateBlendFuncBit()
{
    renderStateSetBit(_bits, RS_BLEND_FUNC, !(_blendSrc == GL_ONE && _blendDst == GL_ZERO));
}

void RenderState::StateBlock::setBlendSrc(unsigned int factor)
{
    _blendSrc = factor;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setBlendDst(unsigned int factor)
{
    _blendDst = factor;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setBlendFunc(const BlendFunc& func)
{
    setBlendSrc(func.src);
    setBlendDst(func.dst);
}

void RenderState::StateBlock::setCullFace(bool enabled)
{
    _cullFaceEnabled = enabled;
    renderStateSetBit(_bits, RS_CULL_FACE, enabled);
}

void RenderState::StateBlock::setCullFaceSide(unsigned int side)
{
    _cullFaceSide = side;
    renderStateSetBit(_bits, RS_CULL_FACE_SIDE, side != GL_BACK);
}

// Bit polarity follows the default: depth test is on by default, so disabling it sets the bit,
// whereas for culling and depth writes enabling does. Setting a default value clears the bit,
// which makes the level inherit again.
void RenderState::StateBlock::setDepthTest(bool enabled)
{
    _depthTestEnabled = enabled;
    renderStateSetBit(_bits, RS_DEPTH_TEST, !enabled);
}

void RenderState::StateBlock::setDepthWrite(bool enabled)
{
    _depthWriteEnabled = enabled;
    renderStateSetBit(_bits, RS_DEPTH_WRITE, enabled);
}

void RenderState::StateBlock::setDepthFunction(unsigned int function)
{
    _depthFunction = function;
    renderStateSetBit(_bits, RS_DEPTH_FUNC, function != GL_LESS);
}

// ---- RenderState --------------------------------------------------------------------------

RenderState::RenderState() : _state(new StateBlock()) {}

RenderState::~RenderState()
{
    safeRelease(_state);
    safeRelease(_texture);
}

void RenderState::setStateBlock(StateBlock* block)
{
    // Ignoring null keeps _state non-null, which cloneInto and bindStateChain rely on when they
    // dereference it unchecked.
    if (block) assignRetained(_state, block);
}

void RenderState::setTexture(Texture2D* texture)
{
    assignRetained(_texture, texture);
}

// Settings are copied into the other's existing block, so the two levels do not share one
// afterwards. The parent pointer is copied unretained: the copy hangs under the same parent until
// it is given another.
void RenderState::cloneInto(RenderState* other) const
{
    _state->cloneInto(other->_state);
    other->_name = _name;
    other->setTexture(_texture);
    other->_parent = _parent;
}

// Climbs until the next parent is `top`. If `top` is not an ancestor, the climb ends at the
// topmost level instead.
RenderState* RenderState::childOnPathTo(RenderState* top)
{
    RenderState* level = this;
    while (level->_parent != top && level->_parent) level = level->_parent;
    return level;
}

void RenderState::bindStateChain()
{
    if (_texture) GL::bindTexture2D(_texture->getName());

    // The union of bits over the whole chain tells restore which states some level will set, so
    // these are not reset to their defaults first.
    std::int64_t overrideBits = 0;
    for (RenderState* level = this; level; level = level->_parent) overrideBits |= level->_state->getBits();
    StateBlock::restore(overrideBits);

    // Top-down: the topmost ancestor's block first, this level's block last.
    RenderState* top = this;
    while (top->_parent) top = top->_parent;
    top->_state->bindNoRestore();
    // Parents are linked upwards only, so each step down searches again from this level. For pass,
    // technique, material: material is bound above, then the loop binds technique, then pass, and
    // stops. A level without a parent skips the loop.
    for (RenderState* above = top; above != this;) {
        RenderState* level = childOnPathTo(above);
        level->_state->bindNoRestore();
        above = level;
    }
}

}  // namespace engine
