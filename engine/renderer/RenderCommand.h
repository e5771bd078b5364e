#pragma once

#include <cstdint>

namespace engine {

class Mat4;

/// Base of everything a node hands to the Renderer for drawing in the current frame.
///
/// Commands are owned by their producers (usually as members of a node), re-initialised every
/// frame and kept by the renderer as plain pointers until the end of Renderer::render.
class RenderCommand {
public:
    enum class Type : std::int32_t {
        UNKNOWN_COMMAND = 0,  ///< never drawn
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
        PRIMITIVE_COMMAND = 6,
        TRIANGLES_COMMAND = 7,
    };

    /// Flag passed to init() by producers that draw in 3D (the node's render-as-3D flag).
    static constexpr std::uint32_t FLAGS_RENDER_AS_3D = 8;

    virtual ~RenderCommand() = default;

    /// Sets the global z-order; with FLAGS_RENDER_AS_3D marks the command 3D and, while a camera
    /// is visiting, stores the view-space depth of the model-view's translation.
    void init(float globalZOrder, const Mat4& modelViewTransform, std::uint32_t flags)
    {
        _globalOrder = globalZOrder;
        _is3D = (flags & FLAGS_RENDER_AS_3D) != 0;
        if (!_is3D) _depth = 0.0f;
        else depthInVisitingCamera(modelViewTransform, &_depth);  // keeps the old depth without a camera
    }

    /// The command kind.
    Type getType() const { return _type; }
    /// Global z-order: selects the queue list and the order inside the signed lists.
    float getGlobalOrder() const { return _globalOrder; }
    /// Depth in the visiting camera's view (greater = farther); 0 for 2D commands.
    float getDepth() const { return _depth; }
    /// True when the command is filed in the 3D lists at global z 0.
    bool is3D() const { return _is3D; }
    /// True (the default) when a 3D command is sorted by depth and drawn without depth writes.
    bool isTransparent() const { return _isTransparent; }
    /// True when the command must be drawn alone.
    bool isSkipBatching() const { return _skipBatching; }

    /// Marks a 3D command transparent or opaque.
    void setTransparent(bool transparent) { _isTransparent = transparent; }
    /// Makes the command unbatchable (drawn alone) or batchable.
    void setSkipBatching(bool skip) { _skipBatching = skip; }

protected:
    RenderCommand() = default;
    explicit RenderCommand(Type type) : _type(type) {}

    /// Depth of a model-view's translation in the visiting camera's view, negated view-space z.
    static bool depthInVisitingCamera(const Mat4& modelViewTransform, float* depth);

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
    bool _isTransparent = true;
    bool _skipBatching = false;
    bool _is3D = false;
    float _depth = 0.0f;
};

}  // namespace engine
