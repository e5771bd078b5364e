/*
 * Lets time pass without touching the node: update() is empty, and a copy or reverse needs only
 * the same duration.
 */
#include "action/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float seconds)
{
    return createWithInitializer<DelayTime>([seconds](DelayTime* action) { return action->initWithDuration(seconds); });
}

void DelayTime::update(float /*t*/) {}

DelayTime* DelayTime::clone() const { return create(_duration); }

DelayTime* DelayTime::reverse() const { return create(_duration); }

}  // namespace engine
