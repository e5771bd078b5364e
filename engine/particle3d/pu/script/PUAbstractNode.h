#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace engine {

enum class PUAbstractNodeType : std::uint32_t { Atom = 1, Object = 2, Property = 3 };

class PUAbstractNode;
using PUAbstractNodeList = std::vector<std::unique_ptr<PUAbstractNode>>;

/// A node of a compiled script. `context` is a free slot where a translator leaves the runtime
/// object it built for this node, for the translators of the node's children. It is typed as a
/// Ref so that a reader can check the kind of what it finds (scripts may nest any block anywhere).
class PUAbstractNode {
public:
    PUAbstractNode(PUAbstractNodeType type, PUAbstractNode* parent) : type(type), parent(parent) {}
    virtual ~PUAbstractNode() = default;

    /// A deep copy with the same parent.
    virtual std::unique_ptr<PUAbstractNode> clone() const = 0;
    /// The node's text: the class of an object, the name of a property, an atom's value.
    virtual const std::string& getValue() const = 0;

    std::string file;
    std::uint32_t line = 0;
    PUAbstractNodeType type;
    PUAbstractNode* parent = nullptr;
    Ref* context = nullptr;
};

/// An object: a class word, an optional name, header values and a block of children.
class PUObjectAbstractNode : public PUAbstractNode {
public:
    explicit PUObjectAbstractNode(PUAbstractNode* parent) : PUAbstractNode(PUAbstractNodeType::Object, parent) {}

    std::unique_ptr<PUAbstractNode> clone() const override;
    const std::string& getValue() const override { return cls; }

    std::string name;
    std::string cls;
    bool abstract = false;
    PUAbstractNodeList children;
    PUAbstractNodeList values;
};

/// A property line: a keyword and its values.
class PUPropertyAbstractNode : public PUAbstractNode {
public:
    explicit PUPropertyAbstractNode(PUAbstractNode* parent) : PUAbstractNode(PUAbstractNodeType::Property, parent) {}

    std::unique_ptr<PUAbstractNode> clone() const override;
    const std::string& getValue() const override { return name; }

    std::string name;
    PUAbstractNodeList values;
};

/// One value: a word, a number, a quoted text (without quotes) or a "$" variable.
class PUAtomAbstractNode : public PUAbstractNode {
public:
    explicit PUAtomAbstractNode(PUAbstractNode* parent) : PUAbstractNode(PUAbstractNodeType::Atom, parent) {}

    std::unique_ptr<PUAbstractNode> clone() const override;
    const std::string& getValue() const override { return value; }

    std::string value;
};

}  // namespace engine
