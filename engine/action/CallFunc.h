#pragma once

#include "action/ActionInstant.h"

#include <functional>

namespace engine {

/// A member function of a `Ref` subclass taking no arguments, for CallFunc.
using SEL_CallFunc = void (Ref::*)();
/// A member function of a `Ref` subclass taking the action's node, for CallFuncN.
using SEL_CallFuncN = void (Ref::*)(Node*);

/// Calls a function once, when the action runs.
class CallFunc : public ActionInstant {
public:
    /// A new action calling a copy of `function`; null when memory runs out.
    static CallFunc* create(const std::function<void()>& function);

    ~CallFunc() override;

    /// Stores a copy of the function; always true.
    bool initWithFunction(const std::function<void()>& function);
    /// Stores a member function to call on `selectorTarget` (retained); false for nulls.
    bool initWithTarget(Ref* selectorTarget, SEL_CallFunc selector);

    /// Calls the member function on its target, else the function, else nothing.
    virtual void execute();
    /// Ignores `t` and calls execute().
    void update(float t) override;
    /// A new action calling the same member function or a copy of the function.
    CallFunc* clone() const override;
    /// The same as clone().
    CallFunc* reverse() const override;

    Ref* getTargetCallback() const { return _selectorTarget; }

protected:
    void setSelectorTarget(Ref* selectorTarget);

    Ref* _selectorTarget = nullptr;
    SEL_CallFunc _callFunc = nullptr;
    std::function<void()> _function;
};

/// Calls a function with the action's node, once, when the action runs.
class CallFuncN : public CallFunc {
public:
    /// A new action calling a copy of `function` with its node; null when memory runs out.
    static CallFuncN* create(const std::function<void(Node*)>& function);

    /// Stores a copy of the function; always true.
    bool initWithFunction(const std::function<void(Node*)>& function);
    /// Stores a member function to call on `selectorTarget` (retained); false for nulls.
    bool initWithTarget(Ref* selectorTarget, SEL_CallFuncN selector);

    /// Calls the member function or else the function with the target node.
    void execute() override;
    /// A new action calling the same member function or a copy of the function.
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

protected:
    SEL_CallFuncN _callFuncN = nullptr;
    std::function<void(Node*)> _functionN;
};

}  // namespace engine
