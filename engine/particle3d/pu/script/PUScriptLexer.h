#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Token kinds; the values are fixed because the parser switches on them.
enum class PUScriptTokenType : std::uint32_t {
    LeftBrace = 0,
    RightBrace = 1,
    Colon = 2,
    Variable = 3,
    Word = 4,
    Quote = 5,
    Newline = 6,
};

/// One token of a script: its text as collected, source file, kind and the line it ended on.
struct PUScriptToken {
    std::string lexeme;
    std::string file;
    PUScriptTokenType type = PUScriptTokenType::Word;
    std::uint32_t line = 0;
};

using PUScriptTokenList = std::vector<std::unique_ptr<PUScriptToken>>;

/// Splits the text of a particle or material script into tokens. Keeps no state between calls.
class PUScriptLexer {
public:
    /// Appends the tokens of `text` (stamped with `source`) to `tokens`. An unterminated quoted
    /// string is dropped with one logged line naming the file and line; nothing else fails.
    void openLexer(const std::string& text, const std::string& source, PUScriptTokenList& tokens);
};

}  // namespace engine
