#pragma once

#include <functional>
#include <string>

namespace engine::ui {

class EditBoxImpl;

/// Receives an edit box's editing events.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBoxImpl* /*editBox*/) {}
    virtual void editBoxTextChanged(EditBoxImpl* /*editBox*/, const std::string& /*text*/) {}
    virtual void editBoxEditingDidEnd(EditBoxImpl* /*editBox*/) {}
    /// Called after the ended hook whenever editing ends.
    virtual void editBoxReturn(EditBoxImpl* /*editBox*/) {}
};

/// The platform-neutral side of an edit box: its text, maximum length and delegate, and the
/// three reports its platform half makes (began, changed, ended).
class EditBoxImpl {
public:
    /// The maximum length in characters; negative (the default) means no limit.
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    /// The text as last reported.
    const std::string& getText() const { return _text; }
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    /// Runs last when editing ends, with the final text.
    void setEndEditingHook(std::function<void(const std::string&)> hook) { _endEditingHook = std::move(hook); }
    /// Redraws the text shown while not editing (a hook; nothing by default).
    void setInactiveTextRefresher(std::function<void()> refresher) { _refreshInactiveText = std::move(refresher); }
    void refreshInactiveText();

    /// Editing began: the delegate's began hook.
    void editingDidBegin();
    /// The text changed: stored, then the delegate's changed hook.
    void editingChanged(const std::string& text);
    /// Editing ended: stored, inactive text refreshed, ended and return hooks, end hook.
    void editingDidEnd(const std::string& text);

private:
    int _maxLength = -1;
    std::string _text;
    EditBoxDelegate* _delegate = nullptr;
    std::function<void(const std::string&)> _endEditingHook;
    std::function<void()> _refreshInactiveText;
};

}  // namespace engine::ui
