#pragma once

#include <cstdint>
#include <memory>

#include "math/Vec3.h"
#include "particle3d/pu/PUForceFieldCalculationFactory.h"

namespace engine {

/// A noise force field over a box: the box's corner, its settings and the calculation that
/// turns positions into forces. Without a calculation every force is zero.
class PUForceField {
public:
    enum class ForceFieldType { Realtime = 0, Matrix = 1 };

    virtual ~PUForceField() = default;

    /// Makes the calculation, generates it and puts the box's centre at `position`.
    virtual void initialise(ForceFieldType type, const Vec3& position, std::uint32_t forceFieldSize,
                            std::uint16_t octaves, double frequency, double amplitude, double persistence,
                            const Vec3& worldSize);
    /// Makes the calculation (realtime; the matrix kind keeps the one held) and generates it.
    virtual void initialise(ForceFieldType type, std::uint32_t forceFieldSize, std::uint16_t octaves, double frequency,
                            double amplitude, double persistence, const Vec3& worldSize);
    virtual std::uint16_t getOctaves() const { return _octaves; }
    virtual void setOctaves(std::uint16_t octaves);
    virtual double getFrequency() const { return _frequency; }
    virtual void setFrequency(double frequency);
    virtual double getAmplitude() const { return _amplitude; }
    virtual void setAmplitude(double amplitude);
    virtual double getPersistence() const { return _persistence; }
    virtual void setPersistence(double persistence);
    virtual std::uint32_t getForceFieldSize() const { return _forceFieldSize; }
    virtual void setForceFieldSize(std::uint32_t size);
    virtual const Vec3& getWorldSize() const { return _worldSize; }
    virtual void setWorldSize(const Vec3& size);

    /// The calculation for `type`, made when realtime; null for the matrix kind without one.
    PUForceFieldCalculationFactory* createForceFieldCalculationFactory(ForceFieldType type);
    const Vec3& getForceFieldPositionBase() const { return _forceFieldPositionBase; }
    void setForceFieldPositionBase(const Vec3& base) { _forceFieldPositionBase = base; }
    /// The force at a world position: zero outside the box or without a calculation.
    void determineForce(const Vec3& position, Vec3& force, float delta);
    void setForceFieldType(ForceFieldType type);
    bool hasCalculation() const { return _calculation != nullptr; }

private:
    std::uint16_t _octaves = 2;
    double _frequency = 1.0;
    double _amplitude = 1.0;
    double _persistence = 1.0;
    Vec3 _worldSize{500.0f, 500.0f, 500.0f};
    std::uint32_t _forceFieldSize = 64;
    std::unique_ptr<PUForceFieldCalculationFactory> _calculation;
    Vec3 _forceFieldPositionBase;
    ForceFieldType _forceFieldType = ForceFieldType::Realtime;
};

}  // namespace engine
