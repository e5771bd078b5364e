#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;

/// An ordered list of values.
using ValueVector = std::vector<Value>;
/// A dictionary from text keys to values.
using ValueMap = std::unordered_map<std::string, Value>;
/// A dictionary from integer keys to values.
using ValueMapIntKey = std::unordered_map<int, Value>;

/// Read-only empty containers, handed out when a value is asked for a container it does not hold.
extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

/// A tagged variant: nothing, one number, a flag, a text, a list or a dictionary.
///
/// Texts, lists and dictionaries are owned by the value and deep-copied with it; moving a value
/// hands its payload over without allocating. The as...() conversions are lenient: a reader can
/// ask for an integer whether the file stored a number or a text, and a kind with no sensible
/// conversion gives 0, false or the empty text.
class Value {
public:
    /// The kind of payload; the numbers are stable.
    enum class Type : std::int32_t {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        FLOAT = 3,
        DOUBLE = 4,
        BOOLEAN = 5,
        STRING = 6,
        VECTOR = 7,
        MAP = 8,
        INT_KEY_MAP = 9,
    };

    /// The shared value of type NONE.
    static const Value Null;

    /// A value of type NONE.
    Value();
    /// A BYTE value.
    explicit Value(unsigned char value);
    /// An INTEGER value.
    Value(int value);
    /// A FLOAT value.
    Value(float value);
    /// A DOUBLE value.
    Value(double value);
    /// A BOOLEAN value.
    Value(bool value);
    /// A STRING value holding a copy of `text`; a null pointer gives the empty text.
    Value(const char* text);
    /// A STRING value holding a copy of `text`; a null pointer gives the empty text.
    Value(char* text) : Value(static_cast<const char*>(text)) {}
    /// Other pointers would silently become BOOLEAN values: refused at compile time.
    template <typename T, typename = std::enable_if_t<!std::is_same<std::remove_cv_t<T>, char>::value>>
    Value(T* pointer) = delete;
    /// A STRING value.
    Value(const std::string& text);
    /// A STRING value that takes over `text`.
    Value(std::string&& text);
    /// A VECTOR value holding a deep copy of `list`.
    Value(const ValueVector& list);
    /// A VECTOR value that takes over the elements of `list`.
    Value(ValueVector&& list);
    /// A MAP value holding a deep copy of `dictionary` (its maximum load factor included).
    Value(const ValueMap& dictionary);
    /// A MAP value that takes over the entries of `dictionary`.
    Value(ValueMap&& dictionary);
    /// An INT_KEY_MAP value holding a deep copy of `dictionary`.
    Value(const ValueMapIntKey& dictionary);
    /// An INT_KEY_MAP value that takes over the entries of `dictionary`.
    Value(ValueMapIntKey&& dictionary);

    /// A deep copy of `other`.
    Value(const Value& other);
    /// Takes over the payload of `other`, which is left NONE; never allocates.
    Value(Value&& other) noexcept;
    ~Value();

    /// Deep copy; assigning a value to itself does nothing.
    Value& operator=(const Value& other);
    /// Takes over the payload of `other`, which is left NONE; never allocates.
    Value& operator=(Value&& other) noexcept;

    Value& operator=(unsigned char value);
    Value& operator=(int value);
    Value& operator=(float value);
    Value& operator=(double value);
    Value& operator=(bool value);
    /// A null pointer stores the empty text.
    Value& operator=(const char* text);
    Value& operator=(const std::string& text);
    Value& operator=(std::string&& text);
    Value& operator=(const ValueVector& list);
    Value& operator=(ValueVector&& list);
    Value& operator=(const ValueMap& dictionary);
    Value& operator=(ValueMap&& dictionary);
    Value& operator=(const ValueMapIntKey& dictionary);
    Value& operator=(ValueMapIntKey&& dictionary);

    /// Same type and equal payload (containers compared element by element).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    /// The payload's kind.
    Type getType() const { return _type; }
    /// True for NONE.
    bool isNull() const { return _type == Type::NONE; }

    /// The payload as a byte (numbers are truncated and clamped to 0..255; other kinds as asInt).
    unsigned char asByte() const;
    /// The payload as a signed 32-bit integer; numbers are truncated toward zero and clamped to
    /// the integer range (NaN gives 0); a text is read like C atoi (0 when it holds no number).
    int asInt() const;
    /// The payload as a float; a text keeps at most 7 digits after its first point.
    float asFloat() const;
    /// The payload as a double; a text keeps at most 7 digits after its first point.
    double asDouble() const;
    /// The payload as a flag; a text is false only when it is exactly "0" or "false".
    bool asBool() const;
    /// The payload as text: fixed-point with 7 (float) or 16 (double) decimals, "true"/"false",
    /// the text itself, or "" for NONE and containers.
    std::string asString() const;

    /// The held list, or ValueVectorNull when the value holds no list (read-only in that case:
    /// the mutable form turns the value into an empty VECTOR first).
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    /// The held dictionary, or ValueMapNull when the value holds none (the mutable form turns
    /// the value into an empty MAP first).
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    /// The held integer-keyed dictionary, or ValueMapIntKeyNull when the value holds none (the
    /// mutable form turns the value into an empty INT_KEY_MAP first).
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    /// A printable, indented description for diagnostics: "\n" and then the value's lines.
    std::string getDescription() const;

    /// Frees an owned payload and leaves the value NONE.
    void clear();
    /// Prepares the value to hold `type`: keeps the payload object when the type is already
    /// held, otherwise frees it and makes an empty text, list or dictionary as needed.
    void reset(Type type);

private:
    void copyPayloadFrom(const Value& other);
    bool holdsContainer() const;
    void describeInto(std::string& out, int depth) const;

    union Payload {
        unsigned char byteValue;
        int intValue;
        float floatValue;
        double doubleValue;
        bool boolValue;
        std::string* text;
        ValueVector* list;
        ValueMap* map;
        ValueMapIntKey* intKeyMap;
    };

    Payload _field{};
    Type _type = Type::NONE;
};

}  // namespace engine
