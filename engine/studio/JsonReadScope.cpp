/*
 * Keeps a stack of the JSON files being read, linked through the scope objects themselves, so that
 * messages can name the right file. Opening a scope makes it current and closing it restores the
 * one before. Each scope holds two flags that limit its warnings to one per kind.
 */
#include "studio/JsonReadScope.h"

#include <rapidjson/error/en.h>

#include "base/Log.h"

namespace engine::studio {

namespace {
namespace json_read_scope {

JsonReadScope*& innermost()
{
    static JsonReadScope* scope = nullptr;
    return scope;
}

}  // namespace json_read_scope
}  // namespace

using namespace json_read_scope;

// The previous scope is saved in the initializer list, before the body overwrites the static
// pointer.
JsonReadScope::JsonReadScope(std::string fileName) : _fileName(std::move(fileName)), _outer(innermost())
{
    innermost() = this;
}

// Scopes must close in the reverse order of opening, as local variables do; otherwise the pointer
// would name a scope that has ended.
JsonReadScope::~JsonReadScope() { innermost() = _outer; }

JsonReadScope* JsonReadScope::current() { return innermost(); }

void JsonReadScope::reportWrongType(const char* key)
{
    JsonReadScope* scope = innermost();
    if (scope == nullptr || scope->_wrongTypeLogged) return;
    scope->_wrongTypeLogged = true;
    log("JSON file %s: member \"%s\" holds the wrong kind of value; its default is used (further "
        "such members of this file are not reported)",
        scope->_fileName.c_str(), key ? key : "");
}

bool JsonReadScope::parse(rapidjson::Document& document, const std::string& text, const std::string& fileName)
{
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (!document.HasParseError()) return true;
    log("JSON file %s does not parse: %s (offset %zu)", fileName.c_str(),
        rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
    return false;
}

bool JsonReadScope::allowsDepth(int depth)
{
    // The limit itself is allowed: depth 64 is built and 65 is refused.
    if (depth <= kMaxDepth) return true;
    if (!_depthLogged) {
        _depthLogged = true;
        log("JSON file %s nests deeper than %d levels; the deeper parts are left out", _fileName.c_str(),
            kMaxDepth);
    }
    return false;
}

}  // namespace engine::studio
