/*
 * Turns polygons into coloured triangles that stay in client memory and draws them later through
 * one custom command. drawPolygon reserves room, then appends a fan for the fill and two triangles
 * per edge for the outline; draw only queues a callback, and onDrawTriangles submits the stored
 * vertices when the renderer runs it. The polyline functions at the end work apart from the node:
 * they draw at once and share a program and a colour held in file-level variables.
 */
#include "2d/DrawNode.h"

#include <algorithm>

#include "base/Ref.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/ClientArrayDraw.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace draw_node {

// Channels are clamped to 0..1 first, so out-of-range colours saturate instead of wrapping in a
// byte. The product is truncated, not rounded: 0.5 gives 127.5 and is stored as 127.
Color4B toBytes(const Color4F& color)
{
    auto channel = [](float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    return Color4B(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

V2F_C4B_T2F vertex(const Vec2& position, const Color4B& color, const Vec2& texCoord = Vec2::ZERO)
{
    V2F_C4B_T2F result;
    result.vertices = position;
    result.colors = color;
    result.texCoords = Tex2F{texCoord.x, texCoord.y};
    return result;
}

// Offset that moves a corner out by one unit along both of its edges' normals, and the normal of
// the edge leaving it.
struct Extrusion {
    Vec2 offset;
    Vec2 normal;
};

// Treats the vertices as a closed loop, so the first corner's previous vertex is the last one.
// With unit edge normals a and b the offset is (a + b) / (a·b + 1). At a right angle the dot
// product is 0 and the offset is a + b, which reaches one unit along each normal; on a straight
// run a equals b and it is just that normal.
std::vector<Extrusion> extrusions(const Vec2* vertices, int count)
{
    std::vector<Extrusion> result(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vec2& previous = vertices[(i - 1 + count) % count];
        const Vec2& current = vertices[i];
        const Vec2& next = vertices[(i + 1) % count];
        const Vec2 a = (current - previous).getPerp().getNormalized();
        const Vec2 b = (next - current).getPerp().getNormalized();
        const double divisor = double(a.dot(b)) + 1.0;
        const Vec2 sum = a + b;
        // A divisor of 0 means the path doubles back on itself, where no mitre exists; the leaving
        // edge's normal stands in and avoids dividing by zero.
        const Vec2 offset = divisor != 0.0 ? Vec2(float(sum.x / divisor), float(sum.y / divisor)) : b;
        result[std::size_t(i)] = Extrusion{offset, b};
    }
    return result;
}

// Looked up by the first drawPoly and retained here until freeProgram; null means the next
// polyline looks it up again.
GLProgram* polylineProgram = nullptr;
Color4F polylineColor(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace draw_node
}  // namespace

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

bool DrawNode::init()
{
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionLengthTextureColor));
    _triangleCapacity = kInitialTriangleCapacity;
    _triangles.reserve(std::size_t(_triangleCapacity));
    return true;
}

// Here `count` is in vertices, not triangles. Growing by the larger of the current room and the
// request at least doubles it and still fits one big shape: with 512 reserved and 500 held, 30
// more raise it to 1024, while 600 more raise it to 1112 for the 1100 needed.
void DrawNode::ensureTriangleCapacity(int count)
{
    const int needed = static_cast<int>(_triangles.size()) + count;
    if (needed <= _triangleCapacity) return;
    _triangleCapacity += std::max(_triangleCapacity, count);
    _triangles.reserve(std::size_t(_triangleCapacity));
}

void DrawNode::appendTriangle(const V2F_C4B_T2F& a, const V2F_C4B_T2F& b, const V2F_C4B_T2F& c)
{
    _triangles.push_back(a);
    _triangles.push_back(b);
    _triangles.push_back(c);
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!vertices || count < 2) return;
    const bool outline = borderWidth > 0 && borderColor.a > 0;
    // The fan takes count - 2 triangles and the outline two per edge, closing edge included. A
    // bordered square needs 2 + 8 = 10 triangles, or 30 vertices; two points give no fill but can
    // still have an outline.
    const int triangles = (count - 2) + (outline ? 2 * count : 0);
    ensureTriangleCapacity(3 * triangles);
    appendFill(vertices, count, draw_node::toBytes(fillColor));
    if (outline) appendOutline(vertices, count, borderWidth, draw_node::toBytes(borderColor));
}

// Every triangle starts at vertex 0, so the fill matches the outline of convex polygons; a concave
// one can be covered outside its edges.
void DrawNode::appendFill(const Vec2* vertices, int count, const Color4B& color)
{
    using draw_node::vertex;
    for (int i = 0; i + 2 < count; ++i) {
        appendTriangle(vertex(vertices[0], color), vertex(vertices[i + 1], color), vertex(vertices[i + 2], color));
    }
}

// Each edge becomes a strip reaching borderWidth to either side, so 2 * borderWidth across.
// Neighbouring strips use the same corner offsets and therefore meet without gaps. The texture
// coordinates carry the edge normal, negated on the inner side, and so pass through zero along the
// middle of the strip.
void DrawNode::appendOutline(const Vec2* vertices, int count, float borderWidth, const Color4B& color)
{
    using draw_node::vertex;
    const std::vector<draw_node::Extrusion> corners = draw_node::extrusions(vertices, count);
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const Vec2 normal = corners[std::size_t(i)].normal;
        const Vec2 offsetP = corners[std::size_t(i)].offset * borderWidth;
        const Vec2 offsetQ = corners[std::size_t(j)].offset * borderWidth;
        const V2F_C4B_T2F innerP = vertex(vertices[i] - offsetP, color, -normal);
        const V2F_C4B_T2F innerQ = vertex(vertices[j] - offsetQ, color, -normal);
        const V2F_C4B_T2F outerP = vertex(vertices[i] + offsetP, color, normal);
        const V2F_C4B_T2F outerQ = vertex(vertices[j] + offsetQ, color, normal);
        appendTriangle(innerP, innerQ, outerQ);
        appendTriangle(innerP, outerP, outerQ);
    }
}

void DrawNode::clear()
{
    // Clearing a vector keeps its storage, so _triangleCapacity remains true and refilling needs
    // no new allocation.
    _triangles.clear();
    _lineWidth = 2;
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    if (!renderer || _triangles.empty()) return;
    _triangleCommand.init(_globalZOrder, transform, flags);
    // The transform is captured by value because the callback runs after this call has returned.
    // The vertices are not copied: the node must live until then, and the callback draws whatever
    // _triangles holds at that moment.
    _triangleCommand.func = [this, transform]() { onDrawTriangles(transform); };
    renderer->addCommand(&_triangleCommand);
}

void DrawNode::onDrawTriangles(const Mat4& transform)
{
    GLProgram* program = getGLProgram();
    if (!GL::beginClientDraw(program, transform, _blendFunc)) return;
    const GLProgram::VertexAttrib* texCoord = program->getVertexAttrib("a_texcoord");
    GL::drawClientVertices(GL_TRIANGLES, _triangles.data(), 0, static_cast<int>(_triangles.size()),
                           texCoord ? texCoord->index : GLProgram::kAttribTexCoord);
}

namespace DrawPrimitives {

void setDrawColor4F(float r, float g, float b, float a) { draw_node::polylineColor = Color4F(r, g, b, a); }

void freeProgram()
{
    if (draw_node::polylineProgram) draw_node::polylineProgram->release();
    draw_node::polylineProgram = nullptr;
}

void drawPoly(const Vec2* vertices, unsigned int count, bool closed)
{
    if (!vertices || count < 2) return;
    if (!draw_node::polylineProgram) {
        draw_node::polylineProgram = GLProgramCache::getInstance()->getGLProgram(kShaderPositionUColor);
        if (!draw_node::polylineProgram) return;
        // Retained so that the pointer stays valid between calls whatever the cache does with its
        // own reference.
        draw_node::polylineProgram->retain();
    }
    GLProgram* program = draw_node::polylineProgram;
    program->use();
    program->setUniformsForBuiltins();
    const Color4F& c = draw_node::polylineColor;
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), c.r, c.g, c.b, c.a);
    GL::bindVAO(0);
    GL::drawClientPositions(closed ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, static_cast<int>(count));
}

}  // namespace DrawPrimitives

}  // namespace engine
