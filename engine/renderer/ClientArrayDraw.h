#pragma once

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "math/Vec3.h"
#include "math/Mat4.h"
#include "renderer/VertexTypes.h"

// Draw calls straight from client memory, for nodes whose few vertices change every frame
// (progress timers, motion streaks, draw nodes, clipping masks). The caller has made its program
// current with its uniforms set; these bind no buffer or vertex array, point the attributes at
// the vertices, draw, and count one draw call on the director's renderer. GL thread only.
namespace engine {
class GLProgram;
}

namespace engine::GL {

/// Makes `program` current with its built-in uniforms for `transform`, sets `blend` and unbinds
/// any vertex array: the state a client-memory draw starts from. False (nothing changed) when
/// there is no program.
bool beginClientDraw(GLProgram* program, const Mat4& transform, const BlendFunc& blend);

/// Draws `count` 20-byte vertices (position 2 floats, colour 4 normalised bytes, texture
/// coordinates 2 floats) as the GL primitive `mode`, starting at `first`. The texture
/// coordinates go to attribute `texCoordLocation` (a program may name its own). Nothing when
/// count is not positive.
void drawClientVertices(unsigned int mode, const V2F_C4B_T2F* vertices, int first, int count,
                        unsigned int texCoordLocation = 2);

/// Draws `count` tightly packed 3D positions (attribute 0) with one float colour each
/// (attribute 1) as the GL primitive `mode`, starting at `first`.
void drawClientPositionColors(unsigned int mode, const Vec3* positions, const Color4F* colors, int first, int count);

/// Draws `count` tightly packed 2D positions (attribute 0 only) as the GL primitive `mode`.
void drawClientPositions(unsigned int mode, const Vec2* positions, int count);

}  // namespace engine::GL
