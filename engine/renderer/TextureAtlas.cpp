/*
 * Batches textured quads: a CPU array of quads is edited in place, copied to a vertex buffer and
 * drawn as indexed triangles with a single texture. Edits only touch the array and raise a dirty
 * flag; the next draw uploads the quads in use if the flag is set, then issues one GL call per run
 * of at most kMaxQuadsPerDraw quads. Initialisation has to succeed before quads can be stored or
 * drawn, since it creates the arrays, the index pattern and the GL buffers. A vertex array object
 * is used where the device supports it, otherwise attributes are set up again for each draw.
 */
#include "renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/StringUtils.h"
#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/VertexTypes.h"

namespace engine {

namespace {
namespace texture_atlas {
constexpr std::size_t kTextureAtlasQuadBytes = sizeof(V3F_C4B_T2F_Quad);
// Two triangles of three 16-bit indices each.
constexpr std::size_t kTextureAtlasIndexBytesPerQuad = 6 * sizeof(unsigned short);
}  // namespace texture_atlas
}  // namespace

TextureAtlas::~TextureAtlas()
{
    freeArrays();
    if (_buffersVBO[0] != 0 || _buffersVBO[1] != 0) glDeleteBuffers(2, _buffersVBO);
    if (_vaoName != 0) {
        // Unbinding goes through the state cache first, so the cache does not go on treating a
        // deleted name as current.
        GL::bindVAO(0);
        GL::deleteVertexArrays(1, &_vaoName);
    }
    safeRelease(_texture);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, std::int64_t capacity)
{
    capacity = std::max<std::int64_t>(capacity, 0);
    // Set ahead of the allocation because setupIndices and setupBuffers read the member; the
    // failure path puts it back to 0.
    _capacity = capacity;
    _totalQuads = 0;
    assignRetained(_texture, texture);
    if (!allocateArrays(capacity)) {
        log("TextureAtlas: cannot allocate %lld quads", static_cast<long long>(capacity));
        freeArrays();
        _capacity = 0;
        safeRelease(_texture);
        return false;
    }
    setupIndices();
    setupBuffers();
    _dirty = true;
    return true;
}

// Grows or shrinks both arrays, keeping the quads that still fit. On false, one array may already
// have the new size while the other has not, so callers respond with freeArrays and a capacity of
// 0.
bool TextureAtlas::allocateArrays(std::int64_t capacity)
{
    constexpr auto kMaxCapacity = std::int64_t(SIZE_MAX / 2 / texture_atlas::kTextureAtlasQuadBytes);
    if (capacity > kMaxCapacity) return false;  // the byte count would not fit
    const std::size_t quadBytes = std::size_t(capacity) * texture_atlas::kTextureAtlasQuadBytes;
    const std::size_t indexBytes = std::size_t(capacity) * texture_atlas::kTextureAtlasIndexBytesPerQuad;
    // At least one byte is requested because realloc with size 0 may return null, which would look
    // like a failure for an empty atlas.
    auto* quads = static_cast<V3F_C4B_T2F_Quad*>(std::realloc(_quads, std::max<std::size_t>(quadBytes, 1)));
    // Stored at once: after a successful realloc the old pointer is invalid, while a failed one
    // leaves the old block alive for freeArrays.
    if (quads) _quads = quads;
    auto* indices = static_cast<unsigned short*>(std::realloc(_indices, std::max<std::size_t>(indexBytes, 1)));
    if (indices) _indices = indices;
    return quads && indices;
}

void TextureAtlas::freeArrays()
{
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

void TextureAtlas::setupIndices()
{
    // The pattern repeats every kMaxQuadsPerDraw quads: each draw run rebases the vertex
    // pointers on its first quad, so its indices always start again at 0.
    for (std::int64_t i = 0; i < _capacity; ++i) {
        // Quad 2 gives base 8 and the indices 8, 9, 10, 11, 10, 9: two triangles sharing the edge
        // 9-10. The 16-bit cast is lossless while kMaxQuadsPerDraw * 4 does not exceed 65536.
        const auto base = static_cast<unsigned short>((i % kMaxQuadsPerDraw) * 4);
        unsigned short* index = _indices + i * 6;
        index[0] = base;
        index[1] = static_cast<unsigned short>(base + 1);
        index[2] = static_cast<unsigned short>(base + 2);
        index[3] = static_cast<unsigned short>(base + 3);
        index[4] = static_cast<unsigned short>(base + 2);
        index[5] = static_cast<unsigned short>(base + 1);
    }
}

void TextureAtlas::setupBuffers()
{
    glGenBuffers(2, _buffersVBO);
    mapBuffers();
    if (Configuration::getInstance()->supportsShareableVAO()) setupVAO();
}

void TextureAtlas::setupVAO()
{
    if (_buffersVBO[0] == 0) return;
    GL::genVertexArrays(1, &_vaoName);
    if (_vaoName == 0) return;
    GL::bindVAO(_vaoName);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glEnableVertexAttribArray(GLProgram::kAttribPosition);
    glEnableVertexAttribArray(GLProgram::kAttribColor);
    glEnableVertexAttribArray(GLProgram::kAttribTexCoord);
    setVertexPointers(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    // The array object has to be unbound before the index buffer, because the index buffer binding
    // is part of its state and would otherwise be recorded as 0.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Gives both buffers storage for the current capacity. The buffer names stay the same, so after a
// resize an existing vertex array object still refers to the right buffers.
void TextureAtlas::mapBuffers()
{
    if (_buffersVBO[0] == 0) return;
    // Keeps the index buffer binds below from altering whichever array object is current.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_capacity * texture_atlas::kTextureAtlasQuadBytes), _quads,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    // Each run restarts at index 0, so the GPU never needs more than one run's worth of indices.
    const std::int64_t indexedQuads = std::min(_capacity, kMaxQuadsPerDraw);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexedQuads * texture_atlas::kTextureAtlasIndexBytesPerQuad),
                 _indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    assignRetained(_texture, texture);
}

V3F_C4B_T2F_Quad* TextureAtlas::getQuads()
{
    // The caller may write through the pointer, so the quads count as changed. Writes made through
    // a kept pointer after a later draw need another call, and resizeCapacity can move the array.
    _dirty = true;
    return _quads;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad& quad, std::int64_t index)
{
    if (index < 0 || index >= _capacity) {
        log("TextureAtlas: quad index %lld outside capacity %lld", static_cast<long long>(index),
            static_cast<long long>(_capacity));
        return;
    }
    // The limit is the capacity, not the count: with 3 quads in use, writing index 5 raises the
    // count to 6.
    _totalQuads = std::max(_totalQuads, index + 1);
    _quads[index] = quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad& quad, std::int64_t index)
{
    if (_totalQuads >= _capacity || index < 0) {
        log("TextureAtlas: cannot insert at %lld (%lld of %lld quads used)",
            static_cast<long long>(index), static_cast<long long>(_totalQuads),
            static_cast<long long>(_capacity));
        return;
    }
    // An index past the end would leave unset quads inside the range in use: append instead.
    index = std::min(index, _totalQuads);
    // With 5 quads in use and index 2, quads 2 to 4 move to 3 to 5. The ranges overlap, hence
    // memmove.
    const std::int64_t moving = _totalQuads - index;
    if (moving > 0) {
        std::memmove(_quads + index + 1, _quads + index, std::size_t(moving) * texture_atlas::kTextureAtlasQuadBytes);
    }
    ++_totalQuads;
    _quads[index] = quad;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(std::int64_t index)
{
    if (index < 0 || index >= _totalQuads) {
        log("TextureAtlas: no quad %lld to remove (%lld in use)", static_cast<long long>(index),
            static_cast<long long>(_totalQuads));
        return;
    }
    // Removing index 1 of 5 moves quads 2 to 4 down to 1 to 3, preserving draw order.
    const std::int64_t moving = _totalQuads - index - 1;
    if (moving > 0) {
        std::memmove(_quads + index, _quads + index + 1, std::size_t(moving) * texture_atlas::kTextureAtlasQuadBytes);
    }
    --_totalQuads;
    _dirty = true;
}

void TextureAtlas::increaseTotalQuadsWith(std::int64_t amount)
{
    // A negative amount lowers the count. With 8 of 10 in use, adding 5 stops at 10.
    _totalQuads = std::clamp<std::int64_t>(_totalQuads + amount, 0, _capacity);
}

bool TextureAtlas::resizeCapacity(std::int64_t capacity)
{
    capacity = std::max<std::int64_t>(capacity, 0);
    if (capacity == _capacity) return true;
    const std::int64_t oldCapacity = _capacity;
    // Shrinking drops the quads past the new end.
    _totalQuads = std::min(_totalQuads, capacity);
    _capacity = capacity;
    if (!allocateArrays(capacity)) {
        log("TextureAtlas: cannot resize to %lld quads", static_cast<long long>(capacity));
        freeArrays();
        _capacity = _totalQuads = 0;
        return false;
    }
    if (capacity > oldCapacity) {
        // realloc leaves the added tail uninitialised, so it is zeroed.
        std::fill(_quads + oldCapacity, _quads + capacity, V3F_C4B_T2F_Quad{});
    }
    setupIndices();
    mapBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::drawQuads()
{
    drawNumberOfQuads(_totalQuads, 0);
}

void TextureAtlas::drawNumberOfQuads(std::int64_t count, std::int64_t start)
{
    // The range is limited by capacity rather than by the quads in use: at capacity 10, start 8
    // and count 5 draw 2 quads.
    start = std::clamp<std::int64_t>(start, 0, _capacity);
    count = std::min(count, _capacity - start);
    if (count <= 0 || _buffersVBO[0] == 0) return;
    GL::bindTexture2D(_texture ? _texture->getName() : 0);
    GL::bindVAO(0);
    // Stays bound until the end, since both the upload and setVertexPointers act on the bound
    // array buffer; binding an array object does not change it.
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    uploadQuadsIfDirty();
    if (_vaoName != 0) {
        GL::bindVAO(_vaoName);  // holds the enabled arrays, the pointers and the index buffer
    } else {
        GL::enableVertexAttribs(GL::kAttribFlagPositionColorTexCoord);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    }
    std::int64_t runs = 0;
    for (std::int64_t first = start; first < start + count; first += kMaxQuadsPerDraw) {
        drawRun(std::min(kMaxQuadsPerDraw, start + count - first), first);
        ++runs;
    }
    if (_vaoName != 0) {
        // Later runs moved the pointers stored in the array object, and drawRun relies on them
        // being at quad 0 when a draw starts there.
        if (start != 0 || runs > 1) setVertexPointers(0);  // the array object keeps offset 0
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (Renderer* renderer = RenderHost::currentRenderer()) {
        renderer->addDrawnBatches(runs);
        // Counts indices, six per quad, not the four stored vertices.
        renderer->addDrawnVertices(count * 6);
    }
}

void TextureAtlas::uploadQuadsIfDirty()
{
    if (!_dirty) return;
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_capacity * texture_atlas::kTextureAtlasQuadBytes), nullptr,
                 GL_DYNAMIC_DRAW);
    // Only the quads in use are copied, though the storage spans the full capacity. Expects the
    // vertex buffer to be bound.
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_totalQuads * texture_atlas::kTextureAtlasQuadBytes), _quads);
    _dirty = false;
}

void TextureAtlas::drawRun(std::int64_t count, std::int64_t first)
{
    // The first run of a vertex array object already points at quad 0.
    if (_vaoName == 0 || first != 0) setVertexPointers(first);
    // The null pointer is offset 0 in the bound index buffer, so count must not exceed
    // kMaxQuadsPerDraw.
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
}

void TextureAtlas::setVertexPointers(std::int64_t firstQuad)
{
    // With a buffer bound, GL reads the pointer arguments as byte offsets into it, so shifting
    // them by whole quads makes index 0 mean the first vertex of firstQuad.
    const auto base = static_cast<std::uintptr_t>(firstQuad) * texture_atlas::kTextureAtlasQuadBytes;
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, vertices)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, texCoords)));
}

std::string TextureAtlas::getDescription() const
{
    return StringUtils::format("<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
}

}  // namespace engine
