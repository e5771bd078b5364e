#pragma once

#include <cstdint>

#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUForceField.h"

namespace engine {

/// Pushes particles along the gradient of a noise field laid over a box centred on the
/// affector (at its preparation); the box can swing back and forth on a sine path.
class PUForceFieldAffector : public PUAffector {
public:
    /// A new affector, autoreleased; null on failure.
    static PUForceFieldAffector* create();
    void notifyStart() override;
    void prepare() override;
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setDelta(float delta) { _delta = delta; }
    void setScaleForce(float scale) { _scaleForce = scale; }
    void setIgnoreNegativeX(bool ignore) { _ignoreNegativeX = ignore; }
    void setIgnoreNegativeY(bool ignore) { _ignoreNegativeY = ignore; }
    void setIgnoreNegativeZ(bool ignore) { _ignoreNegativeZ = ignore; }
    /// Keep settings here instead of passing them on to the field at once.
    void suppressGeneration(bool suppress) { _suppressGeneration = suppress; }
    void setForceFieldType(PUForceField::ForceFieldType type);
    void setOctaves(std::uint16_t octaves);
    void setFrequency(double frequency);
    void setAmplitude(double amplitude);
    void setPersistence(double persistence);
    void setForceFieldSize(std::uint32_t size);
    void setWorldSize(const Vec3& size);
    /// The movement period; the box moves when it is positive (and the movement is not zero).
    void setMovementFrequency(float seconds);
    void setMovement(const Vec3& movement);
    const PUForceField& getForceField() const { return _forceField; }

private:
    PUForceField _forceField;
    PUForceField::ForceFieldType _forceFieldType = PUForceField::ForceFieldType::Realtime;
    float _delta = 1.0f;
    Vec3 _force;
    float _scaleForce = 400.0f;
    std::uint16_t _octaves = 2;
    double _frequency = 1.0;
    double _amplitude = 1.0;
    double _persistence = 3.0;
    std::uint32_t _forceFieldSize = 64;
    Vec3 _worldSize{500.0f, 500.0f, 500.0f};
    bool _ignoreNegativeX = false;
    bool _ignoreNegativeY = false;
    bool _ignoreNegativeZ = false;
    Vec3 _movement{500.0f, 0.0f, 0.0f};
    bool _movementSet = false;
    float _movementFrequency = 5.0f;
    float _movementFrequencyCount = 0.0f;
    Vec3 _displacement;
    Vec3 _basePosition;
    bool _suppressGeneration = false;
};

}  // namespace engine
