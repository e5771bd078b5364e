#pragma once

#include <cstdint>
#include <string>

#include "base/Ref.h"

namespace engine {

class Texture2D;
struct V3F_C4B_T2F_Quad;

/// A growable array of textured quads for one texture, with the index pattern and GL buffers to
/// draw them. Quad i uses the vertices 4i..4i+3 as the triangles (tl, bl, tr) and (br, tr, bl).
/// Any number of quads can be drawn: runs longer than the 16-bit index range are drawn in
/// several calls, each with its vertex pointers moved to its first quad. Where vertex array
/// objects are supported the atlas keeps its buffer bindings in one.
class TextureAtlas : public Ref {
public:
    /// Quads one draw call can address with 16-bit indices.
    static constexpr std::int64_t kMaxQuadsPerDraw = 65536 / 4;

    TextureAtlas() = default;
    ~TextureAtlas() override;

    /// Allocates `capacity` zeroed quads, their indices and GL buffers and retains `texture`;
    /// false (texture released) when the arrays cannot be allocated.
    bool initWithTexture(Texture2D* texture, std::int64_t capacity);

    /// Quads in use, counted from index 0.
    std::int64_t getTotalQuads() const { return _totalQuads; }
    /// Quads allocated.
    std::int64_t getCapacity() const { return _capacity; }
    /// The atlas texture (may be null).
    Texture2D* getTexture() const { return _texture; }
    /// Retains the new texture, then releases the old one.
    void setTexture(Texture2D* texture);
    /// The quad array for direct writing; marks the atlas as changed.
    V3F_C4B_T2F_Quad* getQuads();
    /// Whether the quads changed since the last upload.
    bool isDirty() const { return _dirty; }

    /// Copies `quad` to `index` (below the capacity; ignored and logged otherwise); the total
    /// grows to index + 1 when needed.
    void updateQuad(const V3F_C4B_T2F_Quad& quad, std::int64_t index);
    /// Inserts `quad` at `index`, moving later quads up. An index past the total appends at the
    /// end, so no unused quad is left inside the range in use. Ignored (logged) when full.
    void insertQuad(const V3F_C4B_T2F_Quad& quad, std::int64_t index);
    /// Removes the quad at `index` (below the total), moving later quads down.
    void removeQuadAtIndex(std::int64_t index);
    /// Forgets every quad (the total becomes 0).
    void removeAllQuads() { _totalQuads = 0; }
    /// Adds `amount` to the quads in use (kept within 0..capacity).
    void increaseTotalQuadsWith(std::int64_t amount);
    /// Grows or shrinks the arrays to `capacity` quads (the total is cut to fit); false and an
    /// empty atlas of capacity 0 when allocation fails.
    bool resizeCapacity(std::int64_t capacity);

    /// Draws every quad in use.
    void drawQuads();
    /// Draws `count` quads from `start`, uploading the quads first when they changed; adds the
    /// draw calls and vertices to the renderer's counters. Nothing for count 0.
    void drawNumberOfQuads(std::int64_t count, std::int64_t start = 0);

    /// "<TextureAtlas | totalQuads = N>".
    virtual std::string getDescription() const;

private:
    void setupIndices();
    void setupBuffers();
    void setupVAO();
    void mapBuffers();
    void setVertexPointers(std::int64_t firstQuad);
    void uploadQuadsIfDirty();
    void drawRun(std::int64_t count, std::int64_t first);
    bool allocateArrays(std::int64_t capacity);
    void freeArrays();

    unsigned short* _indices = nullptr;
    unsigned int _vaoName = 0;
    unsigned int _buffersVBO[2] = {0, 0};
    bool _dirty = false;
    std::int64_t _totalQuads = 0;
    std::int64_t _capacity = 0;
    Texture2D* _texture = nullptr;
    V3F_C4B_T2F_Quad* _quads = nullptr;
};

}  // namespace engine
