#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/BlendFunc.h"
#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/pu/PUParticle3DVertex.h"
#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class IndexBuffer;
class Mat4;
class MeshCommand;
class ParticleSystem3D;
class Renderer;
class Texture2D;
class VertexBuffer;

/// A fixed number of chains, each a ring of up to a fixed number of elements (point, width,
/// texture coordinate, colour), drawn as camera-facing strips. Not reference counted: its
/// owner creates and deletes it. One object holds at most 10,922 element slots (16-bit
/// indices); a larger request keeps the chains that fit, with one logged line.
class PUBillboardChain {
public:
    struct Element {
        Element() = default;
        Element(const Vec3& position, float width, float texCoord, const Vec4& colour, const Quaternion& orientation)
            : position(position), width(width), texCoord(texCoord), colour(colour), orientation(orientation) {}
        Vec3 position;
        float width = 0.0f;
        float texCoord = 0.0f;
        Vec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
        Quaternion orientation;
    };
    struct ChainSegment {
        std::size_t start = 0;
        std::size_t head = 0;
        std::size_t tail = 0;
    };
    enum class TexCoordDirection { U = 0, V = 1 };
    static constexpr std::size_t SEGMENT_EMPTY = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t kMaxElementSlots = 10922;

    PUBillboardChain(const std::string& name, const std::string& texFile = "", std::size_t maxElements = 20,
                     std::size_t numberOfChains = 1, bool useTextureCoords = true, bool useVertexColours = true,
                     bool dynamic = true);
    virtual ~PUBillboardChain();
    PUBillboardChain(const PUBillboardChain&) = delete;
    PUBillboardChain& operator=(const PUBillboardChain&) = delete;

    virtual void setMaxChainElements(std::size_t maxElements);
    virtual std::size_t getMaxChainElements() const { return _maxElementsPerChain; }
    virtual void setNumberOfChains(std::size_t numChains);
    virtual std::size_t getNumberOfChains() const { return _chainCount; }
    virtual void setUseTextureCoords(bool use);
    virtual bool getUseTextureCoords() const { return _useTexCoords; }
    virtual void setTextureCoordDirection(TexCoordDirection direction);
    virtual TexCoordDirection getTextureCoordDirection() const { return _texCoordDirection; }
    virtual void setOtherTextureCoordRange(float start, float end);
    virtual const float* getOtherTextureCoordRange() const { return _otherTexCoordRange; }
    virtual void setUseVertexColours(bool use);
    virtual bool getUseVertexColours() const { return _useVertexColour; }
    virtual void setDynamic(bool dynamic);
    virtual bool getDynamic() const { return _dynamic; }
    /// Adds a newest element to chain `chainIndex`, dropping the oldest when the ring is full.
    virtual void addChainElement(std::size_t chainIndex, const Element& element);
    /// Drops the oldest element of the chain.
    virtual void removeChainElement(std::size_t chainIndex);
    /// Replaces element `elementIndex` (counted from the newest).
    virtual void updateChainElement(std::size_t chainIndex, std::size_t elementIndex, const Element& element);
    virtual const Element& getChainElement(std::size_t chainIndex, std::size_t elementIndex) const;
    /// Elements in the chain (an empty chain reports 1).
    virtual std::size_t getNumChainElements(std::size_t chainIndex) const;
    virtual void clearChain(std::size_t chainIndex);
    virtual void clearAllChains();

    /// Queues the strips for drawing, facing the visiting camera.
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system);
    void setDepthTest(bool enabled);
    void setDepthWrite(bool enabled);
    const ChainSegment& getChainSegment(std::size_t chainIndex) const { return _chainSegmentList[chainIndex]; }
    const std::vector<PUParticle3DVertex>& getVertices() const { return _vertices; }
    const std::vector<std::uint16_t>& getIndices() const { return _indices; }
    /// Rebuilds the vertices for a camera at `cameraTransform` when they are dirty.
    void updateVertexBuffer(const Mat4& cameraTransform);
    /// Rebuilds the indices when they are dirty.
    void updateIndexBuffer();

protected:
    virtual void setupChainContainers();
    void setupBuffers();
    bool validChain(std::size_t chainIndex) const { return chainIndex < _chainSegmentList.size(); }
    void markAllDirty();

    std::size_t _maxElementsPerChain;
    std::size_t _chainCount;
    bool _useTexCoords;
    bool _useVertexColour;
    bool _dynamic;
    bool _buffersNeedRecreating = true;
    bool _indexContentDirty = true;
    bool _vertexContentDirty = true;
    TexCoordDirection _texCoordDirection = TexCoordDirection::U;
    float _otherTexCoordRange[2] = {0.0f, 1.0f};
    std::vector<Element> _chainElementList;
    std::vector<ChainSegment> _chainSegmentList;
    MeshCommand* _meshCommand = nullptr;
    RenderState::StateBlock* _stateBlock = nullptr;
    Texture2D* _texture = nullptr;
    GLProgramState* _glProgramState = nullptr;
    IndexBuffer* _indexBuffer = nullptr;
    VertexBuffer* _vertexBuffer = nullptr;
    std::vector<PUParticle3DVertex> _vertices;
    std::vector<std::uint16_t> _indices;
    bool _oversizeLogged = false;

private:
    void init(const std::string& texFile);
};

}  // namespace engine
