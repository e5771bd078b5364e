#pragma once

#include <cstdint>
#include <vector>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "renderer/CustomCommand.h"
#include "renderer/VertexTypes.h"
#include "scene/Node.h"

namespace engine {

/// A node that keeps coloured triangles between frames and draws them with one render command.
/// Used for stencil shapes and flat panels. Geometry lives in client memory and is drawn from
/// there; it is only rebuilt when a shape is added or the node is cleared.
class DrawNode : public Node {
public:
    /// Triangle vertices reserved at first: 512.
    static constexpr int kInitialTriangleCapacity = 512;

    /// A new empty node, autoreleased; null when init fails.
    static DrawNode* create();

    bool init() override;

    /// Appends a polygon filled with `fillColor` (a fan from vertex 0) and, when borderWidth > 0
    /// and the border colour is not transparent, an outline extruded by borderWidth on both sides
    /// of the edges. Fewer than two vertices add nothing.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    /// Removes every shape; line width back to 2; capacities stay.
    void clear();

    /// Vertices held for triangles (three per triangle).
    int getTriangleVertexCount() const { return static_cast<int>(_triangles.size()); }
    /// Room for triangle vertices before the store grows.
    int getTriangleCapacity() const { return _triangleCapacity; }
    const V2F_C4B_T2F* getTriangleVertices() const { return _triangles.data(); }
    int getLineWidth() const { return _lineWidth; }
    void setLineWidth(int width) { _lineWidth = width; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    /// Queues one custom command when the node holds triangles.
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

private:
    void ensureTriangleCapacity(int count);
    void appendTriangle(const V2F_C4B_T2F& a, const V2F_C4B_T2F& b, const V2F_C4B_T2F& c);
    void appendFill(const Vec2* vertices, int count, const Color4B& color);
    void appendOutline(const Vec2* vertices, int count, float borderWidth, const Color4B& color);
    void onDrawTriangles(const Mat4& transform);

    std::vector<V2F_C4B_T2F> _triangles;
    int _triangleCapacity = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand _triangleCommand;
    int _lineWidth = 2;
};

/// Immediate drawing of outlines with the uniform-colour program.
namespace DrawPrimitives {

/// Draws a polyline of `count` points at once in the current draw colour with the director's
/// current model-view; closed joins the last point to the first. Nothing for count < 2.
void drawPoly(const Vec2* vertices, unsigned int count, bool closed);
/// Sets the colour later polylines are drawn in (opaque white at start).
void setDrawColor4F(float r, float g, float b, float a);
/// Forgets the program, so the next polyline looks it up again (called when the director resets).
void freeProgram();

}  // namespace DrawPrimitives

}  // namespace engine
