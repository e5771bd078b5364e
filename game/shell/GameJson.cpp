/*
 * Gives the game's loaders typed access to parsed JSON, with strict readers built on a few lenient
 * helpers. Lookups through find report absence as null, while require and the typed readers turn
 * absence or a wrong type into MalformedJson. Numbers held as text pass through leadingNumber,
 * which yields 64 bits, and callers narrow them with clamp32.
 */
#include "GameJson.h"

#include <rapidjson/error/en.h>

#include <cctype>
#include <limits>

namespace game {
namespace json {

namespace {
namespace game_json {

// Marked as never returning, so a reader such as integerOrText can end with this call and need no
// return value.
[[noreturn]] void fail(const char* key, const char* expected)
{
    throw MalformedJson(std::string("member \"") + key + "\" is not " + expected);
}

}  // namespace game_json
}  // namespace

void parse(rapidjson::Document& document, const std::string& text)
{
    // The iterative parser keeps its own stack on the heap, so deeply nested input can't exhaust
    // the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        throw MalformedJson(std::string("json parse error: ") +
                            rapidjson::GetParseError_En(document.GetParseError()) +
                            " at offset " + std::to_string(document.GetErrorOffset()));
    }
}

const rapidjson::Value* find(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject()) {
        return nullptr;
    }
    auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

const rapidjson::Value& require(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = find(object, key);
    if (value == nullptr) {
        throw MalformedJson(std::string("member \"") + key + "\" is missing");
    }
    return *value;
}

std::int64_t leadingNumber(const char* text)
{
    // The cast to unsigned char is needed because the character functions are undefined for
    // negative char values.
    while (std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // A number longer than the range reads as the largest value, not as its leading digits.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        const int digit = *text - '0';
        // The test comes before the multiplication, so no step overflows. With largest ending in
        // 807, a value of 922337203685477580 still accepts the digit 7 but saturates on 8, and
        // once saturated it stays there.
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    // The magnitude never exceeds the largest value, so negating it can't overflow; the lowest
    // result is one above the 64-bit minimum.
    return negative ? -value : value;
}

std::int32_t clamp32(std::int64_t value)
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < low ? low : value > high ? high : value);
}

std::int32_t integer(const rapidjson::Value& value, const char* key)
{
    // Refuses fractions, texts and integers outside 32 bits instead of converting them.
    if (!value.IsInt()) {
        game_json::fail(key, "a 32-bit integer");
    }
    return value.GetInt();
}

std::int64_t numberText(const rapidjson::Value& value, const char* key)
{
    if (!value.IsString()) {
        game_json::fail(key, "a text");
    }
    // A text without leading digits is accepted as 0; only the JSON type is checked.
    return leadingNumber(value.GetString());
}

std::int64_t integerOrText(const rapidjson::Value& value, const char* key)
{
    if (value.IsInt64()) {
        return value.GetInt64();
    }
    if (value.IsString()) {
        return leadingNumber(value.GetString());
    }
    game_json::fail(key, "an integer or a text");
}

std::string string(const rapidjson::Value& value, const char* key)
{
    if (!value.IsString()) {
        game_json::fail(key, "a text");
    }
    // The explicit length keeps any zero characters embedded in the JSON string.
    return std::string(value.GetString(), value.GetStringLength());
}

std::vector<std::vector<std::int32_t>> integerRows(const rapidjson::Value& value,
                                                   const char* key)
{
    if (!value.IsArray()) {
        game_json::fail(key, "an array of arrays of integers");
    }
    std::vector<std::vector<std::int32_t>> rows;
    for (const rapidjson::Value& row : value.GetArray()) {
        if (!row.IsArray()) {
            game_json::fail(key, "an array of arrays of integers");
        }
        // The reference stays valid while the row is filled, because rows grows only at the next
        // outer step.
        std::vector<std::int32_t>& out = rows.emplace_back();
        for (const rapidjson::Value& cell : row.GetArray()) {
            out.push_back(integer(cell, key));
        }
    }
    return rows;
}

}  // namespace json
}  // namespace game
