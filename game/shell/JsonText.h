#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <string>

namespace game {

/// Writes a JSON text the way the game stores it: pretty-printed with four-space indentation.
class JsonText {
public:
    JsonText() : _writer(_buffer) { _writer.SetIndent(' ', 4); }

    void beginObject() { _writer.StartObject(); }
    void endObject() { _writer.EndObject(); }
    void beginArray() { _writer.StartArray(); }
    void endArray() { _writer.EndArray(); }
    void key(const char* name) { _writer.Key(name); }
    void value(const std::string& text)
    {
        _writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    }
    void value(std::int32_t number) { _writer.Int(number); }
    void valueUnsigned(std::uint32_t number) { _writer.Uint(number); }
    /// A member holding a text.
    void member(const char* name, const std::string& text)
    {
        key(name);
        value(text);
    }

    /// The text written so far.
    std::string str() const { return std::string(_buffer.GetString(), _buffer.GetSize()); }

private:
    rapidjson::StringBuffer _buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> _writer;
};

}  // namespace game
