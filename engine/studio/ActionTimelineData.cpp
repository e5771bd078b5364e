/*
 * Keeps one integer tag in a reference-counted object; init stores it and always reports success.
 */
#include "studio/ActionTimelineData.h"

namespace engine::studio::timeline {

ActionTimelineData* ActionTimelineData::create(int actionTag)
{
    return createAutoreleased<ActionTimelineData>(actionTag);
}

bool ActionTimelineData::init(int actionTag)
{
    _actionTag = actionTag;
    return true;
}

}  // namespace engine::studio::timeline
