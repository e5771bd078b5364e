#pragma once

#include <cstddef>

#include "base/Ref.h"

namespace engine {

class Node;
class PURibbonTrail;

/// One particle's trail: a proxy node the trail follows and the chain it stands for.
class PURibbonTrailVisualData : public Ref {
public:
    PURibbonTrailVisualData(Node* node, PURibbonTrail* trail, std::size_t index)
        : _node(node), _trail(trail), _index(index) {}
    /// Shows the trail (the node joins the trail) or hides it (the node leaves).
    virtual void setVisible(bool visible);
    Node* getNode() const { return _node; }
    std::size_t getIndex() const { return _index; }

private:
    Node* _node = nullptr;
    bool _addedToTrail = false;
    PURibbonTrail* _trail = nullptr;
    std::size_t _index = 0;
};

}  // namespace engine
