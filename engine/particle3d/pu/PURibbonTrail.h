#pragma once

#include <map>
#include <vector>

#include "particle3d/pu/PUBillboardChain.h"

namespace engine {

class Node;

/// A billboard chain whose chains follow nodes: each tracked node owns one chain whose newest
/// element sits on the node, with a new element laid down every element length of travel, so
/// each trail has a fixed total length; older elements can fade in width and colour.
class PURibbonTrail : public PUBillboardChain {
public:
    PURibbonTrail(const std::string& name, const std::string& texFile = "", std::size_t maxElements = 20,
                  std::size_t numberOfChains = 1, bool useTextureCoords = true, bool useVertexColours = true);

    void setMaxChainElements(std::size_t maxElements) override;
    void setNumberOfChains(std::size_t numChains) override;
    void clearChain(std::size_t chainIndex) override;

    /// Starts a trail for `node` on a free chain (nothing when no chain is free).
    virtual void addNode(Node* node);
    /// Stops tracking `node` and frees its chain.
    virtual void removeNode(Node* node);
    /// The chain of a tracked node, or SEGMENT_EMPTY.
    virtual std::size_t getChainIndexForNode(Node* node) const;
    virtual void setTrailLength(float length);
    virtual float getTrailLength() const { return _trailLength; }
    virtual void setInitialColour(std::size_t chainIndex, const Vec4& colour);
    virtual const Vec4& getInitialColour(std::size_t chainIndex) const { return _initialColour[chainIndex]; }
    virtual void setColourChange(std::size_t chainIndex, const Vec4& change);
    virtual const Vec4& getColourChange(std::size_t chainIndex) const { return _deltaColour[chainIndex]; }
    virtual void setInitialWidth(std::size_t chainIndex, float width);
    virtual float getInitialWidth(std::size_t chainIndex) const { return _initialWidth[chainIndex]; }
    virtual void setWidthChange(std::size_t chainIndex, float change);
    virtual float getWidthChange(std::size_t chainIndex) const { return _deltaWidth[chainIndex]; }

    /// Fades the trails (every half second of accumulated time) and moves every trail to its node.
    void update(float deltaTime);
    /// Node positions are taken in `parent`'s space when set.
    void setParentNode(Node* parent) { _parentNode = parent; }
    std::size_t getTrackedNodeCount() const { return _nodeList.size(); }

private:
    void resetTrail(std::size_t chainIndex, Node* node);
    void resetAllTrails();
    void updateTrail(std::size_t chainIndex, Node* node);
    void fadeTrails(float deltaTime);
    Vec3 nodePosition(Node* node) const;
    void updateNeedTimeUpdate();

    std::vector<Node*> _nodeList;
    std::vector<std::size_t> _nodeToChainSegment;
    std::vector<std::size_t> _freeChainList;
    std::map<Node*, std::size_t> _nodeToSegMap;
    float _trailLength = 100.0f;
    float _elemLength = 0.0f;
    float _squaredElemLength = 0.0f;
    std::vector<Vec4> _initialColour;
    std::vector<Vec4> _deltaColour;
    std::vector<float> _initialWidth;
    std::vector<float> _deltaWidth;
    Node* _parentNode = nullptr;
    bool _needTimeUpdate = false;
    float _fadeAccumulator = 0.0f;
};

}  // namespace engine
