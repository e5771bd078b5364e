/*
 * Copies layout parameters in two steps: clone() has the virtual createCloneInstance() make an
 * object of the concrete class, and that object's copyProperties() then pulls the values from the
 * source, so a subclass takes part by overriding those two.
 */
#include "ui/LayoutParameter.h"

namespace engine::ui {

LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* copy = createCloneInstance();
    if (copy) {
        copy->copyProperties(this);
    }
    return copy;
}

void LayoutParameter::copyProperties(LayoutParameter* model)
{
    if (model) {
        _margin = model->_margin;
    }
}

LinearLayoutParameter* LinearLayoutParameter::create()
{
    return createAutoreleased<LinearLayoutParameter>();
}

LayoutParameter* LinearLayoutParameter::createCloneInstance()
{
    return create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // A model of another class makes the cast null; its margin is still taken and the gravity here
    // stays.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        _gravity = linear->_gravity;
    }
}

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    return createAutoreleased<RelativeLayoutParameter>();
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance()
{
    return create();
}

void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // _put is not copied, so a clone starts as not placed.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeWidgetName = relative->_relativeWidgetName;
        _relativeLayoutName = relative->_relativeLayoutName;
    }
}

}  // namespace engine::ui
