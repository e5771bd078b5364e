/*
 * Splits script text into typed tokens with a state machine fed one character at a time. Each step
 * also sees the previous character, which is how comment ends, escaped quotes and CRLF pairs are
 * recognised without lookahead. Lexemes are classified when they are emitted, not while they are
 * collected. The finish step must follow the last character, to flush a word that ends with the
 * text.
 */
#include "particle3d/pu/script/PUScriptLexer.h"

#include "base/Log.h"

namespace engine {
namespace {
namespace script_lexer {

enum class State { Ready, LineComment, BlockComment, Word, PossibleComment, Quoted };

bool isNewline(char c) { return c == '\n' || c == '\r'; }
// A carriage return counts as both newline and whitespace, so callers test for a newline first.
bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isSeparator(char c) { return c == ':' || c == '{' || c == '}'; }

PUScriptTokenType kindOf(const std::string& lexeme) {
    if (lexeme.size() == 1) {
        switch (lexeme[0]) {
        case '\n':
        case '\r': return PUScriptTokenType::Newline;
        case '{': return PUScriptTokenType::LeftBrace;
        case '}': return PUScriptTokenType::RightBrace;
        case ':': return PUScriptTokenType::Colon;
        default: break;
        }
    }
    if (!lexeme.empty() && lexeme[0] == '$') {
        return PUScriptTokenType::Variable;
    }
    // The size test keeps a lone quote mark, which is both first and last character, from passing
    // as a complete string.
    if (lexeme.size() >= 2 && lexeme.front() == '"' && lexeme.back() == '"') {
        return PUScriptTokenType::Quote;
    }
    return PUScriptTokenType::Word;
}

class Run {
public:
    Run(const std::string& source, PUScriptTokenList& tokens) : _source(source), _tokens(tokens) {}

    void feed(char c, char prev) {
        switch (_state) {
        case State::Ready: ready(c, prev); break;
        case State::LineComment:
            if (isNewline(c)) _state = State::Ready;
            break;
        case State::BlockComment:
            if (prev == '*' && c == '/') _state = State::Ready;
            break;
        case State::PossibleComment: possibleComment(c); break;
        case State::Word: word(c); break;
        case State::Quoted: quoted(c, prev); break;
        }
        // A CRLF pair counts once: the return adds a line and the line feed after it does not.
        // Counting follows the state step, so a newline token carries the number of the line it
        // ends.
        if (c == '\r' || (c == '\n' && prev != '\r')) {
            ++_line;
        }
    }

    void finish() {
        // The state test matters because _lexeme keeps its text after being emitted; only an open
        // word still has something to flush.
        if (_state == State::Word && !_lexeme.empty()) {
            emit(_lexeme);
        } else if (_state == State::Quoted) {
            log("Exception: %s:%u: unterminated quoted string dropped", _source.c_str(), _line);
        }
    }

private:
    void ready(char c, char prev) {
        if (prev == '/' && (c == '/' || c == '*')) {
            _lexeme.clear();
            _state = c == '/' ? State::LineComment : State::BlockComment;
        } else if (c == '"') {
            _lexeme.assign(1, c);
            _state = State::Quoted;
        } else if (isNewline(c)) {
            emit(std::string(1, c));
        } else if (c == '$') {
            _lexeme = "$";
            _state = State::Word;
        } else if (!isWhitespace(c)) {
            _lexeme.assign(1, c);
            _state = c == '/' ? State::PossibleComment : State::Word;
        }
    }

    void possibleComment(char c) {
        if (c == '/' || c == '*') {
            _lexeme.clear();
            _state = c == '/' ? State::LineComment : State::BlockComment;
            return;
        }
        // The slash was ordinary text and is already in _lexeme; c must still be handled as part
        // of the word, since it may end it.
        _state = State::Word;
        word(c);
    }

    void word(char c) {
        if (isNewline(c) || isSeparator(c)) {
            // A separator or newline ends the word and is a token itself: `a{` gives a, then the
            // brace.
            emit(_lexeme);
            emit(std::string(1, c));
            _state = State::Ready;
        } else if (isWhitespace(c)) {
            emit(_lexeme);
            _state = State::Ready;
        } else {
            _lexeme += c;
        }
    }

    void quoted(char c, char prev) {
        // A backslash is held back until the next character shows its meaning: before a quote mark
        // it is dropped and the mark becomes text, while before an ordinary letter it is put back,
        // so \n stays two characters.
        if (c == '\\') {
            return;
        }
        if (prev == '\\' && c == '"') {
            _lexeme += c;
        } else if (c == '"') {
            _lexeme += c;
            emit(_lexeme);
            _state = State::Ready;
        } else if (prev == '\\') {
            _lexeme += '\\';
            _lexeme += c;
        } else {
            _lexeme += c;
        }
    }

    void emit(const std::string& lexeme) {
        PUScriptTokenType type = kindOf(lexeme);
        // Blank lines and CRLF pairs thus give one Newline token; a newline at the very start of
        // the text is still emitted.
        if (type == PUScriptTokenType::Newline && !_tokens.empty() &&
            _tokens.back()->type == PUScriptTokenType::Newline) {
            return;
        }
        auto token = std::make_unique<PUScriptToken>();
        token->lexeme = lexeme;
        token->file = _source;
        token->type = type;
        token->line = _line;
        _tokens.push_back(std::move(token));
    }

    // Both references are to openLexer's arguments and stay valid because a Run lives only for
    // that call.
    const std::string& _source;
    PUScriptTokenList& _tokens;
    State _state = State::Ready;
    std::string _lexeme;
    std::uint32_t _line = 1;
};

}  // namespace script_lexer
}  // namespace

void PUScriptLexer::openLexer(const std::string& text, const std::string& source, PUScriptTokenList& tokens) {
    script_lexer::Run run(source, tokens);
    char prev = 0;
    for (char c : text) {
        run.feed(c, prev);
        prev = c;
    }
    run.finish();
}

}  // namespace engine
