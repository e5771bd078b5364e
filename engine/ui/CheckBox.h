#pragma once

#include <functional>
#include <string>

#include "ui/AbstractCheckButton.h"
#include "ui/WidgetSupport.h"

namespace engine::ui {

/// The on/off switch: every touch that began on it flips its selected flag when it ends (also
/// one released outside) and reports the new state.
class CheckBox : public AbstractCheckButton {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using CheckBoxCallback = std::function<void(Ref*, EventType)>;

    /// An unselected check box without images, autoreleased; null on failure.
    static CheckBox* create();
    /// A check box with its five images (empty names skipped); null on failure.
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);

    std::string getDescription() const override { return "CheckBox"; }
    using AbstractCheckButton::init;

    /// Flips the flag, runs the widget's touch-ended handling, then reports the change.
    void onTouchEnded(Touch* touch, Event* event) override;

    /// The check box's own callback (sender, selected or unselected); replaces the previous one.
    void addEventListener(CheckBoxCallback callback) { _checkBoxEventCallback = std::move(callback); }
    /// The older listener form, called last with the event code.
    void setLegacyEventListener(const LegacyEventListener& listener) { _legacyListener = listener; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    /// Calls the own callback, the studio callback and the legacy listener, each when set.
    void dispatchSelectChangedEvent(bool selected) override;

private:
    LegacyEventListener _legacyListener;
    CheckBoxCallback _checkBoxEventCallback;
};

}  // namespace engine::ui
