/*
 * Implements a variant that holds nothing, a number, a flag, a string, a list or a dictionary, and
 * converts between them. The type tag says which payload field is in use; strings and containers
 * live on the heap and belong to exactly one Value. Copies go through reset(), which allocates an
 * empty payload of the right type, and then copyPayloadFrom(), while moves hand the pointer over
 * and leave the source as NONE. Const conversions fall back to zero, false or an empty result,
 * whereas the non-const container accessors turn the value itself into the requested type.
 */
#include "base/Value.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/Utils.h"
#include "math/MathBase.h"

namespace engine {

// The const container accessors return references to these when the type does not match, so they
// need neither a temporary nor a change to the value.
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;
const Value Value::Null;

namespace {
namespace value {

// C atoi rules (white space, sign, digits up to the first other character), clamped to the
// int range instead of wrapping.
int parseInt(const std::string& text)
{
    // strtol stops at its own limits on overflow, so the comparisons below also hold for very long
    // digit runs: "99999999999" gives INT_MAX, "12abc" gives 12 and "abc" gives 0.
    long parsed = std::strtol(text.c_str(), nullptr, 10);
    if (parsed > INT_MAX) return INT_MAX;
    if (parsed < INT_MIN) return INT_MIN;
    return static_cast<int>(parsed);
}

// printf-style fixed-point text with `decimals` digits after the point, of any length.
std::string fixedPoint(double number, int decimals)
{
    int length = std::snprintf(nullptr, 0, "%.*f", decimals, number);
    if (length <= 0) return std::string();
    // The first snprintf only measures. For 0.5 with 7 decimals it reports 9, the buffer gets 10
    // bytes to make room for the terminating zero, and the final resize drops that zero again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%.*f", decimals, number);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The caller owns the result; reset() stores it in the payload and clear() deletes it. A maximum
// load factor of 1 lets the table hold as many entries as buckets before it grows.
template <typename Dictionary>
Dictionary* newDictionary()
{
    auto* dictionary = new Dictionary();
    dictionary->max_load_factor(1.0f);
    return dictionary;
}

// Copies the load factor first, then every entry.
template <typename Dictionary>
void copyDictionary(Dictionary& target, const Dictionary& source)
{
    // Clearing is needed because emplace() keeps an existing entry instead of overwriting it.
    // `target` and `source` must therefore be different objects, or the entries would be gone
    // before the loop. Nested values are copied in depth by their own copy constructor.
    target.clear();
    target.max_load_factor(source.max_load_factor());
    for (const auto& entry : source) target.emplace(entry.first, entry.second);
}

}  // namespace value
}  // namespace

// ---- construction ----------------------------------------------------------------------------

Value::Value() = default;

Value::Value(unsigned char value) : _type(Type::BYTE) { _field.byteValue = value; }
Value::Value(int value) : _type(Type::INTEGER) { _field.intValue = value; }
Value::Value(float value) : _type(Type::FLOAT) { _field.floatValue = value; }
Value::Value(double value) : _type(Type::DOUBLE) { _field.doubleValue = value; }
Value::Value(bool value) : _type(Type::BOOLEAN) { _field.boolValue = value; }
// Null becomes an empty STRING, not NONE. Without this overload a string literal would choose the
// bool constructor, as pointer to bool is a standard conversion and std::string needs a
// user-defined one.
Value::Value(const char* text) : Value(std::string(text ? text : "")) {}
Value::Value(const std::string& text) : Value(std::string(text)) {}
Value::Value(std::string&& text) : _type(Type::STRING) { _field.text = new std::string(std::move(text)); }
Value::Value(const ValueVector& list) : Value(ValueVector(list)) {}
Value::Value(ValueVector&& list) : _type(Type::VECTOR) { _field.list = new ValueVector(std::move(list)); }
Value::Value(const ValueMap& dictionary) : _type(Type::MAP)
{
    // Not delegated to the moving constructor like text and lists: the entries go through
    // copyDictionary, so the load factor is in place before the first insertion.
    _field.map = new ValueMap();
    value::copyDictionary(*_field.map, dictionary);
}
Value::Value(ValueMap&& dictionary) : _type(Type::MAP)
{
    _field.map = new ValueMap(std::move(dictionary));
}
Value::Value(const ValueMapIntKey& dictionary) : _type(Type::INT_KEY_MAP)
{
    _field.intKeyMap = new ValueMapIntKey();
    value::copyDictionary(*_field.intKeyMap, dictionary);
}
Value::Value(ValueMapIntKey&& dictionary) : _type(Type::INT_KEY_MAP)
{
    _field.intKeyMap = new ValueMapIntKey(std::move(dictionary));
}

Value::Value(const Value& other)
{
    // Gives this value an empty payload of the same type, which copyPayloadFrom() needs as its
    // target.
    reset(other._type);
    copyPayloadFrom(other);
}
// The assignment calls clear() on this object, so `_type` has to start as NONE for nothing to be
// deleted.
Value::Value(Value&& other) noexcept { *this = std::move(other); }

Value::~Value() { clear(); }

// ---- assignment ------------------------------------------------------------------------------

Value& Value::operator=(const Value& other)
{
    if (this == &other) return *this;
    // Only containers can hold other Values, so numbers and strings skip the extra copy.
    if (holdsContainer() || other.holdsContainer()) {
        // `other` may live inside this value's own container, or this value inside `other`'s
        // (state["previous"] = state): copy before changing either.
        Value copy(other);
        return *this = std::move(copy);
    }
    // Does nothing when the types already match, so assigning text to text reuses the existing
    // std::string.
    reset(other._type);
    copyPayloadFrom(other);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other) return *this;
    // Detach first: `other` may live inside this value's own container.
    Payload field = other._field;
    Type type = other._type;
    // From here the payload has a single owner, the local `field`; destroying `other` deletes
    // nothing.
    other._field = Payload{};
    other._type = Type::NONE;
    // In `v = std::move(v.asValueVector()[0])` this deletes the old list together with `other`, so
    // `other` must not be touched afterwards.
    clear();
    _field = field;
    _type = type;
    return *this;
}

// Requires that reset(other._type) has run: the switch reads this value's own type and writes
// through its own pointer, which must already exist. Strings and containers are copied in depth,
// so no two Values share a pointer.
void Value::copyPayloadFrom(const Value& other)
{
    switch (_type) {
    case Type::STRING: *_field.text = *other._field.text; break;
    case Type::VECTOR: *_field.list = *other._field.list; break;
    case Type::MAP: value::copyDictionary(*_field.map, *other._field.map); break;
    case Type::INT_KEY_MAP: value::copyDictionary(*_field.intKeyMap, *other._field.intKeyMap); break;
    // Numbers, flags and NONE own no memory, so the payload can be copied as it is.
    default: _field = other._field; break;
    }
}

bool Value::holdsContainer() const
{
    return _type == Type::VECTOR || _type == Type::MAP || _type == Type::INT_KEY_MAP;
}

// Assigning a payload builds the new value first and then moves it in, so the source may be a
// part of this value (v = v.asValueVector()[0].asValueVector()).
Value& Value::operator=(unsigned char value) { return *this = Value(value); }
Value& Value::operator=(int value) { return *this = Value(value); }
Value& Value::operator=(float value) { return *this = Value(value); }
Value& Value::operator=(double value) { return *this = Value(value); }
Value& Value::operator=(bool value) { return *this = Value(value); }
Value& Value::operator=(const char* text) { return *this = Value(text); }
Value& Value::operator=(const std::string& text) { return *this = Value(text); }
Value& Value::operator=(std::string&& text) { return *this = Value(std::move(text)); }
Value& Value::operator=(const ValueVector& list) { return *this = Value(list); }
Value& Value::operator=(ValueVector&& list) { return *this = Value(std::move(list)); }
Value& Value::operator=(const ValueMap& dictionary) { return *this = Value(dictionary); }
Value& Value::operator=(ValueMap&& dictionary) { return *this = Value(std::move(dictionary)); }
Value& Value::operator=(const ValueMapIntKey& dictionary) { return *this = Value(dictionary); }
Value& Value::operator=(ValueMapIntKey&& dictionary) { return *this = Value(std::move(dictionary)); }

bool Value::operator==(const Value& other) const
{
    // Also makes a value holding NaN equal to itself, although two separate NaN values compare
    // unequal below.
    if (this == &other) return true;
    // No conversion takes place: an INTEGER 1 and a DOUBLE 1.0 are different. Containers compare
    // their elements through this same operator, so the rule holds at every depth.
    if (_type != other._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BYTE: return _field.byteValue == other._field.byteValue;
    case Type::INTEGER: return _field.intValue == other._field.intValue;
    case Type::FLOAT: return _field.floatValue == other._field.floatValue;
    case Type::DOUBLE: return _field.doubleValue == other._field.doubleValue;
    case Type::BOOLEAN: return _field.boolValue == other._field.boolValue;
    case Type::STRING: return *_field.text == *other._field.text;
    case Type::VECTOR: return *_field.list == *other._field.list;
    case Type::MAP: return *_field.map == *other._field.map;
    case Type::INT_KEY_MAP: return *_field.intKeyMap == *other._field.intKeyMap;
    }
    return false;
}

// ---- conversions -----------------------------------------------------------------------------

unsigned char Value::asByte() const
{
    // Going through asInt() lets every type share its conversion before the clamp: the text "300"
    // becomes 300 and then 255, and -5 becomes 0.
    int number = asInt();
    if (number < 0) return 0;
    if (number > 255) return 255;
    return static_cast<unsigned char>(number);
}

int Value::asInt() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteValue;
    case Type::INTEGER: return _field.intValue;
    case Type::FLOAT: return truncateToInt(_field.floatValue);
    case Type::DOUBLE: return truncateToInt(_field.doubleValue);
    case Type::BOOLEAN: return _field.boolValue ? 1 : 0;
    // Parsing stops at the point, so "3.9" gives 3.
    case Type::STRING: return value::parseInt(*_field.text);
    default: return 0;
    }
}

float Value::asFloat() const
{
    switch (_type) {
    case Type::FLOAT: return _field.floatValue;
    // The detour through double rounds only in the last step; the integer 16777217 has no exact
    // float and comes out as 16777216.
    default: return static_cast<float>(asDouble());
    }
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteValue;
    case Type::INTEGER: return _field.intValue;
    case Type::FLOAT: return _field.floatValue;
    case Type::DOUBLE: return _field.doubleValue;
    case Type::BOOLEAN: return _field.boolValue ? 1.0 : 0.0;
    // utils::atof keeps seven digits after the point, so a DOUBLE turned into text and back can
    // lose precision: 0.123456789 returns as 0.1234567.
    case Type::STRING: return utils::atof(_field.text->c_str());
    default: return 0.0;
    }
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteValue != 0;
    case Type::INTEGER: return _field.intValue != 0;
    case Type::FLOAT: return _field.floatValue != 0.0f;
    case Type::DOUBLE: return _field.doubleValue != 0.0;
    case Type::BOOLEAN: return _field.boolValue;
    // Only these two exact spellings are false. "False", "0.0" and an empty text all give true.
    case Type::STRING: return *_field.text != "0" && *_field.text != "false";
    default: return false;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    // The byte becomes a character, not digits: 65 gives "A", which asInt() on the resulting text
    // would read as 0.
    case Type::BYTE: return std::string(1, static_cast<char>(_field.byteValue));
    case Type::INTEGER: return std::to_string(_field.intValue);
    case Type::FLOAT: return value::fixedPoint(_field.floatValue, 7);
    case Type::DOUBLE: return value::fixedPoint(_field.doubleValue, 16);
    case Type::BOOLEAN: return _field.boolValue ? "true" : "false";
    case Type::STRING: return *_field.text;
    default: return std::string();
    }
}

// ---- container access ------------------------------------------------------------------------

ValueVector& Value::asValueVector()
{
    // Discards whatever else was stored: a value holding 5 becomes an empty list. Constness of the
    // object picks the overload, so even a mere read through a non-const Value converts it. The
    // reference lasts until the payload is replaced or cleared.
    if (_type != Type::VECTOR) reset(Type::VECTOR);
    return *_field.list;
}

const ValueVector& Value::asValueVector() const
{
    return _type == Type::VECTOR ? *_field.list : ValueVectorNull;
}

ValueMap& Value::asValueMap()
{
    if (_type != Type::MAP) reset(Type::MAP);
    return *_field.map;
}

const ValueMap& Value::asValueMap() const
{
    return _type == Type::MAP ? *_field.map : ValueMapNull;
}

ValueMapIntKey& Value::asIntKeyMap()
{
    if (_type != Type::INT_KEY_MAP) reset(Type::INT_KEY_MAP);
    return *_field.intKeyMap;
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMap : ValueMapIntKeyNull;
}

// ---- description -----------------------------------------------------------------------------


std::string Value::getDescription() const
{
    // A map with the single entry a = 1 yields a line break, "{", a tab and "a: 1", then "}", each
    // on its own line.
    std::string out = "\n";
    describeInto(out, 0);
    return out;
}

void Value::describeInto(std::string& out, int depth) const
{
    const auto tabs = [&](int count) { out.append(static_cast<std::size_t>(count), '\t'); };
    const auto describeEntries = [&](const auto& entries, const char* open, const char* close,
                                     const auto& keyText) {
        // A nested container starts right behind its "key: ", so it first breaks the line to put
        // its bracket under the indentation of `depth`.
        if (depth > 0) out += '\n';
        tabs(depth);
        out += open;
        out += '\n';
        for (const auto& entry : entries) {
            tabs(depth + 1);
            out += keyText(entry);
            out += ": ";
            entry.second.describeInto(out, depth + 1);
        }
        tabs(depth);
        out += close;
        out += '\n';
    };
    // The explicit return type keeps this a reference; a deduced one would copy each key.
    const auto textKey = [](const auto& entry) -> const std::string& { return entry.first; };
    const auto numberKey = [](const auto& entry) { return std::to_string(entry.first); };

    switch (_type) {
    case Type::VECTOR: {
        // Pairs each element with its index so that a list offers the same `first` and `second` as
        // a dictionary entry. The reference member avoids copying the elements.
        std::vector<std::pair<std::size_t, const Value&>> indexed;
        indexed.reserve(_field.list->size());
        for (std::size_t i = 0; i < _field.list->size(); ++i) indexed.emplace_back(i, (*_field.list)[i]);
        describeEntries(indexed, "[", "]", numberKey);
        break;
    }
    case Type::MAP: describeEntries(*_field.map, "{", "}", textKey); break;
    case Type::INT_KEY_MAP: describeEntries(*_field.intKeyMap, "{", "}", numberKey); break;
    // Listed one by one without a default, so a compiler can warn when a new type lacks a case.
    // NONE has an empty text and leaves just the line end.
    case Type::NONE:
    case Type::BYTE:
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE:
    case Type::BOOLEAN:
    case Type::STRING:
        out += asString();
        out += '\n';
        break;
    }
}

// ---- lifetime --------------------------------------------------------------------------------

void Value::clear()
{
    // Deleting a container destroys the Values in it, each of which runs its own clear(), so
    // nested data is freed recursively.
    switch (_type) {
    case Type::STRING: delete _field.text; break;
    case Type::VECTOR: delete _field.list; break;
    case Type::MAP: delete _field.map; break;
    case Type::INT_KEY_MAP: delete _field.intKeyMap; break;
    default: break;
    }
    _field = Payload{};
    _type = Type::NONE;
}

void Value::reset(Type type)
{
    // Keeps the present contents when the type already matches, so this is no way to empty a
    // value; callers that want new contents overwrite them.
    if (_type == type) return;
    clear();
    switch (type) {
    case Type::STRING: _field.text = new std::string(); break;
    case Type::VECTOR: _field.list = new ValueVector(); break;
    case Type::MAP: _field.map = value::newDictionary<ValueMap>(); break;
    case Type::INT_KEY_MAP: _field.intKeyMap = value::newDictionary<ValueMapIntKey>(); break;
    default: break;
    }
    // Set last: if an allocation above throws, the value remains the valid NONE that clear() left,
    // and its destructor has nothing to delete.
    _type = type;
}

}  // namespace engine
