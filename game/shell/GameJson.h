#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

/// Typed reads of the game's JSON texts. Each reader requires the member's documented type and
/// throws MalformedJson naming the member otherwise; callers catch it at the file boundary and
/// refuse the file with one logged line.
struct MalformedJson : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace json {

/// Parses `text`; throws MalformedJson("json parse error ...") when it is not JSON.
void parse(rapidjson::Document& document, const std::string& text);

/// The member `key` of `object`, or null when absent (or when `object` is not an object).
const rapidjson::Value* find(const rapidjson::Value& object, const char* key);
/// The member `key`, which must be present; throws when absent.
const rapidjson::Value& require(const rapidjson::Value& object, const char* key);

/// The leading decimal number of a text as atoi reads it (0 when there are no digits); the
/// value saturates instead of overflowing.
std::int64_t leadingNumber(const char* text);

/// A JSON integer that fits 32 bits.
std::int32_t integer(const rapidjson::Value& value, const char* key);
/// A JSON string holding a number (its leading digits).
std::int64_t numberText(const rapidjson::Value& value, const char* key);
/// An integer, or a string holding a number.
std::int64_t integerOrText(const rapidjson::Value& value, const char* key);
/// A JSON string.
std::string string(const rapidjson::Value& value, const char* key);
/// An array of arrays of 32-bit integers (rows may differ in length; callers check shape).
std::vector<std::vector<std::int32_t>> integerRows(const rapidjson::Value& value,
                                                   const char* key);
/// Clamps a 64-bit number into 32 bits.
std::int32_t clamp32(std::int64_t value);

}  // namespace json
}  // namespace game
