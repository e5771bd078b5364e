#pragma once

#include <string>

#include "base/Ref.h"

namespace engine {

class Node;

/// A named piece of behaviour attached to a node. The node's component container forwards the
/// node's per-frame update and its enter and exit to every component.
class Component : public Ref {
public:
    /// A plain component, autoreleased; null when `init` fails.
    static Component* create();

    Component();
    ~Component() override;

    /// Prepares the component; true by default.
    virtual bool init();

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isEnabled() const { return _enabled; }
    /// The key of the component in its owner's container.
    virtual void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    /// The node the component is attached to (not retained), or null.
    virtual void setOwner(Node* owner) { _owner = owner; }
    Node* getOwner() const { return _owner; }

    /// Called every frame while the owner is updated; nothing by default.
    virtual void update(float delta);
    /// Whether update() has work to do. A component that only carries data answers false, and
    /// its owner is then not updated every frame on its account; true by default.
    virtual bool needsUpdate() const { return true; }
    /// Reads settings from a loader's data; true, reading nothing, by default.
    virtual bool serialize(void* data);
    /// Called when the owner enters the running scene.
    virtual void onEnter();
    /// Called when the owner leaves the running scene.
    virtual void onExit();
    /// Called once the component is attached.
    virtual void onAdd();
    /// Called before the component is detached.
    virtual void onRemove();

protected:
    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

}  // namespace engine
