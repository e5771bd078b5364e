#pragma once

#include "math/Vec3.h"
#include "math/Vec4.h"
#include "renderer/VertexTypes.h"

namespace engine {

/// The 36-byte vertex of the particle renderers: position (a_position), texture coordinate
/// (a_texCoord) and colour (a_color), all unnormalised floats.
struct PUParticle3DVertex {
    Vec3 position;
    Tex2F uv;
    Vec4 color;
};

static_assert(sizeof(PUParticle3DVertex) == 36, "the particle vertex layout is 36 bytes");

}  // namespace engine
