/*
 * Default behaviour for a component: the hooks do nothing and init and serialize report success,
 * so a subclass overrides just what it needs.
 */
#include "scene/Component.h"

namespace engine {

Component* Component::create() { return createAutoreleased<Component>(); }

Component::Component() = default;

Component::~Component() = default;

bool Component::init() { return true; }

void Component::update(float /*delta*/) {}

bool Component::serialize(void* /*data*/) { return true; }

void Component::onEnter() {}

void Component::onExit() {}

void Component::onAdd() {}

void Component::onRemove() {}

}  // namespace engine
