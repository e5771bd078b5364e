#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "renderer/RenderCommand.h"

namespace engine {

class Renderer;

/// The pool of render-queue ids behind group commands. Owned by the renderer and held by every
/// group command, so a command that outlives the renderer can still hand its id back; ids are
/// reused last-released first, and their queues live as long as the renderer.
class GroupCommandManager : public Ref {
public:
    /// A pool that creates new queues in `renderer`.
    explicit GroupCommandManager(Renderer* renderer) : _renderer(renderer) {}

    /// The most recently released id, or the id of a newly created queue; marked in use. 0 (the
    /// base queue, never drawn as a group) once the renderer is gone and no id is free.
    int getGroupID();
    /// Marks the id free for reuse.
    void releaseGroupID(int groupID);
    /// True while the id is held by a group command.
    bool isInUse(int groupID) const;
    /// Called by the renderer as it is destroyed: no new queues can be made afterwards.
    void detachRenderer() { _renderer = nullptr; }

private:
    Renderer* _renderer;  // weak: the renderer owns this pool and detaches itself on destruction
    std::unordered_map<int, bool> _groupMapping;
    std::vector<int> _unusedIDs;
};

/// Stands in its parent queue for a whole render queue of its own: commands added between
/// Renderer::pushGroup(getRenderQueueID()) and Renderer::popGroup are drawn at its place.
class GroupCommand : public RenderCommand {
public:
    /// Takes a queue id from the director's renderer.
    GroupCommand();
    /// Takes a queue id from `renderer`.
    explicit GroupCommand(Renderer* renderer);
    /// Releases the queue id.
    ~GroupCommand() override;
    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;

    /// Sets the global z; keeps the same queue id (released and taken back).
    void init(float globalOrder);

    /// The id of the render queue this command stands for.
    int getRenderQueueID() const { return _renderQueueID; }

private:
    GroupCommandManager* _manager = nullptr;  // retained: it may outlive the renderer
    int _renderQueueID = 0;
};

}  // namespace engine
