#pragma once

#include <cstdarg>
#include <string>

#include "base/DataVisitor.h"
#include "base/Ref.h"

namespace engine {

/// A reference-counted string object.
class __String : public Ref, public Clonable {
public:
    /// Formatting stops at this many bytes, terminator included; longer output is cut.
    static constexpr std::size_t kFormatBufferSize = 100 * 1024;

    __String() = default;
    explicit __String(const std::string& text) : _string(text) {}

    /// An autoreleased string object holding `text`; nullptr when memory runs out.
    static __String* create(const std::string& text);

    /// An autoreleased string object holding the printf-style formatted text (cut to 102,399
    /// characters); nullptr when memory runs out.
    static __String* createWithFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    /// Stores `text`; always true.
    bool init(const std::string& text);

    /// Replaces the text with the printf-style formatted arguments (cut to 102,399 characters).
    /// Returns false and keeps the old text when the working buffer cannot be allocated.
    bool initWithFormatAndValist(const char* format, va_list arguments)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 0)))
#endif
        ;

    /// The characters, zero-terminated.
    const char* getCString() const { return _string.c_str(); }
    /// The text.
    const std::string& getString() const { return _string; }
    /// Length in bytes.
    std::size_t length() const { return _string.size(); }

    /// True when `other` is a string object holding the same bytes.
    virtual bool isEqual(const Ref* other) const;

    /// Hands this object to the visitor's string operation.
    virtual void acceptVisitor(DataVisitor& visitor) const { visitor.visit(this); }

    /// An autoreleased string object with the same text.
    __String* clone() const override { return create(_string); }

private:
    std::string _string;
};

}  // namespace engine
