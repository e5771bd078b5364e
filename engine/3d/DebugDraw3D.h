#pragma once

#include <cstdint>
#include <vector>

#include "base/Color.h"
#include "math/Vec3.h"
#include "renderer/CustomCommand.h"

namespace engine {

class Renderer;

/// Collects coloured 3D points, lines and triangles for debug views (physics and navigation)
/// and draws them with one custom command, depth-tested, in the projection the scene loaded;
/// the depth test and depth writes are left as the command found them.
class DebugDraw3D {
public:
    enum class Primitive { Points, Lines, Triangles };

    /// Opens a primitive of `kind` (nothing when one is open).
    void begin(Primitive kind, float lineWidth = 1.0f);
    /// Appends a vertex to the open primitive (ignored without one).
    void vertex(const Vec3& position, const Color4F& color);
    /// Closes the open primitive.
    void end();
    /// Depth writing of the primitives opened from now on.
    void depthMask(bool write) { _depthWrite = write; }
    /// Forgets every primitive.
    void clear();
    /// Queues the drawing of everything collected.
    void draw(Renderer* renderer);

    std::size_t getVertexCount() const { return _vertices.size(); }

private:
    struct Vertex {
        float position[3];
        float color[4];
    };
    struct Batch {
        unsigned int mode = 0;
        bool depthWrite = true;
        std::size_t first = 0;
        std::size_t end = 0;
        float lineWidth = 1.0f;
    };

    void drawNow(Renderer* renderer);

    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    Batch _open;
    bool _isOpen = false;
    bool _depthWrite = true;
    CustomCommand _command;
};

}  // namespace engine
