#include "ui/EditBoxImpl.h"

namespace engine::ui {

void EditBoxImpl::refreshInactiveText()
{
    if (_refreshInactiveText) {
        _refreshInactiveText();
    }
}

void EditBoxImpl::editingDidBegin()
{
    if (_delegate) {
        _delegate->editBoxEditingDidBegin(this);
    }
}

void EditBoxImpl::editingChanged(const std::string& text)
{
    _text = text;
    if (_delegate) {
        _delegate->editBoxTextChanged(this, text);
    }
}

void EditBoxImpl::editingDidEnd(const std::string& text)
{
    // `text` belongs to the text input, which the delegate may close before the hook runs.
    const std::string finalText = text;
    _text = finalText;
    refreshInactiveText();
    if (_delegate) {
        _delegate->editBoxEditingDidEnd(this);
        _delegate->editBoxReturn(this);
    }
    if (_endEditingHook) {
        _endEditingHook(finalText);
    }
}

}  // namespace engine::ui
