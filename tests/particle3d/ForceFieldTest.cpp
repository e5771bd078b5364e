/*
 * Exercises the noise generator, the force field built on it and the affector that pushes
 * particles with that field. The noise tests fix where the result must be exactly zero, and the
 * later tests rely on a zero force leaving a vector or a particle's direction untouched by any
 * push. Affectors are prepared before they process a particle or advance their movement.
 */
#include <gtest/gtest.h>

#include "AffectorTestSupport.h"
#include "particle3d/pu/PUAffectorManager.h"
#include "particle3d/pu/PUForceField.h"
#include "particle3d/pu/PUForceFieldAffector.h"
#include "particle3d/pu/PUNoise3D.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine::test {
namespace {

TEST(PUNoise3D, lattice_points_are_zero_and_values_are_never_negative) {
    PUNoise3D noise;
    EXPECT_EQ(noise.genNoise(0.3, 0.2, 0.1), 0.0);  // not initialised: no table, no noise
    noise.initialise(2);
    for (double x : {0.0, 1.0, 7.0, -3.0, 255.0, 256.0}) {
        EXPECT_EQ(noise.genNoise(x, 2.0, -5.0), 0.0) << x;
    }
    double sum = 0.0;
    for (int i = 0; i < 100; ++i) {
        const double value = noise.noise(i * 0.137, i * 0.071, i * 0.029);
        EXPECT_GE(value, 0.0);
        sum += value;
    }
    EXPECT_GT(sum, 0.0);
    noise.initialise(0);
    // With zero octaves no layer of noise is added up, even away from the lattice points.
    EXPECT_EQ(noise.noise(0.5, 0.5, 0.5), 0.0);
    // A NaN differs from itself, so this comparison also rejects a NaN result.
    EXPECT_EQ(noise.genNoise(1e300, 0.5, 0.5), noise.genNoise(1e300, 0.5, 0.5));  // huge input: defined
}

TEST(PUForceField, a_field_without_calculation_or_outside_its_box_gives_no_force) {
    PUForceField field;
    // Starts non-zero so that the check proves the field overwrote the vector and did not merely
    // leave it alone.
    Vec3 force(1, 1, 1);
    field.determineForce(Vec3(), force, 1.0f);
    EXPECT_EQ(force, Vec3());
    field.initialise(PUForceField::ForceFieldType::Matrix, Vec3(), 64, 2, 1.0, 1.0, 1.0, Vec3(500, 500, 500));
    EXPECT_FALSE(field.hasCalculation());  // the matrix kind makes none and generates nothing
    field.setOctaves(3);                   // and setters do not reach for one
    field.initialise(PUForceField::ForceFieldType::Realtime, Vec3(), 64, 2, 1.0, 1.0, 1.0, Vec3(500, 500, 500));
    force = Vec3(1, 1, 1);
    // The box is 500 wide around the origin and so ends at 250 on each side; x = 300 is outside.
    field.determineForce(Vec3(300, 0, 0), force, 1.0f);
    EXPECT_EQ(force, Vec3());
}

TEST(PUForceFieldAffector, particles_inside_the_box_are_pushed_and_ignored_axes_stay_still) {
    PUForceFieldAffector* affector = PUForceFieldAffector::create();
    affector->setDelta(0.05f);
    affector->setIgnoreNegativeY(true);
    affector->prepare();
    PUParticle3D inside;
    inside.position = Vec3(37.0f, 11.0f, -53.0f);
    runAffectorFrame(affector, inside, 0.1f);
    EXPECT_NE(inside.direction.x, 0.0f);
    EXPECT_EQ(inside.direction.y, 0.0f);
    PUParticle3D outside;
    outside.position = Vec3(251.0f, 0.0f, 0.0f);
    runAffectorFrame(affector, outside, 0.1f);
    EXPECT_EQ(outside.direction, Vec3());

    PUForceFieldAffector* still = PUForceFieldAffector::create();
    // No octaves means no noise, so even a particle inside the box gets no push.
    still->setOctaves(0);
    still->prepare();
    PUParticle3D calm;
    calm.position = Vec3(10.0f, 20.0f, 30.0f);
    runAffectorFrame(still, calm, 0.1f);
    EXPECT_EQ(calm.direction, Vec3());
}

TEST(PUForceFieldAffector, movement_setters_switch_the_swinging_box_on_and_off) {
    auto* affector = static_cast<PUForceFieldAffector*>(PUAffectorManager::getInstance()->createAffector("ForceField"));
    ASSERT_NE(affector, nullptr);
    affector->prepare();
    const Vec3 base = affector->getForceField().getForceFieldPositionBase();
    // This second must not count towards the swing: added to the one below it would make half a
    // period, where the offset is back at 0 instead of 100.
    affector->preUpdateAffector(1.0f);
    EXPECT_EQ(affector->getForceField().getForceFieldPositionBase(), base);  // off by default
    affector->setMovementFrequency(4.0f);
    affector->setMovement(Vec3(100, 0, 0));
    affector->preUpdateAffector(1.0f);  // a quarter period: full swing
    EXPECT_NEAR(affector->getForceField().getForceFieldPositionBase().x, base.x + 100.0f, 1e-3f);
    // A zero movement stops the box where it is. It neither returns to its base nor swings on, so
    // the position still reads base.x + 100 after another second.
    affector->setMovement(Vec3());
    affector->preUpdateAffector(1.0f);
    EXPECT_NEAR(affector->getForceField().getForceFieldPositionBase().x, base.x + 100.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::test
