#pragma once

#include <cstdint>

#include "math/Vec3.h"
#include "particle3d/pu/PUNoise3D.h"

namespace engine {

/// The calculation behind a force field: noise settings, the box size and the mapping of
/// positions into the unit box. Changing a setting regenerates the noise.
class PUForceFieldCalculationFactory {
public:
    virtual ~PUForceFieldCalculationFactory() = default;

    /// Stores the settings and prepares the noise.
    virtual void generate(std::uint32_t forceFieldSize, std::uint16_t octaves, double frequency, double amplitude,
                          double persistence, const Vec3& worldSize) = 0;
    /// The force at `position` (relative to the box corner) into `force`; left as it is outside
    /// the box.
    virtual void determineForce(const Vec3& position, Vec3& force, float delta) = 0;

    virtual std::uint16_t getOctaves() const { return _octaves; }
    virtual void setOctaves(std::uint16_t octaves);
    virtual double getFrequency() const { return _frequency; }
    virtual void setFrequency(double frequency);
    virtual double getAmplitude() const { return _amplitude; }
    virtual void setAmplitude(double amplitude);
    virtual double getPersistence() const { return _persistence; }
    virtual void setPersistence(double persistence);
    virtual std::uint32_t getForceFieldSize() const { return 1; }
    /// Regenerates with that size (0 changes nothing).
    virtual void setForceFieldSize(std::uint32_t size);
    virtual const Vec3& getWorldSize() const { return _worldSize; }
    /// Stores a non-zero size and regenerates.
    virtual void setWorldSize(const Vec3& size);

protected:
    void regenerate(std::uint32_t size) { generate(size, _octaves, _frequency, _amplitude, _persistence, _worldSize); }

    PUNoise3D _noise;
    std::uint16_t _octaves = 2;
    double _frequency = 1.0;
    double _amplitude = 1.0;
    double _persistence = 1.0;
    Vec3 _mapScale;
    Vec3 _worldSize{500.0f, 500.0f, 500.0f};
    Vec3 _mappedPosition;
};

}  // namespace engine
