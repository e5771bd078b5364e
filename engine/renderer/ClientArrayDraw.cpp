/*
 * Draws small vertex sets straight from the caller's memory. A caller first runs beginClientDraw
 * to select the program, uniforms, blending and vertex array 0, then a draw function, which
 * enables the attributes it feeds, unbinds the array buffer, points the attributes at the given
 * memory and draws. Each draw function ends by adding one batch and its vertex count to the
 * current renderer's counters, if there is a renderer.
 */
#include "renderer/ClientArrayDraw.h"

#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/RenderHost.h"

namespace engine::GL {

namespace {
namespace client_array_draw {

void countDraw(int vertices)
{
    if (Renderer* renderer = RenderHost::currentRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(vertices);
    }
}

}  // namespace client_array_draw
}  // namespace

bool beginClientDraw(GLProgram* program, const Mat4& transform, const BlendFunc& blend)
{
    if (!program) return false;
    program->use();
    program->setUniformsForBuiltins(transform);
    blendFunc(blend.src, blend.dst);
    // Client-memory pointers belong to vertex array 0; with another array bound, the attribute
    // setup would be recorded in that array instead.
    bindVAO(0);
    return true;
}

void drawClientVertices(unsigned int mode, const V2F_C4B_T2F* vertices, int first, int count,
                        unsigned int texCoordLocation)
{
    if (!vertices || count <= 0) return;
    // Location 2 gives the bit 1 << 2 = 4; a location of kMaxCachedUnits or more gives 0, and the
    // texture coordinates are then left out.
    const std::uint32_t texCoordBit = texCoordLocation < kMaxCachedUnits ? (1u << texCoordLocation) : 0;
    enableVertexAttribs(kAttribFlagPosition | kAttribFlagColor | texCoordBit);
    // With a buffer bound, GL would take the pointers below as offsets into it instead of as
    // addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const unsigned char*>(vertices);
    constexpr GLsizei stride = sizeof(V2F_C4B_T2F);
    glVertexAttribPointer(GLProgram::kAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V2F_C4B_T2F, vertices));
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V2F_C4B_T2F, colors));
    if (texCoordBit) {
        glVertexAttribPointer(texCoordLocation, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V2F_C4B_T2F, texCoords));
    }
    glDrawArrays(mode, first, count);
    client_array_draw::countDraw(count);
}

void drawClientPositionColors(unsigned int mode, const Vec3* positions, const Color4F* colors, int first, int count)
{
    if (!positions || !colors || count <= 0) return;
    enableVertexAttribs(kAttribFlagPosition | kAttribFlagColor);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colors);
    glDrawArrays(mode, first, count);
    client_array_draw::countDraw(count);
}

void drawClientPositions(unsigned int mode, const Vec2* positions, int count)
{
    if (!positions || count <= 0) return;
    enableVertexAttribs(kAttribFlagPosition);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glDrawArrays(mode, 0, count);
    client_array_draw::countDraw(count);
}

}  // namespace engine::GL
