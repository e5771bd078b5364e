#pragma once

#include <map>
#include <string>

#include "particle3d/pu/script/PUAbstractNode.h"
#include "particle3d/pu/script/PUScriptParser.h"

namespace engine {

/// Compiles script files into abstract node trees, once per path for the life of the process.
class PUScriptCompiler {
public:
    virtual ~PUScriptCompiler() = default;

    /// The process-wide compiler.
    static PUScriptCompiler* getInstance();

    /// The cached top-level nodes of `file` (owned by the compiler), or null when the file is
    /// missing, empty or yields no node. `isFirstCompile` tells whether this call read the file.
    const PUAbstractNodeList* compile(const std::string& file, bool& isFirstCompile);
    /// Compiles `text` as if it were the file `file` (same cache). Null when it yields no node.
    const PUAbstractNodeList* compileText(const std::string& text, const std::string& file, bool& isFirstCompile);
    /// Converts a parse tree and stores it under `file`; false (nothing stored) when it is empty.
    bool convertToAST(const PUConcreteNodeList& concreteNodes, const std::string& file);

private:
    void visit(const PUConcreteNode& node);
    void visitObject(const PUConcreteNode& node);
    void attach(std::unique_ptr<PUAbstractNode> node);

    std::map<std::string, PUAbstractNodeList> _compiledFiles;
    PUAbstractNode* _current = nullptr;
    PUAbstractNodeList* _nodes = nullptr;
};

}  // namespace engine
