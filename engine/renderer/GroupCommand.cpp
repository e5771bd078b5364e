/*
 * Hands out render-queue ids and takes them back: a group command holds one from construction to
 * destruction, swapping it in init, and retains the pool so that its destructor can still reach
 * it.
 */
#include "renderer/GroupCommand.h"

#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

namespace engine {

int GroupCommandManager::getGroupID()
{
    int id = 0;
    if (!_unusedIDs.empty()) {
        id = _unusedIDs.back();
        _unusedIDs.pop_back();
    } else if (_renderer) {
        id = _renderer->createRenderQueue();
    } else {
        // Not entered in the mapping, so releasing this 0 later changes nothing.
        return 0;
    }
    _groupMapping[id] = true;
    return id;
}

void GroupCommandManager::releaseGroupID(int groupID)
{
    // A second release would let two group commands share one queue.
    if (!isInUse(groupID)) return;
    _groupMapping[groupID] = false;
    _unusedIDs.push_back(groupID);
}

bool GroupCommandManager::isInUse(int groupID) const
{
    auto found = _groupMapping.find(groupID);
    return found != _groupMapping.end() && found->second;
}

GroupCommand::GroupCommand() : GroupCommand(RenderHost::currentRenderer()) {}

GroupCommand::GroupCommand(Renderer* renderer) : RenderCommand(Type::GROUP_COMMAND)
{
    assignRetained(_manager, renderer->getGroupCommandManager());
    _renderQueueID = _manager->getGroupID();
}

GroupCommand::~GroupCommand()
{
    _manager->releaseGroupID(_renderQueueID);
    safeRelease(_manager);
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    // Releasing first puts a held id on top of the stack: with 5 and 7 free and 3 held, 3 is
    // pushed and popped straight back.
    _manager->releaseGroupID(_renderQueueID);
    _renderQueueID = _manager->getGroupID();
}

}  // namespace engine
