#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class Component;
class Node;

/// The components of one node, keyed by name. The container retains every component in it and
/// is owned by its node.
class ComponentContainer {
public:
    /// An empty container for `owner`.
    explicit ComponentContainer(Node* owner);
    ~ComponentContainer();

    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    /// The component stored under `name`, or null.
    Component* get(const std::string& name) const;
    /// Attaches `component` under its name; false (and nothing changes) when the name is taken.
    bool add(Component* component);
    /// Detaches the component stored under `name`; false when there is none.
    bool remove(const std::string& name);
    /// Detaches `component` by its name; false when there is none.
    bool remove(Component* component);
    /// Detaches every component and stops the owner's per-frame update.
    void removeAll();
    /// Updates every component while keeping the owner alive; components added during the
    /// walk wait for the next one, and those removed during it are skipped.
    void visit(float delta);
    /// Forwards the owner's enter to every component, as visit() walks them.
    void onEnter();
    /// Forwards the owner's exit to every component, as visit() walks them.
    void onExit();
    /// Whether no component is attached.
    bool isEmpty() const { return _components.empty(); }

private:
    // Calls `call` on each component attached when the walk starts and still attached when its
    // turn comes, keeping the owner and each component alive through its call.
    template <typename Call>
    void callEachCurrent(Call call);
    /// Whether `component` is attached, under whatever name it was filed (it may have been
    /// renamed since).
    bool holds(const Component* component) const;

    Node* _owner;
    std::unordered_map<std::string, Component*> _components;
};

}  // namespace engine
