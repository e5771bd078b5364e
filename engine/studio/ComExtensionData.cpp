/*
 * Attaches editor data to a node as a component found by its fixed name. The text lives in the
 * component itself, while the action tag is held by an owned timeline object that init must create
 * before either tag accessor runs.
 */
#include "studio/ComExtensionData.h"

#include "scene/Node.h"
#include "studio/ActionTimelineData.h"

namespace engine::studio {

const char* const ComExtensionData::COMPONENT_NAME = "ComExtensionData";

ComExtensionData* ComExtensionData::create() { return createAutoreleased<ComExtensionData>(); }

void ComExtensionData::attachTo(Node* node, const std::string& customProperty, int actionTag)
{
    ComExtensionData* data = create();
    if (node == nullptr || data == nullptr) return;
    data->setCustomProperty(customProperty);
    data->setActionTag(actionTag);
    // The old component goes first because both share one name, which keeps a node at one.
    if (node->getComponent(COMPONENT_NAME) != nullptr) node->removeComponent(COMPONENT_NAME);
    node->addComponent(data);
}

ComExtensionData::~ComExtensionData()
{
    // The pointer is still null when init could not allocate it.
    if (_timelineData != nullptr) _timelineData->release();
}

bool ComExtensionData::init()
{
    _timelineData = new (std::nothrow) timeline::ActionTimelineData();
    if (_timelineData == nullptr) return false;
    setName(COMPONENT_NAME);
    return true;
}

void ComExtensionData::onEnter() {}

void ComExtensionData::onExit() { onRemove(); }

void ComExtensionData::onAdd() {}

void ComExtensionData::onRemove() {}

void ComExtensionData::setActionTag(int actionTag) { _timelineData->setActionTag(actionTag); }

int ComExtensionData::getActionTag() const { return _timelineData->getActionTag(); }

}  // namespace engine::studio
