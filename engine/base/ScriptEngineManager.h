#pragma once

#include "base/ScriptEngineProtocol.h"

namespace engine {

/// The process-wide hook point through which the engine would pass object and node events to
/// a script engine. No script engine is part of this system: the manager holds none, every
/// send returns false, and the engine's objects all have script type 0, so no hook runs.
class ScriptEngineManager {
public:
    /// The manager, created on first use with no engine.
    static ScriptEngineManager* getInstance();
    /// Deletes the installed engine, if any, and the manager.
    static void destroyInstance();

    /// The installed script engine; null (always, in this system).
    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }

    /// Offers an action event (kind 12); whether the engine handled it (false without one).
    static bool sendActionEvent(void* action, int event, void* param);
    /// Offers a node event (kind 0); whether the engine handled it (false without one).
    static bool sendNodeEvent(void* node, ScriptNodeEvent event);
    /// As sendNodeEvent, unless the current call comes from the script side (then false).
    static bool sendNodeEventIfNotCalledFromScript(void* node, ScriptNodeEvent event);
    /// As sendNodeEvent when the call does not come from the script side; otherwise clears
    /// that mark and returns false.
    static bool sendNodeEventOrClearCalledFromScript(void* node, ScriptNodeEvent event);

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();
    static bool send(ScriptEvent& event);

    ScriptEngineProtocol* _scriptEngine = nullptr;
};

}  // namespace engine
