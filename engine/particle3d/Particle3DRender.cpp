/*
 * Keeps what particle renderers have in common: visibility, scale and a reference-counted
 * render-state block. After copyAttributesTo() two renderers use one block, so a depth or blend
 * change made through either affects both, while the stored depth flags change only in the
 * renderer that was called.
 */
#include "particle3d/Particle3DRender.h"

#include "renderer/GLFunctions.h"

namespace engine {

Particle3DRender::Particle3DRender() : _stateBlock(RenderState::StateBlock::create()) {
    if (_stateBlock) {
        // Pairs with the release in the destructor. Without a block the pointer stays null, which
        // is why the setters check it.
        _stateBlock->retain();
        _stateBlock->setCullFace(false);
        _stateBlock->setCullFaceSide(GL_BACK);
        _stateBlock->setDepthTest(false);
        _stateBlock->setDepthWrite(false);
        _stateBlock->setBlend(true);
    }
}

Particle3DRender::~Particle3DRender() {
    if (_stateBlock) {
        _stateBlock->release();
    }
}

void Particle3DRender::notifyStart() { _isVisible = true; }

void Particle3DRender::notifyStop() { _isVisible = false; }

void Particle3DRender::notifyRescaled(const Vec3& scale) { _rendererScale = scale; }

void Particle3DRender::copyAttributesTo(Particle3DRender* target) const {
    if (!target || target == this) {
        return;
    }
    // Takes the reference that the target will own and release in its own destructor.
    if (_stateBlock) {
        _stateBlock->retain();
    }
    if (target->_stateBlock) {
        target->_stateBlock->release();
    }
    target->_stateBlock = _stateBlock;
    target->_isVisible = _isVisible;
    target->_rendererScale = _rendererScale;
    target->_depthTest = _depthTest;
    target->_depthWrite = _depthWrite;
}

void Particle3DRender::setDepthTest(bool enabled) {
    _depthTest = enabled;
    if (_stateBlock) {
        _stateBlock->setDepthTest(enabled);
    }
}

void Particle3DRender::setDepthWrite(bool enabled) {
    _depthWrite = enabled;
    if (_stateBlock) {
        _stateBlock->setDepthWrite(enabled);
    }
}

void Particle3DRender::setBlendFunc(const BlendFunc& blendFunc) {
    if (_stateBlock) {
        _stateBlock->setBlendFunc(blendFunc);
    }
}

}  // namespace engine
