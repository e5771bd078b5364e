#include "action/ActionInstant.h"

namespace engine {

void ActionInstant::step(float /*dt*/) { update(1.0f); }

}  // namespace engine
