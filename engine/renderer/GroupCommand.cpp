#include "renderer/GroupCommand.h"

#include "renderer/Renderer.h"
#include "scene/Director.h"

namespace engine {

int GroupCommandManager::getGroupID()
{
    int id = 0;
    if (!_unusedIDs.empty()) {
        id = _unusedIDs.back();
        _unusedIDs.pop_back();
    } else {
        id = _renderer->createRenderQueue();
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

GroupCommand::GroupCommand() : GroupCommand(Director::getInstance()->getRenderer()) {}

GroupCommand::GroupCommand(Renderer* renderer) : RenderCommand(Type::GROUP_COMMAND), _renderer(renderer)
{
    _renderQueueID = _renderer->getGroupCommandManager()->getGroupID();
}

GroupCommand::~GroupCommand()
{
    _renderer->getGroupCommandManager()->releaseGroupID(_renderQueueID);
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    GroupCommandManager* manager = _renderer->getGroupCommandManager();
    manager->releaseGroupID(_renderQueueID);
    _renderQueueID = manager->getGroupID();
}

}  // namespace engine
