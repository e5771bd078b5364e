/*
 * Supplies the default behaviour of actions: remembering the node on start, forgetting it on stop,
 * and doing nothing when stepped.
 */
#include "action/Action.h"

#include "action/ActionManager.h"
#include "base/StringUtils.h"
#include "scene/Node.h"

namespace engine {

std::string Action::getDescription() const
{
    return StringUtils::format("<Action | Tag = %d", _tag);
}

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

// `_originalTarget` has to survive, as ActionManager::removeAction() uses it to find the action
// after stopping it.
void Action::stop() { _target = nullptr; }

void Action::step(float /*dt*/) {}

bool Action::stoppedDuringStep() const
{
    if (!_target) return true;
    const ActionManager* manager = _originalTarget ? _originalTarget->getActionManager() : nullptr;
    return manager && manager->isSteppedActionRemoved(_originalTarget);
}

void Action::update(float /*t*/) {}

}  // namespace engine
