#pragma once

#include <vector>

namespace engine {

class RenderCommand;

/// One frame's commands of one render queue, filed into five lists that the renderer draws in
/// index order, plus the GL depth and cull state saved around drawing the queue.
class RenderQueue {
public:
    enum QUEUE_GROUP {
        GLOBALZ_NEG = 0,     ///< global z < 0, sorted ascending (stable)
        OPAQUE_3D = 1,       ///< 3D opaque at z 0, insertion order
        TRANSPARENT_3D = 2,  ///< 3D transparent at z 0, farthest first (stable)
        GLOBALZ_ZERO = 3,    ///< 2D at z 0 (also -0 and NaN), insertion order
        GLOBALZ_POS = 4,     ///< global z > 0, sorted ascending (stable)
        QUEUE_COUNT = 5,
    };

    /// Files a command into its list by global z, 3D flag and transparency.
    void push_back(RenderCommand* command);
    /// Number of commands in all lists.
    std::size_t size() const;
    /// Sorts the transparent 3D list by depth and the signed lists by global z.
    void sort();
    /// The commands of one list, in drawing order once sorted.
    const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return _commands[group]; }
    /// Number of commands in one list.
    std::size_t getSubQueueSize(QUEUE_GROUP group) const { return _commands[group].size(); }
    /// Empties all five lists.
    void clear();

    /// Records whether depth test and face culling are enabled and the depth-write mask.
    void saveRenderState();
    /// Re-applies the saved state to GL and mirrors it into the shared default state block.
    void restoreRenderState();

    /// Sort order of the transparent 3D list: a before b when a is farther.
    static bool compare3DCommand(const RenderCommand* a, const RenderCommand* b);
    /// Sort order of the signed lists: a before b when a's global z is smaller.
    static bool compareRenderCommand(const RenderCommand* a, const RenderCommand* b);

private:
    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    bool _isCullEnabled = false;
    bool _isDepthEnabled = false;
    bool _isDepthWriteEnabled = false;
};

}  // namespace engine
