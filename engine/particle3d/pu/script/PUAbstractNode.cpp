/*
 * Makes deep copies of script syntax nodes. A node's clone() copies its own fields and passes its
 * child lists to cloneInto(), which calls clone() on the entries in turn, so the whole subtree is
 * copied in its original order.
 */
#include "particle3d/pu/script/PUAbstractNode.h"

namespace engine {
namespace {
namespace abstract_node {

void cloneInto(const PUAbstractNodeList& from, PUAbstractNodeList& to, PUAbstractNode* newParent) {
    for (const auto& node : from) {
        auto copy = node->clone();
        // clone() leaves the source's parent in the copy, so it must be replaced or the new child
        // would point back into the old tree.
        copy->parent = newParent;
        to.push_back(std::move(copy));
    }
}

}  // namespace abstract_node
}  // namespace

// The top copy keeps the source's parent but is not added to that parent's lists; the caller owns
// it.
std::unique_ptr<PUAbstractNode> PUObjectAbstractNode::clone() const {
    auto copy = std::make_unique<PUObjectAbstractNode>(parent);
    copy->file = file;
    copy->line = line;
    copy->name = name;
    copy->cls = cls;
    copy->abstract = abstract;
    copy->context = context;
    abstract_node::cloneInto(children, copy->children, copy.get());
    abstract_node::cloneInto(values, copy->values, copy.get());
    return copy;
}

std::unique_ptr<PUAbstractNode> PUPropertyAbstractNode::clone() const {
    auto copy = std::make_unique<PUPropertyAbstractNode>(parent);
    copy->file = file;
    copy->line = line;
    copy->name = name;
    abstract_node::cloneInto(values, copy->values, copy.get());
    return copy;
}

std::unique_ptr<PUAbstractNode> PUAtomAbstractNode::clone() const {
    auto copy = std::make_unique<PUAtomAbstractNode>(parent);
    copy->file = file;
    copy->line = line;
    copy->value = value;
    return copy;
}

}  // namespace engine
