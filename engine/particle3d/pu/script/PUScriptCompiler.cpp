/*
 * Turns script text into a tree of abstract nodes: lexer, then parser, then a recursive walk over
 * the parse tree, with the result cached by file path. During the walk _current is the object or
 * property being filled, null at top level, and _nodes is the top-level list. The visit functions
 * share these members, so one conversion must end before another starts on the same compiler.
 */
#include "particle3d/pu/script/PUScriptCompiler.h"

#include "storage/FileUtils.h"

namespace engine {
namespace {
namespace script_compiler {

// An object's last two children are the left brace, whose own children form the body, and the
// right brace.
bool isObject(const PUConcreteNode& node) {
    const auto& children = node.children;
    return children.size() >= 2 && children.back()->type == PUConcreteNodeType::RightBrace &&
           children[children.size() - 2]->type == PUConcreteNodeType::LeftBrace;
}

std::unique_ptr<PUAtomAbstractNode> atomOf(const PUConcreteNode& node, PUAbstractNode* parent) {
    auto atom = std::make_unique<PUAtomAbstractNode>(parent);
    atom->file = node.file;
    atom->line = node.line;
    atom->value = node.token;
    return atom;
}

}  // namespace script_compiler
}  // namespace

PUScriptCompiler* PUScriptCompiler::getInstance() {
    static PUScriptCompiler compiler;
    return &compiler;
}

const PUAbstractNodeList* PUScriptCompiler::compile(const std::string& file, bool& isFirstCompile) {
    auto cached = _compiledFiles.find(file);
    if (cached != _compiledFiles.end()) {
        isFirstCompile = false;
        return &cached->second;
    }
    return compileText(FileUtils::getInstance()->getStringFromFile(file), file, isFirstCompile);
}

const PUAbstractNodeList* PUScriptCompiler::compileText(const std::string& text, const std::string& file,
                                                        bool& isFirstCompile) {
    auto cached = _compiledFiles.find(file);
    if (cached != _compiledFiles.end()) {
        isFirstCompile = false;
        return &cached->second;
    }
    isFirstCompile = true;
    PUScriptTokenList tokens;
    PUScriptLexer().openLexer(text, file, tokens);
    PUConcreteNodeList concrete;
    PUScriptParser().parse(concrete, tokens);
    // Nothing is cached on failure, so the next request for this path tries again.
    if (!convertToAST(concrete, file)) {
        return nullptr;
    }
    // std::map keeps element addresses stable, so the pointer stays valid as more files are added.
    return &_compiledFiles[file];
}

bool PUScriptCompiler::convertToAST(const PUConcreteNodeList& concreteNodes, const std::string& file) {
    if (concreteNodes.empty()) {
        return false;
    }
    PUAbstractNodeList converted;
    _current = nullptr;
    _nodes = &converted;
    for (const auto& node : concreteNodes) {
        visit(*node);
    }
    _nodes = nullptr;
    // Storing under a path already present destroys its old nodes; compileText avoids that by
    // checking the cache first, and a direct caller has to mind it.
    _compiledFiles[file] = std::move(converted);
    return true;
}

// The casts hold because _current is only ever set to an object or a property; an atom never
// becomes a parent.
void PUScriptCompiler::attach(std::unique_ptr<PUAbstractNode> node) {
    if (!_current) {
        _nodes->push_back(std::move(node));
    } else if (_current->type == PUAbstractNodeType::Property) {
        static_cast<PUPropertyAbstractNode*>(_current)->values.push_back(std::move(node));
    } else {
        static_cast<PUObjectAbstractNode*>(_current)->children.push_back(std::move(node));
    }
}

void PUScriptCompiler::visitObject(const PUConcreteNode& node) {
    auto object = std::make_unique<PUObjectAbstractNode>(_current);
    object->file = node.file;
    object->line = node.line;
    object->cls = node.token;
    const auto& header = node.children;
    // Cannot wrap below zero: visit comes here only after isObject has found at least two
    // children.
    std::size_t braceIndex = header.size() - 2;
    std::size_t index = 0;
    // Only a plain word becomes the name. In `observer OnCount counter {` the name is OnCount and
    // counter goes to values; a first item of another type goes to values as well.
    if (index < braceIndex && header[index]->type == PUConcreteNodeType::Word) {
        object->name = header[index++]->token;
    }
    for (; index < braceIndex && header[index]->type != PUConcreteNodeType::LeftBrace; ++index) {
        object->values.push_back(script_compiler::atomOf(*header[index], object.get()));
    }
    // The raw pointer stays valid after the move below, since only ownership passes to the
    // parent's list and the node keeps its address.
    PUAbstractNode* raw = object.get();
    PUAbstractNode* saved = _current;
    attach(std::move(object));
    _current = raw;
    for (const auto& child : header[braceIndex]->children) {
        visit(*child);
    }
    _current = saved;
}

void PUScriptCompiler::visit(const PUConcreteNode& node) {
    if (script_compiler::isObject(node)) {
        visitObject(node);
        return;
    }
    // A node with no children becomes an atom, so a property made below has at least one child to
    // visit.
    if (node.children.empty()) {
        attach(script_compiler::atomOf(node, _current));
        return;
    }
    auto property = std::make_unique<PUPropertyAbstractNode>(_current);
    property->file = node.file;
    property->line = node.line;
    property->name = node.token;
    PUAbstractNode* raw = property.get();
    PUAbstractNode* saved = _current;
    attach(std::move(property));
    _current = raw;
    for (const auto& child : node.children) {
        visit(*child);
    }
    _current = saved;
}

}  // namespace engine
