/*
 * Turns chains of points into ribbons turned towards the camera, drawn with one mesh command. The
 * chains share one element array, each owning a fixed stretch of it used as a ring with a head and
 * a tail. Editing a chain just sets dirty flags; render() then recreates the buffers if the layout
 * changed, refills vertices and indices as needed, and queues the command. Each element slot owns
 * two vertices, and the vertex and index code must agree on that numbering. Changing the chain
 * count or length empties every chain.
 */
#include "particle3d/pu/PUBillboardChain.h"

#include <cstddef>

#include "base/Log.h"
#include "math/Mat4.h"
#include "particle3d/ParticleSystem3D.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/IndexBuffer.h"
#include "renderer/MeshCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexBuffer.h"
#include "scene/Camera.h"
#include "scene/Director.h"

namespace engine {
namespace {
namespace pu_chain {

// Slots outside a drawn chain get this vertex; its white colour and zero coordinates also remain
// where vertex colours or texture coordinates are switched off.
const PUParticle3DVertex kBlankVertex{Vec3(), Tex2F{0.0f, 0.0f}, Vec4(1.0f, 1.0f, 1.0f, 1.0f)};

}  // namespace pu_chain
}  // namespace

PUBillboardChain::PUBillboardChain(const std::string& /*name*/, const std::string& texFile, std::size_t maxElements,
                                   std::size_t numberOfChains, bool useTextureCoords, bool useVertexColours, bool dynamic)
    : _maxElementsPerChain(maxElements),
      _chainCount(numberOfChains),
      _useTexCoords(useTextureCoords),
      _useVertexColour(useVertexColours),
      _dynamic(dynamic),
      _stateBlock(RenderState::StateBlock::create()) {
    if (_stateBlock) {
        // The references taken here and in init() and setupBuffers() are given back in the
        // destructor's loop, or earlier when an object is replaced.
        _stateBlock->retain();
    }
    setupChainContainers();
    init(texFile);
}

PUBillboardChain::~PUBillboardChain() {
    // The command comes from plain new and is deleted directly, unlike the reference-counted
    // objects below.
    delete _meshCommand;
    for (Ref* owned : {static_cast<Ref*>(_stateBlock), static_cast<Ref*>(_glProgramState),
                       static_cast<Ref*>(_vertexBuffer), static_cast<Ref*>(_indexBuffer),
                       static_cast<Ref*>(_texture)}) {
        // Members may be null, for example the buffers when no GL view existed.
        if (owned) {
            owned->release();
        }
    }
}

void PUBillboardChain::init(const std::string& texFile) {
    // The colour-only program is the fallback: it stays in use when no file is named or the
    // texture fails to load.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShader3DParticleColor);
    if (!texFile.empty()) {
        if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texFile)) {
            texture->retain();  // kept while drawn, whatever the cache drops
            if (_texture) {
                _texture->release();
            }
            _texture = texture;
            program = GLProgramCache::getInstance()->getGLProgram(kShader3DParticleTexture);
        }
    }
    // The assignment inside the condition is intended: the attributes are set up only if both the
    // program and its state exist.
    if (program && (_glProgramState = GLProgramState::create(program))) {
        _glProgramState->retain();
        // Vertices are interleaved, so the attributes share this stride and differ in their
        // offset; a change to PUParticle3DVertex must be matched here.
        constexpr int stride = sizeof(PUParticle3DVertex);
        _glProgramState->setVertexAttribPointer("a_position", 3, GL_FLOAT, false, stride,
                                                reinterpret_cast<void*>(offsetof(PUParticle3DVertex, position)));
        _glProgramState->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, false, stride,
                                                reinterpret_cast<void*>(offsetof(PUParticle3DVertex, uv)));
        _glProgramState->setVertexAttribPointer("a_color", 4, GL_FLOAT, false, stride,
                                                reinterpret_cast<void*>(offsetof(PUParticle3DVertex, color)));
    }
    _meshCommand = new MeshCommand();
    _meshCommand->setTransparent(true);
    _meshCommand->setSkipBatching(true);
    if (_stateBlock) {
        _stateBlock->setDepthTest(true);
        // Blended ribbons are tested against depth but do not write it, so they don't hide what is
        // drawn behind them later. setDepthTest and setDepthWrite can change both.
        _stateBlock->setDepthWrite(false);
        _stateBlock->setCullFaceSide(GL_BACK);
        _stateBlock->setCullFace(true);
        _stateBlock->setBlend(true);
    }
}

void PUBillboardChain::markAllDirty() {
    _vertexContentDirty = true;
    _indexContentDirty = true;
    _buffersNeedRecreating = true;
}

void PUBillboardChain::setupChainContainers() {
    // Every slot needs two vertices and the indices are 16-bit, so the number of slots has to be
    // limited.
    if (_maxElementsPerChain * _chainCount > kMaxElementSlots) {
        // Division rounds down, so whole chains are dropped and none is shortened.
        const std::size_t fitting = _maxElementsPerChain ? kMaxElementSlots / _maxElementsPerChain : 0;
        if (!_oversizeLogged) {
            log("particle chains: %zu chains of %zu elements exceed %zu slots; keeping %zu chains", _chainCount,
                _maxElementsPerChain, kMaxElementSlots, fitting);
            _oversizeLogged = true;
        }
        // The reduced count replaces the requested one, so callers must read the count back before
        // indexing chains, as PUBeamRender::prepare does.
        _chainCount = fitting;
    }
    _chainElementList.resize(_maxElementsPerChain * _chainCount);
    _chainSegmentList.resize(_chainCount);
    for (std::size_t i = 0; i < _chainCount; ++i) {
        // Chain i starts at i times the chain length, so with 20 elements chain 2 begins at slot
        // 40. Resetting the markers empties each chain, because old positions mean nothing in the
        // new layout.
        _chainSegmentList[i] = ChainSegment{i * _maxElementsPerChain, SEGMENT_EMPTY, SEGMENT_EMPTY};
    }
}

void PUBillboardChain::setMaxChainElements(std::size_t maxElements) {
    _maxElementsPerChain = maxElements;
    setupChainContainers();
    // The number of slots may have changed, so the buffers must be recreated as well as refilled.
    markAllDirty();
}

void PUBillboardChain::setNumberOfChains(std::size_t numChains) {
    _chainCount = numChains;
    setupChainContainers();
    markAllDirty();
}

void PUBillboardChain::setUseTextureCoords(bool use) {
    _useTexCoords = use;
    markAllDirty();
}

void PUBillboardChain::setUseVertexColours(bool use) {
    _useVertexColour = use;
    markAllDirty();
}

void PUBillboardChain::setDynamic(bool dynamic) {
    _dynamic = dynamic;
    markAllDirty();
}

void PUBillboardChain::setTextureCoordDirection(TexCoordDirection direction) {
    _texCoordDirection = direction;
    // Coordinates live in the vertices alone, so neither the indices nor the buffer sizes are
    // affected.
    _vertexContentDirty = true;
}

void PUBillboardChain::setOtherTextureCoordRange(float start, float end) {
    _otherTexCoordRange[0] = start;
    _otherTexCoordRange[1] = end;
    _vertexContentDirty = true;
}

void PUBillboardChain::addChainElement(std::size_t chainIndex, const Element& element) {
    if (!validChain(chainIndex) || _maxElementsPerChain == 0) {
        return;
    }
    ChainSegment& segment = _chainSegmentList[chainIndex];
    if (segment.head == SEGMENT_EMPTY) {
        // The first element goes into the last slot and later ones grow downwards from it.
        segment.tail = _maxElementsPerChain - 1;
        segment.head = segment.tail;
    } else {
        // When the ring is full the new head lands on the tail, which steps back and drops the
        // oldest element. With 4 slots, elements fill 3, 2, 1, 0; the fifth takes slot 3 and the
        // tail moves to 2.
        segment.head = segment.head == 0 ? _maxElementsPerChain - 1 : segment.head - 1;
        if (segment.head == segment.tail) {
            segment.tail = segment.tail == 0 ? _maxElementsPerChain - 1 : segment.tail - 1;
        }
    }
    _chainElementList[segment.start + segment.head] = element;
    _vertexContentDirty = true;
    _indexContentDirty = true;
}

void PUBillboardChain::removeChainElement(std::size_t chainIndex) {
    if (!validChain(chainIndex)) {
        return;
    }
    ChainSegment& segment = _chainSegmentList[chainIndex];
    if (segment.head == SEGMENT_EMPTY) {
        return;
    }
    // Head and tail on the same slot mean one element is left, so removing it needs the empty
    // marker rather than a step.
    if (segment.tail == segment.head) {
        segment.head = SEGMENT_EMPTY;
        segment.tail = SEGMENT_EMPTY;
    } else {
        // Removal takes the oldest element, at the tail, and wraps from slot 0 to the last slot.
        segment.tail = segment.tail == 0 ? _maxElementsPerChain - 1 : segment.tail - 1;
    }
    _vertexContentDirty = true;
    _indexContentDirty = true;
}

void PUBillboardChain::updateChainElement(std::size_t chainIndex, std::size_t elementIndex, const Element& element) {
    if (!validChain(chainIndex) || _maxElementsPerChain == 0) {
        return;
    }
    const ChainSegment& segment = _chainSegmentList[chainIndex];
    const std::size_t head = segment.head == SEGMENT_EMPTY ? 0 : segment.head;
    // Index 0 is the head, the newest element, and the count wraps round the ring: head 2 with
    // index 3 in 4 slots gives slot 1. The connections stay the same, so the indices are not
    // marked dirty.
    _chainElementList[segment.start + (head + elementIndex) % _maxElementsPerChain] = element;
    _vertexContentDirty = true;
}

const PUBillboardChain::Element& PUBillboardChain::getChainElement(std::size_t chainIndex, std::size_t elementIndex) const {
    // A shared default element gives the reference something lasting to point at when there is no
    // such chain.
    static const Element none;
    if (!validChain(chainIndex) || _maxElementsPerChain == 0) {
        return none;
    }
    const ChainSegment& segment = _chainSegmentList[chainIndex];
    const std::size_t head = segment.head == SEGMENT_EMPTY ? 0 : segment.head;
    // The reference points into the element array, so it must not be kept across a change of chain
    // count or length.
    return _chainElementList[segment.start + (head + elementIndex) % _maxElementsPerChain];
}

std::size_t PUBillboardChain::getNumChainElements(std::size_t chainIndex) const {
    if (!validChain(chainIndex)) {
        return 0;
    }
    const ChainSegment& segment = _chainSegmentList[chainIndex];
    if (segment.tail < segment.head) {
        // Here the run wraps past the end of the ring: head 3 and tail 1 in 4 slots give 1 - 3 + 4
        // + 1 = 3 elements, in slots 3, 0 and 1.
        return segment.tail - segment.head + _maxElementsPerChain + 1;
    }
    return segment.tail - segment.head + 1;
}

void PUBillboardChain::clearChain(std::size_t chainIndex) {
    if (!validChain(chainIndex)) {
        return;
    }
    // Resetting the markers is enough; the element data stays until it is overwritten.
    _chainSegmentList[chainIndex].head = SEGMENT_EMPTY;
    _chainSegmentList[chainIndex].tail = SEGMENT_EMPTY;
    _vertexContentDirty = true;
    _indexContentDirty = true;
}

void PUBillboardChain::clearAllChains() {
    for (std::size_t i = 0; i < _chainCount; ++i) {
        clearChain(i);
    }
}

void PUBillboardChain::setDepthTest(bool enabled) {
    if (_stateBlock) {
        _stateBlock->setDepthTest(enabled);
    }
}

void PUBillboardChain::setDepthWrite(bool enabled) {
    if (_stateBlock) {
        _stateBlock->setDepthWrite(enabled);
    }
}

void PUBillboardChain::setupBuffers() {
    // Both update methods call this and the flag makes the second call free. Several layout
    // changes between two frames also cost a single rebuild.
    if (!_buffersNeedRecreating) {
        return;
    }
    if (_vertexBuffer) {
        _vertexBuffer->release();
        _vertexBuffer = nullptr;
    }
    if (_indexBuffer) {
        _indexBuffer->release();
        _indexBuffer = nullptr;
    }
    const std::size_t slots = _chainElementList.size();
    _vertices.assign(slots * 2, pu_chain::kBlankVertex);
    // A slot has two vertices and room for one quad of six indices. Six zeros form two triangles
    // without area.
    _indices.assign(slots * 6, 0);
    // Without a GL view the arrays are still sized but the buffers stay null, and render() then
    // draws nothing.
    if (slots > 0 && Director::getInstance()->getOpenGLView()) {
        _vertexBuffer = VertexBuffer::create(sizeof(PUParticle3DVertex), static_cast<int>(slots * 2), GL_STATIC_DRAW);
        _indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, static_cast<int>(slots * 6),
                                           GL_STATIC_DRAW);
        if (_vertexBuffer) _vertexBuffer->retain();
        if (_indexBuffer) _indexBuffer->retain();
    }
    _buffersNeedRecreating = false;
}

void PUBillboardChain::updateVertexBuffer(const Mat4& cameraTransform) {
    setupBuffers();
    if (!_vertexContentDirty) {
        return;
    }
    std::fill(_vertices.begin(), _vertices.end(), pu_chain::kBlankVertex);
    // Elements 12 to 14 of the column-major matrix are its translation, here the camera's
    // position.
    const Vec3 eye(cameraTransform.m[12], cameraTransform.m[13], cameraTransform.m[14]);
    const std::size_t max = _maxElementsPerChain;
    for (const ChainSegment& segment : _chainSegmentList) {
        // A ribbon needs at least two elements, so empty and single-element chains are skipped.
        if (segment.head == SEGMENT_EMPTY || segment.head == segment.tail) {
            continue;
        }
        std::size_t previous = segment.head;
        for (std::size_t e = segment.head;; e = (e + 1 == max ? 0 : e + 1)) {
            const std::size_t next = e + 1 == max ? 0 : e + 1;
            const Element& element = _chainElementList[segment.start + e];
            Vec3 tangent;
            // The end elements have one neighbour, so their direction comes from that single step;
            // inner ones use the line between both neighbours, which smooths the bend. For x
            // positions 0, 1 and 3 the middle tangent is 3 long.
            if (e == segment.head) {
                tangent = _chainElementList[segment.start + next].position - element.position;
            } else if (e == segment.tail) {
                tangent = element.position - _chainElementList[segment.start + previous].position;
            } else {
                tangent = _chainElementList[segment.start + next].position - _chainElementList[segment.start + previous].position;
            }
            Vec3 side;
            // The result is perpendicular to both the chain and the line of sight, which turns the
            // ribbon's flat side to the eye.
            Vec3::cross(tangent, eye - element.position, &side);
            // The cross product is zero when neighbours coincide or the chain points straight at
            // the eye. The side then stays zero and both vertices meet on the element, with no
            // division by zero.
            if (side.lengthSquared() > 0.0f) {
                side.normalize();
            }
            // Half the width goes to each side, so a width of 4 moves each vertex by 2.
            side *= element.width * 0.5f;
            const std::size_t slot = segment.start + e;
            PUParticle3DVertex& minus = _vertices[slot * 2];
            PUParticle3DVertex& plus = _vertices[slot * 2 + 1];
            minus.position = element.position - side;
            plus.position = element.position + side;
            if (_useVertexColour) {
                minus.color = element.colour;
                plus.color = element.colour;
            }
            if (_useTexCoords) {
                // Direction U runs texCoord along the chain in u and spreads the other range
                // across the width in v; V swaps the two.
                if (_texCoordDirection == TexCoordDirection::U) {
                    minus.uv = Tex2F{element.texCoord, _otherTexCoordRange[0]};
                    plus.uv = Tex2F{element.texCoord, _otherTexCoordRange[1]};
                } else {
                    minus.uv = Tex2F{_otherTexCoordRange[0], element.texCoord};
                    plus.uv = Tex2F{_otherTexCoordRange[1], element.texCoord};
                }
            }
            // Leaving at the bottom of the loop ensures the tail is processed too; a test at the
            // top would leave it out.
            if (e == segment.tail) {
                break;
            }
            previous = e;
        }
    }
    if (_vertexBuffer && !_vertices.empty()) {
        _vertexBuffer->updateVertices(_vertices.data(), static_cast<int>(_vertices.size()), 0);
    }
    _vertexContentDirty = false;
}

void PUBillboardChain::updateIndexBuffer() {
    setupBuffers();
    if (!_indexContentDirty) {
        return;
    }
    std::size_t position = 0;
    const std::size_t max = _maxElementsPerChain;
    for (const ChainSegment& segment : _chainSegmentList) {
        if (segment.head == SEGMENT_EMPTY || segment.head == segment.tail) {
            continue;
        }
        // Each quad joins an element to the next one, so the walk stops at the tail: n elements
        // give n - 1 quads.
        for (std::size_t e = segment.head; e != segment.tail; e = (e + 1 == max ? 0 : e + 1)) {
            const std::size_t next = e + 1 == max ? 0 : e + 1;
            // Uses the same numbering as the vertices, two per slot. With start 20 and e = 3, a is
            // 46 and b is 48, giving the triangles 46, 47, 48 and 47, 49, 48 with matching
            // winding.
            const auto a = static_cast<std::uint16_t>(2 * (segment.start + e));
            const auto b = static_cast<std::uint16_t>(2 * (segment.start + next));
            const std::uint16_t quad[6] = {a, static_cast<std::uint16_t>(a + 1), b,
                                           static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1), b};
            std::copy(quad, quad + 6, _indices.begin() + static_cast<std::ptrdiff_t>(position));
            position += 6;
        }
    }
    if (_indexBuffer && !_indices.empty()) {
        _indexBuffer->updateIndices(_indices.data(), static_cast<int>(_indices.size()), 0);
    }
    _indexContentDirty = false;
}

void PUBillboardChain::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    Camera* camera = Camera::getVisitingCamera();
    if (_chainSegmentList.empty()) {
        return;
    }
    // With no visiting camera the identity matrix places the eye at the origin.
    const Mat4 cameraTransform = camera ? camera->getNodeToWorldTransform() : Mat4::IDENTITY;
    updateVertexBuffer(cameraTransform);
    updateIndexBuffer();
    // The buffers can be checked only after the updates above, since those create them on demand.
    if (_vertices.empty() || _indices.empty() || !_vertexBuffer || !_indexBuffer || !_glProgramState) {
        return;
    }
    _stateBlock->setBlendFunc(system ? system->getBlendFunc() : BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The command object is set up again on each call, with texture 0 when no texture was loaded.
    // The index type given here must match the 16-bit index buffer.
    _meshCommand->init(0.0f, _texture ? _texture->getName() : 0u, _glProgramState, _stateBlock, _vertexBuffer->getVBO(),
                       _indexBuffer->getVBO(), GL_TRIANGLES, GL_UNSIGNED_SHORT,
                       static_cast<std::int64_t>(_indices.size()), transform, RenderCommand::FLAGS_RENDER_AS_3D);
    _meshCommand->setTransparent(true);
    _meshCommand->setSkipBatching(true);
    _glProgramState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    renderer->addCommand(_meshCommand);
}

}  // namespace engine
