#pragma once

#include <cstdint>
#include <string>

#include "base/Ref.h"

namespace engine {

class Texture2D;
struct BlendFunc;

/// Fixed-function GL state (blending, culling, depth) for one level of the material model
/// (material, technique or pass), with an optional texture; levels inherit their parent's state.
class RenderState : public Ref {
public:
    /// A set of fixed-function GL states that records only what differs from GL's defaults.
    ///
    /// The shared default block mirrors what GL currently has, so binding a block touches GL only
    /// where the value really changes, and restoring returns only what was changed.
    class StateBlock : public Ref {
    public:
        /// One bit per state that differs from its default.
        enum : std::int64_t {
            RS_BLEND = 1,
            RS_BLEND_FUNC = 2,
            RS_CULL_FACE = 4,
            RS_DEPTH_TEST = 8,
            RS_DEPTH_WRITE = 16,
            RS_DEPTH_FUNC = 32,
            RS_CULL_FACE_SIDE = 64,
            RS_STENCIL_TEST = 128,
            RS_STENCIL_WRITE = 256,
            RS_STENCIL_FUNC = 512,
            RS_STENCIL_OP = 1024,
            RS_FRONT_FACE = 2048,
            RS_ALL_ONES = 0xFFFFFFFF,
        };

        /// A block with every state at its default (bits 0), autoreleased.
        static StateBlock* create();
        /// Creates the shared default block when none exists.
        static void initialize();
        /// Releases the shared default block and forgets it.
        static void finalize();
        /// The shared block mirroring GL's current state; null outside initialize/finalize.
        static StateBlock* _defaultState;

        /// Restores what this block does not set, then applies this block's states.
        void bind();
        /// Applies this block's set states that differ from the default block, without restoring;
        /// a block with blending off leaves the blend factors as they are.
        void bindNoRestore();
        /// Returns to their defaults all non-default GL states whose bits are absent from
        /// overrideBits; nothing without a default block.
        static void restore(std::int64_t overrideBits);
        /// Turns GL blending on or off where a fixed list or block state demands it, keeping the
        /// GL state cache and the default block truthful: the cache takes (GL_ONE, GL_ZERO) to
        /// mean "blending off" and skips pairs it believes current, so a bare glEnable would let
        /// a later command blend with stale factors. On leaves the neutral factors
        /// (GL_ONE, GL_ZERO) in effect; a command's own factors still apply through the cache.
        static void setBlendEnabledInGL(bool enabled);
        /// Copies every setting and the bits into another block.
        void cloneInto(StateBlock* other) const;

        /// Enables or disables blending (default enabled).
        void setBlend(bool enabled);
        /// Sets the blend source factor (default GL_ONE).
        void setBlendSrc(unsigned int factor);
        /// Sets the blend destination factor (default GL_ZERO).
        void setBlendDst(unsigned int factor);
        /// Sets both blend factors.
        void setBlendFunc(const BlendFunc& func);
        /// Enables or disables face culling (default disabled).
        void setCullFace(bool enabled);
        /// Sets the culled side (default GL_BACK).
        void setCullFaceSide(unsigned int side);
        /// Enables or disables the depth test (default enabled).
        void setDepthTest(bool enabled);
        /// Enables or disables depth writes (default disabled).
        void setDepthWrite(bool enabled);
        /// Sets the depth comparison (default GL_LESS).
        void setDepthFunction(unsigned int function);

        bool isBlendEnabled() const { return _blendEnabled; }
        unsigned int getBlendSrc() const { return _blendSrc; }
        unsigned int getBlendDst() const { return _blendDst; }
        bool isCullFaceEnabled() const { return _cullFaceEnabled; }
        unsigned int getCullFaceSide() const { return _cullFaceSide; }
        unsigned int getFrontFace() const { return _frontFace; }
        bool isDepthTestEnabled() const { return _depthTestEnabled; }
        bool isDepthWriteEnabled() const { return _depthWriteEnabled; }
        unsigned int getDepthFunction() const { return _depthFunction; }
        /// The set of RS_ bits of states that differ from their defaults.
        std::int64_t getBits() const { return _bits; }

        /// Always true; lets create() share the engine's two-phase creation.
        bool init() { return true; }

    private:
        void updateBlendFuncBit();
        void applyBlend(StateBlock* defaults) const;
        void applyCulling(StateBlock* defaults) const;
        void applyDepth(StateBlock* defaults) const;

        bool _cullFaceEnabled = false;
        bool _depthTestEnabled = true;
        bool _depthWriteEnabled = false;
        unsigned int _depthFunction = 0x0201;  // GL_LESS
        bool _blendEnabled = true;
        unsigned int _blendSrc = 1;            // GL_ONE
        unsigned int _blendDst = 0;            // GL_ZERO
        unsigned int _cullFaceSide = 0x0405;   // GL_BACK
        unsigned int _frontFace = 0x0901;      // GL_CCW
        bool _stencilTestEnabled = false;
        unsigned int _stencilWrite = 0xFFFFFFFF;
        unsigned int _stencilFunction = 0x0207;  // GL_ALWAYS
        int _stencilFunctionRef = 0;
        unsigned int _stencilFunctionMask = 0xFFFFFFFF;
        unsigned int _stencilOpSfail = 0x1E00;   // GL_KEEP
        unsigned int _stencilOpDpfail = 0x1E00;
        unsigned int _stencilOpDppass = 0x1E00;
        std::int64_t _bits = 0;
    };

    ~RenderState() override;

    /// This level's own state block (never null).
    StateBlock* getStateBlock() const { return _state; }
    /// Replaces this level's block (retained); null is ignored.
    void setStateBlock(StateBlock* block);
    /// Sets the texture bound with this level (retained); nothing when it is the same.
    void setTexture(Texture2D* texture);
    /// The texture bound with this level, or null.
    Texture2D* getTexture() const { return _texture; }
    /// The level above (technique of a pass, material of a technique), or null.
    RenderState* getParent() const { return _parent; }
    /// The name of this level; empty by default.
    const std::string& getName() const { return _name; }

protected:
    RenderState();
    /// Binds this level's texture and the combined state of this level and all its ancestors,
    /// applying the topmost ancestor's block first.
    void bindStateChain();
    /// Copies the block settings into the other's block, and the name, texture and parent.
    void cloneInto(RenderState* other) const;
    /// The level directly below `top` on the way up from this one.
    RenderState* childOnPathTo(RenderState* top);

    StateBlock* _state = nullptr;
    RenderState* _parent = nullptr;  // weak
    std::string _name;
    Texture2D* _texture = nullptr;
};

}  // namespace engine
