#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Mat4;
class Renderer;
class TextFieldTTF;

/// Lets an owner veto what a text field does with keyboard input. Each answer true refuses.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    /// True refuses attaching the field to the keyboard.
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    /// True refuses detaching it.
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    /// True keeps `text` (byte length `length`) out of the field; a typed return arrives as "\n".
    virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, std::size_t /*length*/)
    {
        return false;
    }
    /// True keeps the `length` bytes at `deleted` in the field.
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*deleted*/, std::size_t /*length*/)
    {
        return false;
    }
    /// True skips the field's own visit.
    virtual bool onVisit(TextFieldTTF* /*sender*/, Renderer* /*renderer*/, const Mat4& /*transform*/,
                         std::uint32_t /*flags*/)
    {
        return false;
    }
};

}  // namespace engine
