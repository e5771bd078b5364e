#pragma once

#include "base/Color.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace engine {

/// Texture coordinates (u, v).
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

/// A 2D vertex: position, colour, texture coordinates (20 bytes).
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

/// A 3D vertex of 24 bytes: position at byte 0, colour at 12, texture coordinates at 16.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

/// Four vertices drawn as the triangles (tl, bl, tr) and (br, tr, bl).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

/// Three 2D vertices of one triangle.
struct V2F_C4B_T2F_Triangle {
    V2F_C4B_T2F a;
    V2F_C4B_T2F b;
    V2F_C4B_T2F c;
};

static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is shared with GL attribute pointers");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "a quad is four packed vertices");
static_assert(sizeof(V2F_C4B_T2F) == 20, "vertex layout is shared with GL attribute pointers");

}  // namespace engine
