#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// The live particles of a particle system as one array per property, so each pass of the
/// spawn and update loops walks contiguous memory. Particles 0 .. count-1 are alive.
struct ParticleData {
    std::vector<float> posx, posy;
    std::vector<float> startPosX, startPosY;
    std::vector<float> colorR, colorG, colorB, colorA;
    std::vector<float> deltaColorR, deltaColorG, deltaColorB, deltaColorA;
    std::vector<float> size, deltaSize;
    std::vector<float> rotation, deltaRotation;
    std::vector<float> timeToLive;
    std::vector<std::uint32_t> atlasIndex;
    // Gravity mode.
    std::vector<float> dirX, dirY, radialAccel, tangentialAccel;
    // Radius mode.
    std::vector<float> angle, degreesPerSecond, radius, deltaRadius;
    int maxCount = 0;

    /// Allocates every array for `count` particles (zeroed); false (and empty) when out of memory.
    bool init(int count);
    /// Frees every array.
    void release();
    /// Copies particle `from` over particle `to` in every array.
    void copyParticle(int to, int from);
};

}  // namespace engine
