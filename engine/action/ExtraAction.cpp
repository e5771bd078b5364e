/*
 * Does nothing on step or update, so running it leaves the node unchanged.
 */
#include "action/ExtraAction.h"

namespace engine {

ExtraAction* ExtraAction::create()
{
    return createWithInitializer<ExtraAction>([](ExtraAction*) { return true; });
}

void ExtraAction::step(float /*dt*/) {}

void ExtraAction::update(float /*t*/) {}

}  // namespace engine
