#pragma once

#include <cstdint>

namespace engine {

/// Bit sizes requested for the GL surface, read by the platform view before it creates the
/// surface. The game asks for 8, 8, 8, 8, 24, 8 (the stencil is needed by clipping nodes).
struct GLContextAttrs {
    std::int32_t redBits = 5;
    std::int32_t greenBits = 6;
    std::int32_t blueBits = 5;
    std::int32_t alphaBits = 0;
    std::int32_t depthBits = 16;
    std::int32_t stencilBits = 0;
};

}  // namespace engine
