/*
 * Implements a reference-counted text object. Formatted creation makes an empty object first and
 * then fills it through initWithFormatAndValist, while the other paths copy the given text
 * directly.
 */
#include "base/__String.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

__String* __String::create(const std::string& text)
{
    return createAutoreleased<__String>(text);
}

__String* __String::createWithFormat(const char* format, ...)
{
    __String* result = create(std::string());
    if (!result) return nullptr;
    va_list arguments;
    va_start(arguments, format);
    bool formatted = result->initWithFormatAndValist(format, arguments);
    va_end(arguments);
    return formatted ? result : nullptr;
}

bool __String::init(const std::string& text)
{
    _string = text;
    return true;
}

bool __String::initWithFormatAndValist(const char* format, va_list arguments)
{
    auto* buffer = static_cast<char*>(std::malloc(kFormatBufferSize));
    if (!buffer) return false;
    // Output goes to a separate buffer and _string changes only afterwards, so an argument may
    // point into the current text.
    int written = std::vsnprintf(buffer, kFormatBufferSize, format, arguments);
    // A formatting error leaves an empty text rather than whatever the buffer held.
    _string.assign(written < 0 ? "" : buffer);
    std::free(buffer);
    return true;
}

bool __String::isEqual(const Ref* other) const
{
    const auto* text = dynamic_cast<const __String*>(other);
    // The cast gives null for a null pointer or another class, so both compare unequal.
    return text && text->_string == _string;
}

}  // namespace engine
