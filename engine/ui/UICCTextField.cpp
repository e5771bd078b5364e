/*
 * Edits text under a character limit and an optional mask, while acting as its own delegate. The
 * real text stays in TextFieldTTF and the mask is written only to the underlying Label, so it has
 * to be redrawn after each edit that leaves text behind. The delegate hooks do no work beyond
 * raising flags and refusing text once the limit is reached; the owner polls and clears those
 * flags.
 */
#include "ui/UICCTextField.h"

#include <algorithm>

namespace engine::ui {

namespace {
namespace inner_text_field {

// UTF-8 continuation bytes have the form 10xxxxxx, so any other byte starts a character. For "é",
// bytes C3 A9, C3 masks to C0 and counts, A9 masks to 80 and does not: one character.
bool isLeadByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

bool isLineFeed(const char* text, std::size_t length)
{
    return length == 1 && text[0] == '\n';
}

}  // namespace inner_text_field
}  // namespace

UICCTextField* UICCTextField::create(const std::string& placeHolder, const std::string& fontName, float fontSize)
{
    return createWithInitializer<UICCTextField>([&](UICCTextField* field) {
        if (!field->init() || !field->initWithPlaceHolder("", fontName, fontSize)) {
            return false;
        }
        if (!placeHolder.empty()) {
            field->setPlaceHolder(placeHolder);
        }
        return true;
    });
}

void UICCTextField::onEnter()
{
    TextFieldTTF::onEnter();
    // The hooks below are reached through this delegate link, so the flags are raised by editing
    // only once it is set.
    setDelegate(this);
}

int UICCTextField::characterCount(const std::string& text)
{
    return int(std::count_if(text.begin(), text.end(), inner_text_field::isLeadByte));
}

std::string UICCTextField::firstCharacters(const std::string& text, int count)
{
    if (count <= 0) {
        return "";
    }
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stops at the lead byte of the character after the last wanted one. For "aéb" and count
        // 2, lead bytes sit at 0, 1 and 3; at index 3 seen is 2, so the first 3 bytes, "aé", are
        // returned.
        if (inner_text_field::isLeadByte(text[i]) && seen++ == count) {
            return text.substr(0, i);
        }
    }
    return text;
}

// ---- typing ----------------------------------------------------------------------------------

void UICCTextField::insertText(const char* text, std::size_t length)
{
    if (!text) {
        return;
    }
    std::string insert(text, length);
    if (!inner_text_field::isLineFeed(text, length) && _maxLengthEnabled) {
        const int current = characterCount(getString());
        // A full field drops the text before the base class sees it, so this path raises no insert
        // flag; the mask is merely drawn again.
        if (current >= _maxLength) {
            if (_passwordEnabled) {
                showPasswordMask(getString());
            }
            return;
        }
        if (current + characterCount(insert) > _maxLength) {
            // Only the free room is filled: with a maximum of 5 and 3 characters present, 4
            // offered characters are cut to the first 2.
            insert = firstCharacters(insert, _maxLength - current);
        }
    }
    TextFieldTTF::insertText(insert.c_str(), insert.size());
    // The base insert displays the real text, so the mask must follow it. An empty field is
    // skipped, which leaves the place holder visible.
    if (_passwordEnabled && getCharCount() > 0) {
        showPasswordMask(getString());
    }
}

void UICCTextField::deleteBackward()
{
    TextFieldTTF::deleteBackward();
    if (getCharCount() > 0 && _passwordEnabled) {
        showPasswordMask(getString());
    }
}

// ---- password mask ---------------------------------------------------------------------------

void UICCTextField::setPasswordStyleText(const std::string& styleText)
{
    if (styleText.size() != 1) {
        return;
    }
    const auto byte = static_cast<unsigned char>(styleText[0]);
    if (byte < 33 || byte > 126) {
        return;
    }
    _passwordStyleText = styleText;
}

void UICCTextField::showPasswordMask(const std::string& text)
{
    int count = characterCount(text);
    if (_maxLengthEnabled) {
        // A negative maximum counts as 0, giving an empty mask.
        count = std::min(count, std::max(_maxLength, 0));
    }
    std::string mask;
    for (int i = 0; i < count; ++i) {
        mask += _passwordStyleText;
    }
    // The qualified call changes only what is displayed. Going through TextFieldTTF::setString
    // would replace the real text with the mask.
    Label::setString(mask);
}

// ---- delegate hooks --------------------------------------------------------------------------

bool UICCTextField::onTextFieldAttachWithIME(TextFieldTTF* /*sender*/)
{
    _attachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldDetachWithIME(TextFieldTTF* /*sender*/)
{
    _detachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* text, std::size_t length)
{
    if (inner_text_field::isLineFeed(text, length)) {
        return false;
    }
    // The flag is raised before the limit is checked, so it records text that was offered even
    // when the return value of true refuses it.
    _insertText = true;
    return _maxLengthEnabled && getCharCount() >= _maxLength;
}

bool UICCTextField::onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*deleted*/,
                                              std::size_t /*length*/)
{
    _deleteBackward = true;
    return false;
}

}  // namespace engine::ui
