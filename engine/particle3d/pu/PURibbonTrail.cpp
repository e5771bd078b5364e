/*
 * Drags billboard chains behind tracked nodes. addNode takes a chain from the free list and seeds
 * it, update then fades and moves the trails, and removeNode hands the chain back. _nodeList and
 * _nodeToChainSegment are parallel arrays, and _nodeToSegMap holds the same pairing for lookup, so
 * the three must change together. Each chain is a ring of slots in which the older elements follow
 * the head, wrapping at the maximum. Nodes are held as plain pointers without a retain, so a node
 * must be removed before it is destroyed.
 */
#include "particle3d/pu/PURibbonTrail.h"

#include <algorithm>
#include <cmath>

#include "math/Mat4.h"
#include "scene/Node.h"

namespace engine {

PURibbonTrail::PURibbonTrail(const std::string& name, const std::string& texFile, std::size_t maxElements,
                             std::size_t numberOfChains, bool useTextureCoords, bool useVertexColours)
    : PUBillboardChain(name, texFile, maxElements, 0, useTextureCoords, useVertexColours, true) {
    // The base starts with no chains, so that setNumberOfChains sees growth from zero and fills
    // the per-chain arrays and the free list.
    setTrailLength(100.0f);
    setNumberOfChains(numberOfChains);
    setTextureCoordDirection(TexCoordDirection::V);
}

void PURibbonTrail::setMaxChainElements(std::size_t maxElements) {
    PUBillboardChain::setMaxChainElements(maxElements);
    // The element length depends on the maximum count, so it is derived again from the unchanged
    // trail length.
    setTrailLength(_trailLength);
    resetAllTrails();
}

void PURibbonTrail::setNumberOfChains(std::size_t numChains) {
    const std::size_t old = _chainCount;
    PUBillboardChain::setNumberOfChains(numChains);
    numChains = _chainCount;  // may have been cut to what fits
    _initialColour.resize(numChains, Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    _deltaColour.resize(numChains, Vec4(0.0f, 0.0f, 0.0f, 0.0f));
    _initialWidth.resize(numChains, 10.0f);
    _deltaWidth.resize(numChains, 0.0f);
    if (numChains < old) {
        _freeChainList.erase(std::remove_if(_freeChainList.begin(), _freeChainList.end(),
                                            [numChains](std::size_t index) { return index >= numChains; }),
                             _freeChainList.end());
    } else {
        for (std::size_t i = old; i < numChains; ++i) {
            // Inserting at the front while addNode takes from the back hands out low indices
            // first: three new chains give the list 2, 1, 0, and chain 0 goes out first.
            _freeChainList.insert(_freeChainList.begin(), i);
        }
    }
    resetAllTrails();
}

void PURibbonTrail::clearChain(std::size_t chainIndex) {
    PUBillboardChain::clearChain(chainIndex);
    for (std::size_t k = 0; k < _nodeList.size(); ++k) {
        // A chain still owned by a node is seeded again at once, since updateTrail skips a chain
        // with no head and the trail would stop following. A chain has at most one owner, hence
        // the break.
        if (_nodeToChainSegment[k] == chainIndex) {
            resetTrail(chainIndex, _nodeList[k]);
            break;
        }
    }
}

void PURibbonTrail::setTrailLength(float length) {
    _trailLength = length;
    // A length of 100 over 20 elements gives 5 per element. The square lets updateTrail compare
    // distances without a root. Elements already laid are not moved.
    _elemLength = _maxElementsPerChain ? length / static_cast<float>(_maxElementsPerChain) : 0.0f;
    _squaredElemLength = _elemLength * _elemLength;
}

void PURibbonTrail::addNode(Node* node) {
    // A node already tracked is refused too, as a second entry would tie up another chain while
    // the map can hold only one per node.
    if (!node || _freeChainList.empty() || _nodeToSegMap.count(node)) {
        return;
    }
    const std::size_t chain = _freeChainList.back();
    _freeChainList.pop_back();
    _nodeToChainSegment.push_back(chain);
    _nodeToSegMap[node] = chain;
    resetTrail(chain, node);
    _nodeList.push_back(node);
}

void PURibbonTrail::removeNode(Node* node) {
    auto found = std::find(_nodeList.begin(), _nodeList.end(), node);
    if (found == _nodeList.end()) {
        return;
    }
    const auto k = static_cast<std::size_t>(found - _nodeList.begin());
    const std::size_t chain = _nodeToChainSegment[k];
    // Calls the base version on purpose: the node is still listed here, so the override would seed
    // the trail again.
    PUBillboardChain::clearChain(chain);
    _freeChainList.push_back(chain);
    _nodeList.erase(found);
    // Erased at the same index as the node, which keeps the parallel arrays aligned.
    _nodeToChainSegment.erase(_nodeToChainSegment.begin() + static_cast<std::ptrdiff_t>(k));
    _nodeToSegMap.erase(node);
}

std::size_t PURibbonTrail::getChainIndexForNode(Node* node) const {
    auto found = _nodeToSegMap.find(node);
    return found == _nodeToSegMap.end() ? SEGMENT_EMPTY : found->second;
}

void PURibbonTrail::setInitialColour(std::size_t chainIndex, const Vec4& colour) {
    if (chainIndex < _initialColour.size()) {
        // Applies to elements laid from now on; those in the trail keep their colour.
        _initialColour[chainIndex] = colour;
    }
}

void PURibbonTrail::setColourChange(std::size_t chainIndex, const Vec4& change) {
    if (chainIndex < _deltaColour.size()) {
        _deltaColour[chainIndex] = change;
        updateNeedTimeUpdate();
    }
}

void PURibbonTrail::setInitialWidth(std::size_t chainIndex, float width) {
    if (chainIndex < _initialWidth.size()) {
        _initialWidth[chainIndex] = width;
    }
}

void PURibbonTrail::setWidthChange(std::size_t chainIndex, float change) {
    if (chainIndex < _deltaWidth.size()) {
        _deltaWidth[chainIndex] = change;
        updateNeedTimeUpdate();
    }
}

void PURibbonTrail::updateNeedTimeUpdate() {
    // Rescans all chains instead of just setting the flag, so that returning the last non-zero
    // rate to zero turns fading off.
    _needTimeUpdate = false;
    for (std::size_t i = 0; i < _chainCount; ++i) {
        if (_deltaWidth[i] != 0.0f || !(_deltaColour[i] == Vec4(0.0f, 0.0f, 0.0f, 0.0f))) {
            _needTimeUpdate = true;
            return;
        }
    }
}

Vec3 PURibbonTrail::nodePosition(Node* node) const {
    Vec3 position = node->getPosition3D();
    if (_parentNode) {
        _parentNode->getWorldToNodeTransform().transformPoint(&position);
    }
    return position;
}

void PURibbonTrail::resetTrail(std::size_t chainIndex, Node* node) {
    if (!validChain(chainIndex)) {
        return;
    }
    ChainSegment& segment = _chainSegmentList[chainIndex];
    // Emptying the segment first drops the old trail, so the two elements below are its only
    // content.
    segment.head = SEGMENT_EMPTY;
    segment.tail = SEGMENT_EMPTY;
    const Element element(nodePosition(node), _initialWidth[chainIndex], 0.0f, _initialColour[chainIndex],
                          node->getRotationQuat());
    addChainElement(chainIndex, element);
    // Two elements at the same spot: updateTrail moves the head and measures from the element
    // after it, so a trail needs both from the start.
    addChainElement(chainIndex, element);
}

void PURibbonTrail::resetAllTrails() {
    for (std::size_t i = 0; i < _nodeList.size(); ++i) {
        resetTrail(i, _nodeList[i]);
    }
}

void PURibbonTrail::updateTrail(std::size_t chainIndex, Node* node) {
    // With fewer than two slots the head would be its own successor.
    if (!validChain(chainIndex) || _maxElementsPerChain < 2) {
        return;
    }
    // Held by reference because addChainElement moves the head, and the loop below must see the
    // new one.
    const ChainSegment& segment = _chainSegmentList[chainIndex];
    if (segment.head == SEGMENT_EMPTY) {
        return;
    }
    const Vec3 newPosition = nodePosition(node);
    const std::size_t max = _maxElementsPerChain;
    const auto nextSlot = [max](std::size_t slot) { return slot + 1 == max ? 0 : slot + 1; };
    Element& next = _chainElementList[segment.start + nextSlot(segment.head)];
    Vec3 diff = newPosition - next.position;
    // A trail of no length, or a jump longer than the whole trail, starts afresh at the node
    // (laying one element per element length would not end, or would run once per element).
    if (_squaredElemLength <= 0.0f || diff.lengthSquared() > _trailLength * _trailLength) {
        if (_squaredElemLength <= 0.0f) {
            // With no element length there is nothing to space out, so only the head follows the
            // node.
            _chainElementList[segment.start + segment.head].position = newPosition;
        } else {
            resetTrail(chainIndex, node);
        }
        _vertexContentDirty = true;
        return;
    }
    for (bool done = false; !done;) {
        Element& head = _chainElementList[segment.start + segment.head];
        const Element& after = _chainElementList[segment.start + nextSlot(segment.head)];
        diff = newPosition - after.position;
        if (diff.lengthSquared() >= _squaredElemLength) {
            // Fixes the old head exactly one element length from its successor, then lays a new
            // head on the node. With element length 5, the successor at 0 and the node at 12, the
            // head is fixed at 5 and a new one laid at 12; the gap of 7 needs another round, which
            // fixes that one at 10 and leaves a gap of 2.
            head.position = after.position + diff * (_elemLength / diff.length());
            const Element fresh(newPosition, _initialWidth[chainIndex], 0.0f, _initialColour[chainIndex],
                                node->getRotationQuat());
            const Vec3 moved = head.position;
            addChainElement(chainIndex, fresh);
            diff = newPosition - moved;
            done = diff.lengthSquared() <= _squaredElemLength;
        } else {
            // Not yet a full element length away, so the head just slides along with the node.
            head.position = newPosition;
            done = true;
        }
        // The ring is full, so the tail is drawn in by as much as the head has moved out: with
        // element length 5 and a head gap of 2, the tail gap becomes 3. This keeps the trail's
        // length steady and lets its end glide instead of jumping when a slot is reused.
        if (nextSlot(segment.tail) == segment.head) {
            Element& last = _chainElementList[segment.start + segment.tail];
            const Element& previous = _chainElementList[segment.start + (segment.tail == 0 ? max - 1 : segment.tail - 1)];
            const Vec3 span = last.position - previous.position;
            const float spanLength = span.length();
            // Elements at the same spot, as after a reset, give no direction to move along and
            // would divide by zero.
            if (spanLength > 1e-6f) {
                last.position = previous.position + span * ((_elemLength - diff.length()) / spanLength);
            }
        }
    }
    _vertexContentDirty = true;
}

void PURibbonTrail::fadeTrails(float deltaTime) {
    const std::size_t max = _maxElementsPerChain;
    for (std::size_t i = 0; i < _chainSegmentList.size(); ++i) {
        const ChainSegment& segment = _chainSegmentList[i];
        if (segment.head == SEGMENT_EMPTY || segment.head == segment.tail) {
            continue;
        }
        // Starts after the head, so the newest element keeps its initial look, and walks to the
        // tail, wrapping from the last slot to 0.
        for (std::size_t e = segment.head + 1;; ++e) {
            e %= max;
            Element& element = _chainElementList[segment.start + e];
            // Rates are per second and subtracted: width 10 at rate 4 over 0.5 becomes 8. A
            // negative rate widens without an upper limit, while colours stay within 0 to 1.
            element.width = std::max(0.0f, element.width - _deltaWidth[i] * deltaTime);
            const Vec4 faded = element.colour - _deltaColour[i] * deltaTime;
            element.colour = Vec4(std::clamp(faded.x, 0.0f, 1.0f), std::clamp(faded.y, 0.0f, 1.0f),
                                  std::clamp(faded.z, 0.0f, 1.0f), std::clamp(faded.w, 0.0f, 1.0f));
            if (e == segment.tail) {
                break;
            }
        }
    }
    _vertexContentDirty = true;
}

void PURibbonTrail::update(float deltaTime) {
    if (_needTimeUpdate) {
        if (_fadeAccumulator > 0.5f) {
            fadeTrails(deltaTime);
            _fadeAccumulator = 0.0f;
        }
        _fadeAccumulator += deltaTime;
    }
    // Trails move after any fade, so elements laid here keep their initial width and colour until
    // a later one.
    for (const auto& [node, chain] : _nodeToSegMap) {
        updateTrail(chain, node);
    }
}

}  // namespace engine
