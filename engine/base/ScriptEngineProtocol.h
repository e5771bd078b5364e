#pragma once

namespace engine {

class Ref;

/// An event the engine offers to a script engine: its kind and kind-specific data.
struct ScriptEvent {
    /// The kinds the engine sends.
    enum Kind { NODE_EVENT = 0, SCHEDULE_EVENT = 3, RESTART_EVENT = 11, ACTION_EVENT = 12 };

    int kind = NODE_EVENT;
    void* data = nullptr;
};

/// The node events of a NODE_EVENT.
enum class ScriptNodeEvent { ENTER = 0, EXIT = 1, ENTER_TRANSITION_DID_FINISH = 2, EXIT_TRANSITION_DID_START = 3, CLEANUP = 4 };

/// Data of a NODE_EVENT: the node and what happened to it.
struct ScriptNodeEventData {
    void* node = nullptr;
    ScriptNodeEvent event = ScriptNodeEvent::ENTER;
};

/// Data of an ACTION_EVENT: the action, its event code and an extra pointer.
struct ScriptActionEventData {
    void* action = nullptr;
    int event = 0;
    void* param = nullptr;
};

/// What a script engine implements to receive the engine's object and node events. No
/// script engine is part of this system; the interface marks where one would plug in.
class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    /// 0 for none; 1 and 2 for the two script languages the hooks tell apart.
    virtual int getScriptType() const = 0;
    /// Forgets the script-side mirror of `object`.
    virtual void removeScriptObjectByObject(Ref* object) = 0;
    /// Forgets the script handler with this id.
    virtual void removeScriptHandler(int handler) = 0;
    /// Offers an event; returns non-zero when the script side handled it.
    virtual int sendEvent(ScriptEvent* event) = 0;
    /// Marks (or clears) that the current call comes from the script side.
    virtual void setCalledFromScript(bool called) = 0;
    /// Whether the current call comes from the script side.
    virtual bool isCalledFromScript() const = 0;
};

}  // namespace engine
