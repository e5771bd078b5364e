#include "action/ExtraAction.h"

namespace engine {

ExtraAction* ExtraAction::create()
{
    return createActionWith<ExtraAction>([](ExtraAction*) { return true; });
}

void ExtraAction::step(float /*dt*/) {}

void ExtraAction::update(float /*t*/) {}

}  // namespace engine
