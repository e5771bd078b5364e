/*
 * Runs a stored callback when the action is updated: update() leads to the virtual execute(),
 * which picks a member function if one is set and a std::function otherwise. The node variant
 * keeps callbacks of its own and overrides execute() to pass the action's node, while it shares
 * the selector target and update() with its base.
 */
#include "action/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    return createWithInitializer<CallFunc>([&](CallFunc* action) { return action->initWithFunction(function); });
}

CallFunc::~CallFunc() { safeRelease(_selectorTarget); }

bool CallFunc::initWithFunction(const std::function<void()>& function)
{
    _function = function;
    return true;
}

bool CallFunc::initWithTarget(Ref* selectorTarget, SEL_CallFunc selector)
{
    // Checked before anything is stored, so a refused call leaves the previous callback in place.
    if (!selectorTarget || !selector) return false;
    setSelectorTarget(selectorTarget);
    _callFunc = selector;
    return true;
}

void CallFunc::setSelectorTarget(Ref* selectorTarget) { assignRetained(_selectorTarget, selectorTarget); }

void CallFunc::execute()
{
    if (_callFunc) {
        (_selectorTarget->*_callFunc)();
    } else if (_function) {
        _function();
    }
}

void CallFunc::update(float /*t*/) { execute(); }

CallFunc* CallFunc::clone() const
{
    return createWithInitializer<CallFunc>([this](CallFunc* action) {
        // Chosen by the same test as in execute(), so the copy calls what this action would; with
        // neither callback set, it copies an empty function and does nothing.
        return _callFunc ? action->initWithTarget(_selectorTarget, _callFunc)
                         : action->initWithFunction(_function);
    });
}

CallFunc* CallFunc::reverse() const { return clone(); }

// ---- CallFuncN ----------------------------------------------------------------------------------

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    return createWithInitializer<CallFuncN>([&](CallFuncN* action) { return action->initWithFunction(function); });
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& function)
{
    _functionN = function;
    return true;
}

bool CallFuncN::initWithTarget(Ref* selectorTarget, SEL_CallFuncN selector)
{
    if (!selectorTarget || !selector) return false;
    setSelectorTarget(selectorTarget);
    _callFuncN = selector;
    return true;
}

void CallFuncN::execute()
{
    // Looks only at the node variant's own pair; a callback stored in the base's fields is not
    // called from here.
    if (_callFuncN) {
        (_selectorTarget->*_callFuncN)(_target);
    } else if (_functionN) {
        _functionN(_target);
    }
}

CallFuncN* CallFuncN::clone() const
{
    return createWithInitializer<CallFuncN>([this](CallFuncN* action) {
        return _callFuncN ? action->initWithTarget(_selectorTarget, _callFuncN)
                          : action->initWithFunction(_functionN);
    });
}

}  // namespace engine
