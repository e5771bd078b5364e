#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "particle3d/pu/script/PUScriptLexer.h"

namespace engine {

/// Kinds of concrete (parse-tree) nodes.
enum class PUConcreteNodeType : std::uint32_t {
    Variable = 0,
    VariableAssign = 1,
    Word = 2,
    Import = 3,
    Quote = 4,
    LeftBrace = 5,
    RightBrace = 6,
    Colon = 7,
};

struct PUConcreteNode;
using PUConcreteNodeList = std::vector<std::unique_ptr<PUConcreteNode>>;

/// One node of the parse tree; it owns its children.
struct PUConcreteNode {
    std::string token;
    std::string file;
    std::uint32_t line = 0;
    PUConcreteNodeType type = PUConcreteNodeType::Word;
    PUConcreteNodeList children;
    PUConcreteNode* parent = nullptr;
};

/// Turns a token list into a tree of concrete nodes that mirrors the text.
class PUScriptParser {
public:
    /// Blocks nested deeper than this end the parse with one logged line (the rest is dropped).
    static constexpr int kMaxBlockDepth = 64;

    /// Appends the top-level nodes of `tokens` to `nodes`. Malformed statements and a block left
    /// open at the end are logged with their file and line and parsing carries on; nothing is
    /// read past the end of the list.
    void parse(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens);
};

}  // namespace engine
