#pragma once

#include <string>

#include <rapidjson/document.h>

namespace engine::studio {

/// The JSON layout file being read, while an instance lives (GL thread only; scopes nest for
/// files read from inside other files). The JSON accessors report here a member of the wrong
/// kind, which is logged once per file; documents are parsed without recursion, and the
/// readers ask it whether an object lies too deep to be built.
class JsonReadScope {
public:
    /// Deepest object nesting that the readers build; deeper parts are left out (logged once).
    static constexpr int kMaxDepth = 64;

    /// Opens the scope of `fileName` (the name used in messages).
    explicit JsonReadScope(std::string fileName);
    /// Closes it; the enclosing file's scope becomes current again.
    ~JsonReadScope();
    JsonReadScope(const JsonReadScope&) = delete;
    JsonReadScope& operator=(const JsonReadScope&) = delete;

    /// The innermost open scope, or null.
    static JsonReadScope* current();
    /// Called by the accessors when member `key` holds the wrong kind of value: the first time
    /// in a file, one logged line naming the file and the key; nothing outside a scope.
    static void reportWrongType(const char* key);

    /// Parses `text` into `document` without recursion, whatever its depth; false (with one
    /// logged line naming `fileName`) when it does not parse.
    static bool parse(rapidjson::Document& document, const std::string& text, const std::string& fileName);

    /// Whether a node at `depth` (the root is 0) may be built; the first refusal in a file is
    /// logged.
    bool allowsDepth(int depth);
    /// The file name of the scope.
    const std::string& fileName() const { return _fileName; }

private:
    std::string _fileName;
    JsonReadScope* _outer;
    bool _wrongTypeLogged = false;
    bool _depthLogged = false;
};

}  // namespace engine::studio
