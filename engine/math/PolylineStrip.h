#pragma once

#include "math/Vec2.h"

namespace engine {

/// Turns a polyline into the outline of a triangle strip of width `stroke`: for each point i from
/// `offset` to offset + count - 1 writes vertices[2i] and vertices[2i + 1] at plus and minus
/// stroke / 2 along the point's unit perpendicular (the first point uses its outgoing segment, the
/// last its incoming one, a middle point the bisector of its two segments), then swaps pairs whose
/// quad would cross itself. `vertices` must hold 2 * (offset + count) entries; pairs before
/// `offset` are read, not rewritten, except that the pair at offset - 1 is checked for crossing.
/// Writes nothing when offset + count <= 1. Repeated points give zero directions (both vertices
/// at the point) instead of dividing by zero.
void ccVertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int offset,
                           unsigned int count);

/// Where the line through C and D crosses the segment from A to B, as a fraction of AB's length
/// written to `t`; returns true. Returns false, leaving `t` unwritten, when A equals B or C equals
/// D, when AB is too short to measure (below 2e-37), or when the lines are parallel.
bool ccVertexLineIntersect(float ax, float ay, float bx, float by, float cx, float cy, float dx,
                           float dy, float* t);

}  // namespace engine
