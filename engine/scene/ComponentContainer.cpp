#include "scene/ComponentContainer.h"

#include <vector>

#include "scene/Component.h"
#include "scene/Node.h"

namespace engine {

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer()
{
    // The owner empties the container before deleting it; release anything left over.
    for (auto& entry : _components) {
        entry.second->setOwner(nullptr);
        entry.second->release();
    }
}

Component* ComponentContainer::get(const std::string& name) const
{
    auto found = _components.find(name);
    return found == _components.end() ? nullptr : found->second;
}

bool ComponentContainer::add(Component* component)
{
    if (!component) return false;
    if (!_components.emplace(component->getName(), component).second) return false;
    component->retain();
    component->setOwner(_owner);
    component->onAdd();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    auto found = _components.find(name);
    if (found == _components.end()) return false;
    Component* component = found->second;
    _components.erase(found);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component)
{
    if (!component || get(component->getName()) != component) return false;
    return remove(component->getName());
}

void ComponentContainer::removeAll()
{
    if (_components.empty()) return;
    auto components = std::move(_components);
    _components.clear();
    for (auto& entry : components) {
        entry.second->onRemove();
        entry.second->setOwner(nullptr);
        entry.second->release();
    }
    _owner->unscheduleUpdate();
}

bool ComponentContainer::holds(const Component* component) const
{
    if (get(component->getName()) == component) return true;
    for (const auto& entry : _components) {
        if (entry.second == component) return true;
    }
    return false;
}

template <typename Call>
void ComponentContainer::callEachCurrent(Call call)
{
    if (_components.empty()) return;
    _owner->retain();
    // A snapshot, so that a component may add or remove components (itself included) while it
    // is called; one removed during the walk is not called any more. Updates run every frame
    // for every node a layout gave a component, and those hold one or two: a few fit on the
    // stack.
    constexpr std::size_t kOnStack = 4;
    Component* onStack[kOnStack];
    std::vector<Component*> onHeap;
    Component** snapshot = onStack;
    if (_components.size() > kOnStack) {
        onHeap.resize(_components.size());
        snapshot = onHeap.data();
    }
    std::size_t count = 0;
    for (auto& entry : _components) {
        entry.second->retain();
        snapshot[count++] = entry.second;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = snapshot[i];
        if (holds(component)) call(component);
        component->release();
    }
    _owner->release();
}

void ComponentContainer::visit(float delta)
{
    callEachCurrent([delta](Component* component) { component->update(delta); });
}

void ComponentContainer::onEnter()
{
    callEachCurrent([](Component* component) { component->onEnter(); });
}

void ComponentContainer::onExit()
{
    callEachCurrent([](Component* component) { component->onExit(); });
}

}  // namespace engine
