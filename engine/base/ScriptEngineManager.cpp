/*
 * Routes action and node events to a script engine through one lazily created manager. The public
 * senders wrap their arguments in an event record and pass it to send(), which reports whether the
 * engine returned nonzero. Two variants first ask the engine whether the current call came from
 * script, and hold the event back if so.
 */
#include "base/ScriptEngineManager.h"

namespace engine {

namespace {
namespace script_hooks {

ScriptEngineManager* s_manager = nullptr;

}  // namespace script_hooks
}  // namespace

ScriptEngineManager* ScriptEngineManager::getInstance()
{
    if (!script_hooks::s_manager) script_hooks::s_manager = new ScriptEngineManager();
    return script_hooks::s_manager;
}

void ScriptEngineManager::destroyInstance()
{
    delete script_hooks::s_manager;
    script_hooks::s_manager = nullptr;
}

// The manager owns its engine; deleting a null one does nothing.
ScriptEngineManager::~ScriptEngineManager() { delete _scriptEngine; }

bool ScriptEngineManager::send(ScriptEvent& event)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    return engine && engine->sendEvent(&event) != 0;
}

bool ScriptEngineManager::sendActionEvent(void* action, int event, void* param)
{
    // Both records live on the stack, so they are valid only until send() returns.
    ScriptActionEventData data{action, event, param};
    ScriptEvent scriptEvent{ScriptEvent::ACTION_EVENT, &data};
    return send(scriptEvent);
}

bool ScriptEngineManager::sendNodeEvent(void* node, ScriptNodeEvent event)
{
    ScriptNodeEventData data{node, event};
    ScriptEvent scriptEvent{ScriptEvent::NODE_EVENT, &data};
    return send(scriptEvent);
}

bool ScriptEngineManager::sendNodeEventIfNotCalledFromScript(void* node, ScriptNodeEvent event)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine || engine->isCalledFromScript()) return false;
    return sendNodeEvent(node, event);
}

bool ScriptEngineManager::sendNodeEventOrClearCalledFromScript(void* node, ScriptNodeEvent event)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine) return false;
    if (engine->isCalledFromScript()) {
        // The mark suppresses one event: this call clears it, and the next is sent unless the mark
        // was set again.
        engine->setCalledFromScript(false);
        return false;
    }
    return sendNodeEvent(node, event);
}

}  // namespace engine
