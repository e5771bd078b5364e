/*
 * Builds a tree of concrete nodes from a token list in one forward pass with two states. Between
 * statements, ready() consumes import and set whole, starts a node at other words and closes
 * blocks; inside a statement, object() adds the following tokens as children of that node until a
 * newline or brace changes the state. _parent marks where insert() places the next node, and up()
 * moves it outward. Both braces become children of the statement that owns the block, and the
 * block's contents hang under the "{" node.
 */
#include "particle3d/pu/script/PUScriptParser.h"

#include "base/Log.h"

namespace engine {
namespace {
namespace script_parser {

using TokenType = PUScriptTokenType;
using NodeType = PUConcreteNodeType;

std::unique_ptr<PUConcreteNode> makeNode(const PUScriptToken& token, NodeType type, std::string text) {
    auto node = std::make_unique<PUConcreteNode>();
    node->token = std::move(text);
    node->file = token.file;
    node->line = token.line;
    node->type = type;
    return node;
}

// Cuts the first and last characters without checking that they are quotes. A lexeme of two
// characters gives an empty string; a shorter one comes back unchanged, which keeps the length
// passed to substr from wrapping below zero.
std::string unquoted(const std::string& lexeme) {
    return lexeme.size() >= 2 ? lexeme.substr(1, lexeme.size() - 2) : lexeme;
}

// A word token as a word node, any other as a quoted node without its quotes.
std::unique_ptr<PUConcreteNode> valueNode(const PUScriptToken& token) {
    if (token.type == TokenType::Word) {
        return makeNode(token, NodeType::Word, token.lexeme);
    }
    return makeNode(token, NodeType::Quote, unquoted(token.lexeme));
}

bool isValue(const PUScriptToken* token) {
    return token && (token->type == TokenType::Word || token->type == TokenType::Quote);
}

// Holds the state of one parse. Both lists are kept by reference and must outlive it. Raw node
// pointers stay valid while the vectors grow, because each node has its own heap allocation.
class Run {
public:
    Run(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens) : _nodes(nodes), _tokens(tokens) {}

    void parse() {
        // Each handler either moves _index forward or sets _stopped, and that is what ends this
        // loop.
        while (_index < _tokens.size() && !_stopped) {
            const PUScriptToken& token = *_tokens[_index];
            if (_inObject) {
                object(token);
            } else {
                ready(token);
            }
        }
        reportUnclosedBlock();
    }

private:
    // One line for the outermost block still open at the end of the tokens.
    void reportUnclosedBlock() const {
        const PUConcreteNode* open = nullptr;
        for (const PUConcreteNode* node = _parent; node; node = node->parent) {
            // The walk runs from the inside out and overwrites `open` at each brace, so the
            // outermost one is left.
            if (node->type == NodeType::LeftBrace) open = node;
        }
        // A stop at the depth limit has already logged its own line, so the blocks it leaves open
        // are not reported again.
        if (open && !_stopped) {
            log("%s:%u: block is not closed", open->file.c_str(), open->line);
        }
    }

    // Null past the end lets a statement look ahead by a fixed distance near the end of the list.
    const PUScriptToken* at(std::size_t index) const {
        return index < _tokens.size() ? _tokens[index].get() : nullptr;
    }

    PUConcreteNode* insert(std::unique_ptr<PUConcreteNode> node) {
        PUConcreteNode* raw = node.get();
        raw->parent = _parent;
        if (_parent) {
            _parent->children.push_back(std::move(node));
        } else {
            _nodes.push_back(std::move(node));
        }
        return raw;
    }

    // _depth drops only when a "{" node is left, so it stays equal to the number of open blocks.
    // At top level nothing happens.
    void up() {
        if (_parent) {
            if (_parent->type == NodeType::LeftBrace) --_depth;
            _parent = _parent->parent;
        }
    }

    // import and set are recognised only here, so the same words further along a statement are
    // plain values.
    void ready(const PUScriptToken& token) {
        if (token.type == TokenType::Word && token.lexeme == "import") {
            importStatement(token);
        } else if (token.type == TokenType::Word && token.lexeme == "set") {
            setStatement(token);
        } else if (token.type == TokenType::Word) {
            _parent = insert(makeNode(token, NodeType::Word, token.lexeme));
            _inObject = true;
            ++_index;
        } else if (token.type == TokenType::RightBrace) {
            closeBlock(token);
            ++_index;
        } else {
            ++_index;
        }
    }

    // Adds the token at `index` (if any) to `owner` as a value; logs `what` when it is not one.
    void takeValue(PUConcreteNode* owner, std::size_t index, const char* what, const PUScriptToken& statement) {
        const PUScriptToken* token = at(index);
        if (!isValue(token)) {
            log("%s:%u: expected %s", statement.file.c_str(), statement.line, what);
        }
        if (token) {
            owner->children.push_back(valueNode(*token));
            owner->children.back()->parent = owner;
        }
    }

    void importStatement(const PUScriptToken& token) {
        auto node = makeNode(token, NodeType::Import, "import");
        takeValue(node.get(), _index + 1, "import target", token);
        takeValue(node.get(), _index + 3, "import source", token);
        insert(std::move(node));
        // This may land past the end of the list; the loop in parse() and at() both compare
        // against its size.
        _index += 4;
    }

    void setStatement(const PUScriptToken& token) {
        auto node = makeNode(token, NodeType::VariableAssign, "set");
        const PUScriptToken* variable = at(_index + 1);
        if (!variable || variable->type != TokenType::Variable) {
            log("Exception: %s:%u: expected a variable after set", token.file.c_str(), token.line);
        }
        if (variable) {
            node->children.push_back(makeNode(*variable, NodeType::Variable, variable->lexeme));
            node->children.back()->parent = node.get();
        }
        takeValue(node.get(), _index + 2, "variable value", token);
        insert(std::move(node));
        _index += 3;
    }

    // Runs between statements, when _parent is the innermost "{" node. The first up() reaches the
    // statement owning the block, so "}" becomes a sibling of "{"; the second moves on to whatever
    // encloses that statement. With no block open, both do nothing and "}" joins the top-level
    // list.
    void closeBlock(const PUScriptToken& token) {
        up();
        insert(makeNode(token, NodeType::RightBrace, "}"));
        up();
        _inObject = false;
    }

    void object(const PUScriptToken& token) {
        switch (token.type) {
        case TokenType::Newline: newline(); break;
        case TokenType::Colon: colon(token); break;
        case TokenType::LeftBrace: openBlock(token); break;
        case TokenType::RightBrace:
            // Closes a block whose last statement ends on the brace's line.
            up();
            // In a { b 1 } the up() above goes from b to "{" and this one to a, so "}" lands under
            // a and the last up() leaves a.
            if (_parent && _parent->type == NodeType::LeftBrace && _parent->parent) up();
            insert(makeNode(token, NodeType::RightBrace, "}"));
            up();
            _inObject = false;
            ++_index;
            break;
        case TokenType::Variable:
            insert(makeNode(token, NodeType::Variable, token.lexeme));
            ++_index;
            break;
        case TokenType::Word:
            insert(makeNode(token, NodeType::Word, token.lexeme));
            ++_index;
            break;
        case TokenType::Quote:
            insert(makeNode(token, NodeType::Quote, unquoted(token.lexeme)));
            ++_index;
            break;
        }
    }

    void newline() {
        std::size_t next = _index + 1;
        while (at(next) && at(next)->type == TokenType::Newline) ++next;
        // A "{" on a later line still belongs to this statement, so the state is kept and object()
        // opens the block next. Anything else, the end of the tokens included, finishes the
        // statement.
        if (!(at(next) && at(next)->type == TokenType::LeftBrace)) {
            up();
            _inObject = false;
        }
        _index = next;
    }

    void colon(const PUScriptToken& token) {
        auto node = makeNode(token, NodeType::Colon, ":");
        std::size_t next = _index + 1;
        while (at(next) && at(next)->type == TokenType::Newline) ++next;
        // For b : a c the ":" node receives a and c as children. A newline after the last base
        // ends the loop and is left for newline() to judge.
        while (isValue(at(next))) {
            const PUScriptToken& base = *at(next);
            NodeType type = base.type == TokenType::Word ? NodeType::Word : NodeType::Quote;
            node->children.push_back(makeNode(base, type, base.lexeme));
            node->children.back()->parent = node.get();
            ++next;
        }
        if (node->children.empty()) {
            log("%s:%u: expected object identifier", token.file.c_str(), token.line);
        }
        insert(std::move(node));
        _index = next;
    }

    void openBlock(const PUScriptToken& token) {
        // _depth counts the blocks already open, so the 64th still opens and the 65th stops the
        // parse.
        if (_depth >= PUScriptParser::kMaxBlockDepth) {
            log("%s:%u: blocks nested deeper than %d levels; the rest of the file is ignored",
                token.file.c_str(), token.line, PUScriptParser::kMaxBlockDepth);
            _stopped = true;
            return;
        }
        _parent = insert(makeNode(token, NodeType::LeftBrace, "{"));
        ++_depth;
        _inObject = false;
        ++_index;
    }

    PUConcreteNodeList& _nodes;
    const PUScriptTokenList& _tokens;
    std::size_t _index = 0;
    // Null at top level, the current statement's node while _inObject is set, and otherwise the
    // innermost open "{" node.
    PUConcreteNode* _parent = nullptr;
    bool _inObject = false;
    bool _stopped = false;
    int _depth = 0;
};

}  // namespace script_parser
}  // namespace

void PUScriptParser::parse(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens) {
    script_parser::Run(nodes, tokens).parse();
}

}  // namespace engine
