/*
 * Turns the end of a touch into a flip of the selected flag and tells up to three listeners about
 * it. The flag and its drawing live in the base class; this class adds the moment of the flip, the
 * reporting and the copying of listeners.
 */
#include "ui/CheckBox.h"

namespace engine::ui {

CheckBox* CheckBox::create()
{
    return createAutoreleased<CheckBox>();
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type)
{
    return createWithInitializer<CheckBox>([&](CheckBox* box) {
        return box->init(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    });
}

Widget* CheckBox::createCloneInstance()
{
    return CheckBox::create();
}

void CheckBox::onTouchEnded(Touch* touch, Event* event)
{
    const bool selected = !isSelected();
    // The flag flips before the base handling, so code run from there already sees the new state.
    setSelected(selected);
    AbstractCheckButton::onTouchEnded(touch, event);
    dispatchSelectChangedEvent(selected);
}

void CheckBox::dispatchSelectChangedEvent(bool selected)
{
    // A callback may drop the last outside reference; the guard keeps the box alive until the
    // remaining listeners have run.
    ScopedRetain guard(this);
    const EventType type = selected ? EventType::SELECTED : EventType::UNSELECTED;
    callReplaceable(_checkBoxEventCallback, this, type);
    callReplaceable(_eventCallback, this, int(type));
    _legacyListener(this, int(type));
}

void CheckBox::copySpecialProperties(Widget* model)
{
    auto* other = dynamic_cast<CheckBox*>(model);
    if (!other) {
        return;
    }
    AbstractCheckButton::copySpecialProperties(model);
    _legacyListener = other->_legacyListener;
    _checkBoxEventCallback = other->_checkBoxEventCallback;
    _eventCallback = other->_eventCallback;
}

}  // namespace engine::ui
