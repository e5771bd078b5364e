#include "renderer/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/Log.h"
#include "math/Mat4.h"
#include "renderer/BatchCommand.h"
#include "renderer/Configuration.h"
#include "renderer/CustomCommand.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/MeshCommand.h"
#include "renderer/PrimitiveCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderHost.h"
#include "renderer/RenderState.h"
#include "renderer/TrianglesCommand.h"

namespace engine {

namespace {
namespace renderer {

// The vertex layout of both batch arrays: position, colour, texture coordinates.
void setBatchAttribPointers()
{
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
}

// Writes `count` vertices straight into the batch, each position replaced by mv × (x, y, z, 1).
// True when every colour written is opaque white.
bool transformVertices(const V3F_C4B_T2F* source, std::int64_t count, const Mat4& mv,
                       V3F_C4B_T2F* destination)
{
    const float* m = mv.m;
    std::uint8_t white = 0xFF;
    for (std::int64_t i = 0; i < count; ++i) {
        const Vec3& p = source[i].vertices;
        V3F_C4B_T2F& out = destination[i];
        out.vertices.x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        out.vertices.y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        out.vertices.z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        out.colors = source[i].colors;
        out.texCoords = source[i].texCoords;
        white &= out.colors.r & out.colors.g & out.colors.b & out.colors.a;
    }
    return white == 0xFF;
}

// The programs whose batched runs may be drawn untinted: the stock textured program alone.
bool drawsTintedTexture(const GLProgramState* state)
{
    // The key is made once: this is asked for every batched run.
    static const std::string kStockKey = kShaderPositionTextureColorNoMVP;
    // Only the engine's own stock program: a program a game stored under the stock key keeps
    // drawing its white runs itself.
    return state && GLProgramCache::getInstance()->isBuiltinGLProgram(state->getGLProgram(), kStockKey);
}

// Whether `indices` draw `vertexCount` vertices as quads in the renderer's fixed pattern: quad k
// of vertices 4k..4k+3 by the indices 4k + (0, 1, 2, 3, 2, 1).
bool isQuadPattern(const unsigned short* indices, std::int64_t vertexCount, std::int64_t indexCount)
{
    static constexpr unsigned short kPattern[6] = {0, 1, 2, 3, 2, 1};
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    for (std::int64_t i = 0; i < indexCount; ++i) {
        if (indices[i] != 4 * (i / 6) + kPattern[i % 6]) return false;
    }
    return true;
}

GLint boundFrameBuffer()
{
    GLint frameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    return frameBuffer;
}

// The area of a triangle in window pixels after clipping it to the rectangle
// [left, right] x [bottom, top]: Sutherland-Hodgman against each side, then the shoelace sum.
float clippedTriangleArea(const Vec2 (&triangle)[3], float left, float bottom, float right, float top)
{
    Vec2 polygon[9] = {triangle[0], triangle[1], triangle[2]};
    int size = 3;
    const auto clip = [&](auto inside, auto cross) {
        Vec2 out[9];
        int n = 0;
        for (int i = 0; i < size && n < 9; ++i) {
            const Vec2& a = polygon[i];
            const Vec2& b = polygon[(i + 1) % size];
            if (inside(a)) out[n++] = a;
            if (inside(a) != inside(b) && n < 9) out[n++] = cross(a, b);
        }
        std::copy(out, out + n, polygon);
        size = n;
    };
    const auto atX = [](float x) {
        return [x](const Vec2& a, const Vec2& b) { return Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    };
    const auto atY = [](float y) {
        return [y](const Vec2& a, const Vec2& b) { return Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    };
    clip([&](const Vec2& p) { return p.x >= left; }, atX(left));
    clip([&](const Vec2& p) { return p.x <= right; }, atX(right));
    clip([&](const Vec2& p) { return p.y >= bottom; }, atY(bottom));
    clip([&](const Vec2& p) { return p.y <= top; }, atY(top));
    float twice = 0.0f;
    for (int i = 0; i < size; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % size];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

void setCapability(GLenum capability, bool enabled)
{
    if (enabled) glEnable(capability);
    else glDisable(capability);
}

}  // namespace renderer
}  // namespace

Renderer::Renderer()
{
    _commandGroupStack.push(0);
    _renderGroups.emplace_back();
    _batchedCommands.reserve(64);
    _groupCommandManager = new GroupCommandManager(this);
}

Renderer::~Renderer()
{
    _renderGroups.clear();
    _groupCommandManager->detachRenderer();  // group commands may still hold the pool
    safeRelease(_groupCommandManager);
    safeRelease(_untintedProgram);
    if (!_glViewAssigned) return;
    glDeleteBuffers(2, _buffersVBO);
    glDeleteBuffers(2, _quadbuffersVBO);
    if (_usesVAO) {
        GL::deleteVertexArrays(1, &_buffersVAO);
        GL::deleteVertexArrays(1, &_quadVAO);
        GL::bindVAO(0);
    }
}

// ---- GL buffers ---------------------------------------------------------------------------

void Renderer::initGLView()
{
    if (_glViewAssigned) return;  // the buffers are made once
    if (!_verts || !_indices || !_quadVerts || !_quadIndices) {
        log("Renderer: no memory for the batch arrays; nothing will be drawn");
        return;
    }
    fillQuadIndexPattern();
    setupBuffer();
    _glViewAssigned = true;
}

void Renderer::fillQuadIndexPattern()
{
    // Triangles (tl, bl, tr) and (br, tr, bl) of each quad's four vertices (isQuadPattern).
    for (int q = 0; q < MAX_BATCH_QUADS; ++q) {
        const auto first = static_cast<unsigned short>(q * 4);
        unsigned short* index = &_quadIndices[q * 6];
        index[0] = first;
        index[1] = first + 1;
        index[2] = first + 2;
        index[3] = first + 3;
        index[4] = first + 2;
        index[5] = first + 1;
    }
}

void Renderer::setupBuffer()
{
    _usesVAO = Configuration::getInstance()->supportsShareableVAO();
    if (_usesVAO) {
        setupVBOAndVAO();
    } else {
        glGenBuffers(2, _buffersVBO);
        glGenBuffers(2, _quadbuffersVBO);
        mapBuffers();
    }
}

void Renderer::setupBatchVAO(unsigned int* vao, unsigned int* buffers, const void* indices)
{
    GL::genVertexArrays(1, vao);
    GL::bindVAO(*vao);
    glGenBuffers(2, buffers);
    // A buffer without contents gets no storage here: every batch uploads its own, and storage
    // given now would only be zeroed by the driver (megabytes of it) and then replaced.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    for (GLuint location = 0; location < 3; ++location) glEnableVertexAttribArray(location);
    renderer::setBatchAttribPointers();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    if (indices != nullptr) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(unsigned short) * INDEX_VBO_SIZE, indices, GL_STATIC_DRAW);
    }
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::setupVBOAndVAO()
{
    // Vertices (and the triangles' indices) are uploaded with every batch: only the quads' fixed
    // index pattern needs contents now.
    setupBatchVAO(&_buffersVAO, _buffersVBO, nullptr);
    setupBatchVAO(&_quadVAO, _quadbuffersVBO, _quadIndices.get());
}

void Renderer::mapBuffers()
{
    GL::bindVAO(0);
    // As with vertex arrays, only the quads' fixed index pattern is stored now; the vertices and
    // the triangles' indices come with every batch.
    const GLsizeiptr indexBytes = sizeof(unsigned short) * INDEX_VBO_SIZE;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _quadIndices.get(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::uploadVertices(unsigned int vao, unsigned int buffer, const void* data,
                              std::int64_t bytes)
{
    // One glBufferData with the data: the driver copies it once into storage the GPU is not
    // reading (an orphaned buffer, then a mapped copy, cost a zeroed allocation and a copy).
    if (_usesVAO) {
        GL::bindVAO(vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(GL::kAttribFlagPositionColorTexCoord);
        renderer::setBatchAttribPointers();
    }
}

void Renderer::unbindBatchBuffers()
{
    if (_usesVAO) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void Renderer::drawRun(std::int64_t& start, std::int64_t& count)
{
    if (count <= 0) return;
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(sizeof(unsigned short) * std::size_t(start)));
    if (_fillMeasured) measureFill(start, count);
    _drawnBatches += 1;
    _drawnVertices += count;
    start += count;
    count = 0;
}

void Renderer::measureFill(std::int64_t start, std::int64_t count)
{
    if (_runVertices == nullptr || _runIndices == nullptr) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Mat4 projection = RenderHost::currentProjection();
    const float* p = projection.m;
    const float halfWidth = float(viewport[2]) * 0.5f;
    const float halfHeight = float(viewport[3]) * 0.5f;
    for (std::int64_t i = start; i + 2 < start + count; i += 3) {
        Vec2 triangle[3];
        bool behind = false;
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = _runVertices[_runIndices[i + k]].vertices;
            const float w = p[3] * v.x + p[7] * v.y + p[11] * v.z + p[15];
            if (w <= 0.0f) behind = true;
            const float x = (p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12]) / w;
            const float y = (p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13]) / w;
            triangle[k] = Vec2((x + 1.0f) * halfWidth, (y + 1.0f) * halfHeight);
        }
        if (behind) continue;
        _filledPixels += renderer::clippedTriangleArea(triangle, 0.0f, 0.0f, 2.0f * halfWidth, 2.0f * halfHeight);
    }
}

// ---- Queues -------------------------------------------------------------------------------

void Renderer::addCommand(RenderCommand* command)
{
    addCommand(command, _commandGroupStack.top());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID)
{
    if (!command || renderQueueID < 0 || std::size_t(renderQueueID) >= _renderGroups.size()) {
        log("Renderer: cannot add a command to render queue %d", renderQueueID);
        return;
    }
    _renderGroups[std::size_t(renderQueueID)].push_back(command);
}

void Renderer::pushGroup(int renderQueueID)
{
    _commandGroupStack.push(renderQueueID);
}

void Renderer::popGroup()
{
    if (_commandGroupStack.size() > 1) _commandGroupStack.pop();
}

int Renderer::createRenderQueue()
{
    _renderGroups.emplace_back();
    return int(_renderGroups.size() - 1);
}

const RenderQueue* Renderer::getRenderQueue(int renderQueueID) const
{
    if (renderQueueID < 0 || std::size_t(renderQueueID) >= _renderGroups.size()) return nullptr;
    return &_renderGroups[std::size_t(renderQueueID)];
}

// ---- Drawing ------------------------------------------------------------------------------

void Renderer::render()
{
    _isRendering = true;
    if (_glViewAssigned) {
        for (RenderQueue& queue : _renderGroups) queue.sort();
        visitRenderQueue(_renderGroups[0]);
    }
    clean();
    _isRendering = false;
}

void Renderer::visitRenderQueue(RenderQueue& queue)
{
    // Nothing to draw sets no state, so there is none to save and put back either.
    if (queue.size() == 0) return;
    queue.saveRenderState();
    const RenderQueue::QUEUE_GROUP outerList = _drawingList;  // a group's queue is drawn inside a list
    static constexpr RenderQueue::QUEUE_GROUP kDrawOrder[] = {
        RenderQueue::GLOBALZ_NEG, RenderQueue::OPAQUE_3D, RenderQueue::TRANSPARENT_3D,
        RenderQueue::GLOBALZ_ZERO, RenderQueue::GLOBALZ_POS};
    for (RenderQueue::QUEUE_GROUP group : kDrawOrder) {
        const auto& commands = queue.getSubQueue(group);
        if (commands.empty()) continue;
        _drawingList = group;
        applyListState(group);
        std::size_t walked = 0;
        if (_batchReordering && group != RenderQueue::OPAQUE_3D && group != RenderQueue::TRANSPARENT_3D) {
            // A copy: a group command inside reorders its own queue with the same orderer.
            const std::vector<RenderCommand*> ordered = _batchOrder.order(commands);
            walked = ordered.size();
            for (RenderCommand* command : ordered) processRenderCommand(command);
        }
        // By index: a callback that adds to this list must not invalidate the walk.
        for (std::size_t i = walked; i < commands.size(); ++i) processRenderCommand(commands[i]);
        flush();
    }
    _drawingList = outerList;
    queue.restoreRenderState();
}

void Renderer::applyListState(RenderQueue::QUEUE_GROUP group)
{
    bool depthTest = _isDepthTestFor2D;
    bool depthWrite = _isDepthTestFor2D;
    bool blend = true;
    bool cullFace = false;
    if (group == RenderQueue::OPAQUE_3D) {
        depthTest = depthWrite = cullFace = true;
        blend = false;
    } else if (group == RenderQueue::TRANSPARENT_3D) {
        depthTest = cullFace = true;
        depthWrite = false;
    }

    if (depthTest || depthWrite) applyPendingDepthStencilClear();
    RenderState::StateBlock* defaults = RenderState::StateBlock::_defaultState;
    renderer::setCapability(GL_DEPTH_TEST, depthTest);
    GL::depthMask(depthWrite);
    RenderState::StateBlock::setBlendEnabledInGL(blend);
    renderer::setCapability(GL_CULL_FACE, cullFace);
    if (defaults) {
        defaults->setDepthTest(depthTest);
        defaults->setDepthWrite(depthWrite);
        defaults->setCullFace(cullFace);
    }
    // 2D depth testing lets a later sprite at the same depth cover an earlier one; a 3D pass
    // may have put GL back to its own default comparison (GL_LESS) since setDepthTest.
    if (_isDepthTestFor2D && group != RenderQueue::OPAQUE_3D && group != RenderQueue::TRANSPARENT_3D) {
        glDepthFunc(GL_LEQUAL);
        if (defaults) defaults->setDepthFunction(GL_LEQUAL);
    }
}

void Renderer::processRenderCommand(RenderCommand* command)
{
    // 2D quads, triangles and atlas batches use depth only through the list state; every other
    // command may test or write depth and stencil as it likes.
    const RenderCommand::Type type = command->getType();
    if (type != RenderCommand::Type::TRIANGLES_COMMAND && type != RenderCommand::Type::QUAD_COMMAND &&
        type != RenderCommand::Type::BATCH_COMMAND && type != RenderCommand::Type::GROUP_COMMAND) {
        applyPendingDepthStencilClear();
    }
    switch (type) {
    case RenderCommand::Type::TRIANGLES_COMMAND:
        // Triangles and quads without a program (a node given one that did not build) are not
        // drawn: their batch would take whichever program was made current last.
        if (!static_cast<TrianglesCommand*>(command)->getGLProgramState()) break;
        processTrianglesCommand(static_cast<TrianglesCommand*>(command));
        break;
    case RenderCommand::Type::QUAD_COMMAND:
        if (!static_cast<QuadCommand*>(command)->getGLProgramState()) break;
        processQuadCommand(static_cast<QuadCommand*>(command));
        break;
    case RenderCommand::Type::MESH_COMMAND:
        processMeshCommand(static_cast<MeshCommand*>(command));
        break;
    case RenderCommand::Type::GROUP_COMMAND: {
        flush();
        const int queueID = static_cast<GroupCommand*>(command)->getRenderQueueID();
        // A queue can only be reached through its group command, so this recursion ends unless a
        // group is added into its own queue (or one inside it); that command is skipped.
        const bool beingVisited = std::find(_queuesBeingVisited.begin(), _queuesBeingVisited.end(), queueID) !=
                                  _queuesBeingVisited.end();
        if (queueID > 0 && std::size_t(queueID) < _renderGroups.size() && !beingVisited) {
            _queuesBeingVisited.push_back(queueID);
            visitRenderQueue(_renderGroups[std::size_t(queueID)]);
            _queuesBeingVisited.pop_back();
        }
        break;
    }
    case RenderCommand::Type::CUSTOM_COMMAND:
        flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::BATCH_COMMAND:
        flush();
        static_cast<BatchCommand*>(command)->execute();
        break;
    case RenderCommand::Type::PRIMITIVE_COMMAND:
        flush();
        static_cast<PrimitiveCommand*>(command)->execute();
        break;
    default:
        break;
    }
}

void Renderer::processTrianglesCommand(TrianglesCommand* command)
{
    flush3D();
    if (_numberQuads > 0) {
        drawBatchedQuads();
        _lastMaterialID = 0;
    }
    const std::int64_t vertexCount = command->getVertexCount();
    const std::int64_t indexCount = command->getIndexCount();
    if (vertexCount <= 0 || indexCount <= 0 || !command->getVertices() || !command->getIndices())
        return;
    if (vertexCount > VBO_SIZE || indexCount > INDEX_VBO_SIZE) {
        log("Renderer: a triangles command of %lld vertices and %lld indices exceeds one batch; skipped",
            static_cast<long long>(vertexCount), static_cast<long long>(indexCount));
        return;
    }
    if (command->isSkipBatching() || _filledVertex + vertexCount > VBO_SIZE ||
        _filledIndex + indexCount > INDEX_VBO_SIZE) {
        drawBatchedTriangles();
    }
    fillVerticesAndIndices(command);
    if (command->isSkipBatching()) drawBatchedTriangles();
}

void Renderer::processQuadCommand(QuadCommand* command)
{
    flush3D();
    if (_filledIndex > 0) {
        drawBatchedTriangles();
        _lastMaterialID = 0;
    }
    const std::int64_t quadCount = command->getQuads() ? command->getQuadCount() : 0;
    if (command->isSkipBatching() || _numberQuads + quadCount > MAX_BATCH_QUADS) drawBatchedQuads();

    // A command holding more quads than one batch is drawn over as many batches as it needs, so
    // no batch ever indexes past the 16-bit range.
    std::int64_t firstQuad = 0;
    while (firstQuad < quadCount) {
        const std::int64_t part = std::min<std::int64_t>(quadCount - firstQuad, MAX_BATCH_QUADS - _numberQuads);
        fillQuads(command, firstQuad, part);
        firstQuad += part;
        if (firstQuad < quadCount) drawBatchedQuads();
    }
    if (command->isSkipBatching()) drawBatchedQuads();
}

void Renderer::processMeshCommand(MeshCommand* command)
{
    flush2D();
    if (!command->isSkipBatching() && _lastBatchedMeshCommand &&
        _lastBatchedMeshCommand->getMaterialID() == command->getMaterialID()) {
        command->batchDraw();
        return;
    }
    flush3D();
    if (command->isSkipBatching()) {
        command->execute();
        restoreListState();
    } else {
        command->preBatchDraw();
        command->batchDraw();
        _lastBatchedMeshCommand = command;
    }
}

void Renderer::fillVerticesAndIndices(TrianglesCommand* command)
{
    const std::int64_t vertexCount = command->getVertexCount();
    const std::int64_t indexCount = command->getIndexCount();
    const bool untinted = renderer::transformVertices(command->getVertices(), vertexCount,
                                                      command->getModelView(), &_verts[_filledVertex]);
    _batchedCommands.push_back({command, indexCount, untinted});
    const unsigned short* indices = command->getIndices();
    // While every command of the batch draws quads (sprites do), the batch is drawn with the
    // quads' fixed index buffer and no indices are written or uploaded.
    if (!_trianglesAreQuads || !renderer::isQuadPattern(indices, vertexCount, indexCount)) {
        if (_trianglesAreQuads) {
            std::copy(_quadIndices.get(), _quadIndices.get() + _filledIndex, _indices.get());
            _trianglesAreQuads = false;
        }
        for (std::int64_t i = 0; i < indexCount; ++i) {
            _indices[_filledIndex + i] = static_cast<unsigned short>(_filledVertex + indices[i]);
        }
    }
    _filledVertex += vertexCount;
    _filledIndex += indexCount;
}

void Renderer::fillQuads(QuadCommand* command, std::int64_t firstQuad, std::int64_t quadCount)
{
    const auto* source = reinterpret_cast<const V3F_C4B_T2F*>(command->getQuads() + firstQuad);
    const bool untinted =
        renderer::transformVertices(source, 4 * quadCount, command->getModelView(), &_quadVerts[4 * _numberQuads]);
    _batchQuadCommands.push_back({command, 6 * quadCount, untinted});
    _numberQuads += quadCount;
}

template <typename Command>
void Renderer::drawBatchEntries(const std::vector<BatchEntry<Command>>& entries)
{
    // One draw per run of entries sharing a material (a material id of 0 is never shared).
    std::int64_t start = 0;
    for (std::size_t first = 0; first < entries.size();) {
        Command* command = entries[first].command;
        const std::uint32_t id = command->getMaterialID();
        std::int64_t count = entries[first].indexCount;
        bool untinted = entries[first].untinted;
        std::size_t end = first + 1;
        while (id != 0 && end < entries.size() && entries[end].command->getMaterialID() == id) {
            count += entries[end].indexCount;
            untinted = untinted && entries[end].untinted;
            ++end;
        }
        untinted = untinted && id != 0 && renderer::drawsTintedTexture(command->getGLProgramState());
        if (id == 0 || id != _lastMaterialID || untinted != _lastMaterialUntinted) {
            _lastMaterialID = id;
            _lastMaterialUntinted = untinted && useUntintedMaterial(*command);
            if (!_lastMaterialUntinted) command->useMaterial();
        }
        drawRun(start, count);
        first = end;
    }
}

template <typename Command>
bool Renderer::useUntintedMaterial(const Command& command)
{
    // The stock program itself is not made current: the untinted one replaces it for the run,
    // and the stock state has nothing else to apply (no user uniforms, given a material id;
    // attribute arrays are checked).
    GLProgramState* state = command.getGLProgramState();
    if (!state || state->getVertexAttribsFlags() != 0) return false;
    if (!useUntintedProgram(command.getModelView())) return false;
    GL::bindTexture2D(command.getTextureID());
    GL::blendFunc(command.getBlendType().src, command.getBlendType().dst);
    return true;
}

bool Renderer::useUntintedProgram(const Mat4& modelView)
{
    if (!_untintedProgramTried) {
        _untintedProgramTried = true;
        const BuiltinShader& shader = untintedBatchShader();
        _untintedProgram = GLProgram::createWithByteArrays(shader.vertexSource.c_str(), shader.fragmentSource.c_str());
        if (_untintedProgram) _untintedProgram->retain();
        else log("Renderer: the untinted batch program could not be built; white runs are drawn tinted");
    }
    if (!_untintedProgram) return false;
    _untintedProgram->use();
    _untintedProgram->setUniformsForBuiltins(modelView);
    return true;
}

void Renderer::drawBatchedTriangles()
{
    if (_filledVertex <= 0 || _filledIndex <= 0 || _batchedCommands.empty()) return;

    uploadVertices(_buffersVAO, _buffersVBO[0], _verts.get(), std::int64_t(sizeof(V3F_C4B_T2F)) * _filledVertex);
    if (_trianglesAreQuads) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(unsigned short) * std::size_t(_filledIndex)),
                     _indices.get(), GL_STATIC_DRAW);
    }

    _runVertices = _verts.get();
    _runIndices = _trianglesAreQuads ? _quadIndices.get() : _indices.get();
    drawBatchEntries(_batchedCommands);
    unbindBatchBuffers();

    _batchedCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
    _trianglesAreQuads = true;
}

void Renderer::drawBatchedQuads()
{
    if (_numberQuads <= 0 || _batchQuadCommands.empty()) return;

    uploadVertices(_quadVAO, _quadbuffersVBO[0], _quadVerts.get(),
                   std::int64_t(sizeof(V3F_C4B_T2F_Quad)) * _numberQuads);
    if (!_usesVAO) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);

    _runVertices = _quadVerts.get();
    _runIndices = _quadIndices.get();
    drawBatchEntries(_batchQuadCommands);
    unbindBatchBuffers();

    _batchQuadCommands.clear();
    _numberQuads = 0;
}

void Renderer::flushQuads()
{
    if (_numberQuads > 0) {
        drawBatchedQuads();
        _lastMaterialID = 0;
    }
}

void Renderer::flushTriangles()
{
    if (_filledIndex > 0) {
        drawBatchedTriangles();
        _lastMaterialID = 0;
    }
}

void Renderer::flush2D()
{
    flushQuads();
    flushTriangles();
}

void Renderer::flush3D()
{
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->postBatchDraw();
        _lastBatchedMeshCommand = nullptr;
        restoreListState();
    }
}

void Renderer::restoreListState()
{
    // A mesh leaves GL in the state blocks' defaults (depth test on, culling off, ...), not in
    // the list's: the commands after it in the list must not be depth tested or culled by them.
    if (_drawingList != RenderQueue::QUEUE_COUNT) applyListState(_drawingList);
}

void Renderer::flush()
{
    flush2D();
    flush3D();
}

void Renderer::clean()
{
    for (RenderQueue& queue : _renderGroups) queue.clear();
    _batchedCommands.clear();
    _batchQuadCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
    _trianglesAreQuads = true;
    _numberQuads = 0;
    _lastMaterialID = 0;
    _lastMaterialUntinted = false;
    _lastBatchedMeshCommand = nullptr;
}

void Renderer::clear()
{
    // Depth and stencil are cleared only once something is about to use them: a frame of 2D
    // sprites never does, and fills no more memory than its colour.
    _pendingDepthStencilClear = renderer::boundFrameBuffer();
    GL::clearBuffers(GL_COLOR_BUFFER_BIT, _clearColor.r, _clearColor.g, _clearColor.b,
                     _clearColor.a, 1.0f, 0);
    GL::depthMask(false);
    if (RenderState::StateBlock* defaults = RenderState::StateBlock::_defaultState) {
        defaults->setDepthWrite(false);
    }
}

void Renderer::applyPendingDepthStencilClear()
{
    if (_pendingDepthStencilClear < 0 || renderer::boundFrameBuffer() != _pendingDepthStencilClear) return;
    _pendingDepthStencilClear = -1;
    const bool scissorWasOn = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    if (scissorWasOn) renderer::setCapability(GL_SCISSOR_TEST, false);
    GL::clearBuffers(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    if (scissorWasOn) renderer::setCapability(GL_SCISSOR_TEST, true);
}

void Renderer::clearViewport(unsigned int clearBits, const Color4F& color, float depth, int stencil)
{
    if (clearBits == GL_DEPTH_BUFFER_BIT && depth == 1.0f && _pendingDepthStencilClear >= 0 &&
        renderer::boundFrameBuffer() == _pendingDepthStencilClear) {
        return;  // the frame's pending clear sets 1 everywhere before anything reads it
    }
    applyPendingDepthStencilClear();
    // A clear ignores the viewport but honours the scissor box: the box is narrowed to the
    // viewport for the clear (a box covering the whole frame buffer keeps the fast full clear).
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissorBox[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool scissorWasOn = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    if (scissorWasOn) glGetIntegerv(GL_SCISSOR_BOX, scissorBox);

    // A drawn quad would have been cut by an active scissor box as well: clear their overlap.
    GLint left = viewport[0], bottom = viewport[1];
    GLint right = viewport[0] + viewport[2], top = viewport[1] + viewport[3];
    if (scissorWasOn) {
        left = std::max(left, scissorBox[0]);
        bottom = std::max(bottom, scissorBox[1]);
        right = std::min(right, scissorBox[0] + scissorBox[2]);
        top = std::min(top, scissorBox[1] + scissorBox[3]);
    }
    renderer::setCapability(GL_SCISSOR_TEST, true);
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
    GL::clearBuffers(clearBits, color.r, color.g, color.b, color.a, depth, stencil);

    if (scissorWasOn) glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    else renderer::setCapability(GL_SCISSOR_TEST, false);
}

void Renderer::setDepthTest(bool enable)
{
    RenderState::StateBlock* defaults = RenderState::StateBlock::_defaultState;
    if (enable) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        if (defaults) {
            defaults->setDepthTest(true);
            defaults->setDepthFunction(GL_LEQUAL);
        }
    } else {
        glDisable(GL_DEPTH_TEST);
        if (defaults) defaults->setDepthTest(false);
    }
    _isDepthTestFor2D = enable;
}

void Renderer::setVisibilityCulling(const Mat4& viewProjection, const Size& windowSize,
                                    const Rect& visibleRect)
{
    _cullingEnabled = true;
    _cullingViewProjection = viewProjection;
    _cullingHalfWidth = windowSize.width * 0.5f;
    _cullingHalfHeight = windowSize.height * 0.5f;
    _cullingVisibleRect = visibleRect;

    const float* p = viewProjection.m;
    _cullingFlat = p[3] == 0.0f && p[7] == 0.0f && p[15] != 0.0f;
    if (!_cullingFlat) return;
    const float toWindowX = _cullingHalfWidth / p[15];
    const float toWindowY = _cullingHalfHeight / p[15];
    const float map[6] = {p[0] * toWindowX, p[4] * toWindowX, p[12] * toWindowX + _cullingHalfWidth,
                          p[1] * toWindowY, p[5] * toWindowY, p[13] * toWindowY + _cullingHalfHeight};
    std::copy(map, map + 6, _cullingFlatMap);
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const
{
    if (!_cullingEnabled) return true;

    // The box's centre in the world, projected onto the window (origin bottom left).
    const float hx = size.width / 2.0f;
    const float hy = size.height / 2.0f;
    const float* m = transform.m;
    const float cx = hx * m[0] + hy * m[4] + m[12];
    const float cy = hx * m[1] + hy * m[5] + m[13];
    const float cz = hx * m[2] + hy * m[6] + m[14];
    float screenX, screenY;
    if (_cullingFlat && cz == 0.0f) {
        const float* a = _cullingFlatMap;
        screenX = a[0] * cx + a[1] * cy + a[2];
        screenY = a[3] * cx + a[4] * cy + a[5];
    } else {
        const float* p = _cullingViewProjection.m;
        const float clipX = p[0] * cx + p[4] * cy + p[8] * cz + p[12];
        const float clipY = p[1] * cx + p[5] * cy + p[9] * cz + p[13];
        const float clipW = p[3] * cx + p[7] * cy + p[11] * cz + p[15];
        screenX = (clipX / clipW + 1.0f) * _cullingHalfWidth;
        screenY = (clipY / clipW + 1.0f) * _cullingHalfHeight;
    }

    // The visible rectangle grown by the box's half extent after rotation and scale.
    const float wshw = std::max(std::abs(hx * m[0] + hy * m[4]), std::abs(hx * m[0] - hy * m[4]));
    const float wshh = std::max(std::abs(hx * m[1] + hy * m[5]), std::abs(hx * m[1] - hy * m[5]));
    const Rect& visible = _cullingVisibleRect;
    return screenX >= visible.origin.x - wshw &&
           screenX <= visible.origin.x + visible.size.width + wshw &&
           screenY >= visible.origin.y - wshh &&
           screenY <= visible.origin.y + visible.size.height + wshh;
}

}  // namespace engine
