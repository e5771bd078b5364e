#include "base/BraceParsers.h"

#include "base/Utils.h"

namespace engine {

namespace {
namespace brace_parsers {

// Reads the two numbers of a text "{a,b}". The part between the first "{" and the first "}"
// must hold no other brace and split at its commas into exactly two non-empty items.
bool splitPair(const std::string& text, float& first, float& second)
{
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || open > close) return false;

    const std::string content = text.substr(open + 1, close - open - 1);
    if (content.empty() || content.find('{') != std::string::npos) return false;

    const std::size_t comma = content.find(',');
    if (comma == std::string::npos || content.find(',', comma + 1) != std::string::npos) return false;
    const std::string a = content.substr(0, comma);
    const std::string b = content.substr(comma + 1);
    if (a.empty() || b.empty()) return false;

    first = static_cast<float>(utils::atof(a.c_str()));
    second = static_cast<float>(utils::atof(b.c_str()));
    return true;
}

// The position of the third "}" of `text` (the first one and then the next two), or npos.
std::size_t thirdClosingBrace(const std::string& text)
{
    std::size_t position = text.find('}');
    for (int i = 1; i < 3 && position != std::string::npos; ++i) position = text.find('}', position + 1);
    return position;
}

}  // namespace brace_parsers
}  // namespace

Vec2 PointFromString(const std::string& text)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!brace_parsers::splitPair(text, x, y)) return Vec2();
    return Vec2(x, y);
}

Size SizeFromString(const std::string& text)
{
    float width = 0.0f;
    float height = 0.0f;
    if (!brace_parsers::splitPair(text, width, height)) return Size();
    return Size(width, height);
}

Rect RectFromString(const std::string& text)
{
    const std::size_t open = text.find('{');
    const std::size_t close = brace_parsers::thirdClosingBrace(text);
    if (open == std::string::npos || close == std::string::npos || open > close) return Rect();

    // "{x,y},{w,h}": the point ends at the first "," after its closing brace.
    const std::string content = text.substr(open + 1, close - open - 1);
    const std::size_t pointClose = content.find('}');
    if (pointClose == std::string::npos) return Rect();
    const std::size_t separator = content.find(',', pointClose);
    if (separator == std::string::npos) return Rect();

    Vec2 origin;
    Size size;
    if (!brace_parsers::splitPair(content.substr(0, separator), origin.x, origin.y) ||
        !brace_parsers::splitPair(content.substr(separator + 1), size.width, size.height)) {
        return Rect();
    }
    return Rect(origin, size);
}

}  // namespace engine
