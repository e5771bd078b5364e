/*
 * Checks particle affectors by driving them directly on hand-made particles, with no scene and no
 * running technique. Forces go through a table in which each row builds an affector, prepares a
 * particle and names the velocity and position expected after one frame. The other tests call
 * process() themselves, because they need several particles in one frame, several frames on one
 * particle, or a particle's state between steps. Nothing here ages a particle or moves it by its
 * velocity, so a test that needs this does it by hand. The last test covers creation by type name
 * and the copying of settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "particle3d/pu/PUAffectorManager.h"
#include "particle3d/pu/PUAlignAffector.h"
#include "particle3d/pu/PUColorAffector.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUGravityAffector.h"
#include "particle3d/pu/PUJetAffector.h"
#include "particle3d/pu/PULinearForceAffector.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleFollower.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPathFollower.h"
#include "particle3d/pu/PURandomiser.h"
#include "particle3d/pu/PUScaleAffector.h"
#include "particle3d/pu/PUScaleVelocityAffector.h"
#include "particle3d/pu/PUSineForceAffector.h"
#include "particle3d/pu/PUTextureAnimator.h"
#include "particle3d/pu/PUTextureRotator.h"
#include "particle3d/pu/PUVortexAffector.h"

namespace engine::test {
namespace {

// The tolerance is absolute, which suits the small values used here; the label tells which row and
// which vector failed.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// One row of the force table. The affector comes from a factory, so it is created inside the
// running test and not while the table is being registered.
struct ForceCase {
    std::string name;
    std::function<PUAffector*()> make;
    // Changes a default particle before the frame; rows that need nothing special pass an empty
    // function.
    std::function<void(PUParticle3D&)> prepare;
    float dt;
    Vec3 direction;  // expected after one frame
    Vec3 position;   // expected after one frame
};

class ForceAffectors : public ::testing::TestWithParam<ForceCase> {};

// A force alters the direction and leaves the position alone, because the frame helper does not
// integrate velocity. Rows therefore expect the starting position back, except where the affector
// itself moves the particle, as the vortex does.
TEST_P(ForceAffectors, one_frame_changes_the_velocity_as_the_force_says) {
    const ForceCase& c = GetParam();
    PUParticle3D particle;
    c.prepare(particle);
    runAffectorFrame(c.make(), particle, c.dt);
    expectNear(particle.direction, c.direction, c.name + " direction");
    expectNear(particle.position, c.position, c.name + " position");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForceAffectors,
    ::testing::Values(
        ForceCase{"linear add", [] { auto* a = PULinearForceAffector::create(); a->setForceVector(Vec3(0, -10, 0)); return a; },
                  [](PUParticle3D&) {}, 0.1f, Vec3(0, -1, 0), Vec3()},
        ForceCase{"linear average ignores dt",
                  [] { auto* a = PULinearForceAffector::create(); a->setForceVector(Vec3(10, 0, 0));
                       // Averaging takes the mean of the old velocity and the force, (0 + 10) / 2
                       // = 5. The large time step of 7 would show up at once if it were multiplied
                       // in.
                       a->setForceApplication(PUBaseForceAffector::ForceApplication::Average); return a; },
                  [](PUParticle3D&) {}, 7.0f, Vec3(5, 0, 0), Vec3()},
        ForceCase{"linear at the end of a decreasing life",
                  [] { auto* a = PULinearForceAffector::create(); a->setForceVector(Vec3(0, -10, 0));
                       // At a time fraction of 1 the decreasing factor has reached 0, so the full
                       // force of -10 adds nothing.
                       a->setAffectSpecialisation(PUAffectSpecialisation::TtlDecrease); return a; },
                  [](PUParticle3D& p) { p.timeFraction = 1.0f; }, 0.1f, Vec3(), Vec3()},
        ForceCase{"gravity at the affector itself", [] { return PUGravityAffector::create(); },
                  [](PUParticle3D&) {}, 0.1f, Vec3(), Vec3()},
        ForceCase{"gravity on a massless particle", [] { return PUGravityAffector::create(); },
                  [](PUParticle3D& p) { p.mass = 0.0f; p.position = Vec3(2, 0, 0); }, 0.1f, Vec3(), Vec3(2, 0, 0)},
        ForceCase{"gravity pulls with the inverse square",
                  [] { auto* a = PUGravityAffector::create(); a->setGravity(8.0f); return a; },
                  [](PUParticle3D& p) { p.position = Vec3(2, 0, 0); }, 0.5f, Vec3(-2, 0, 0), Vec3(2, 0, 0)},
        ForceCase{"jet from standstill uses the emission direction", [] { return PUJetAffector::create(); },
                  [](PUParticle3D& p) { p.initialDirection = Vec3(2, 0, 0); }, 0.5f, Vec3(1, 0, 0), Vec3()},
        ForceCase{"jet along the direction", [] { return PUJetAffector::create(); },
                  [](PUParticle3D& p) { p.direction = Vec3(2, 0, 0); }, 0.5f, Vec3(3, 0, 0), Vec3()},
        ForceCase{"vortex quarter turn",
                  [] { auto* a = PUVortexAffector::create(); a->setRotationVector(Vec3(0, 1, 0));
                       // Half a second at pi radians per second is a quarter turn about +Y, which
                       // carries +X to -Z. Position and direction both have to turn.
                       a->setRotationSpeed(new PUDynamicAttributeFixed(3.14159265f)); return a; },
                  [](PUParticle3D& p) { p.position = Vec3(1, 0, 0); p.direction = Vec3(1, 0, 0); }, 0.5f,
                  Vec3(0, 0, -1), Vec3(0, 0, -1)},
        ForceCase{"vortex leaves frozen particles",
                  [] { auto* a = PUVortexAffector::create(); a->setRotationVector(Vec3(0, 1, 0)); return a; },
                  [](PUParticle3D& p) { p.frozen = true; p.position = Vec3(1, 0, 0); }, 0.5f, Vec3(), Vec3(1, 0, 0)}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return "case" + std::to_string(info.index); });

TEST(SineForceAffector, frequency_setters_and_the_cycle_restart_follow_the_rules) {
    PUSineForceAffector* sine = PUSineForceAffector::create();
    sine->setFrequencyMin(5.0f);
    EXPECT_EQ(sine->getFrequency(), 5.0f);
    // The maximum is now below the minimum of 5 set before it, and the frequency follows the
    // setter called last.
    sine->setFrequencyMax(3.0f);
    EXPECT_EQ(sine->getFrequency(), 3.0f);
    PUSineForceAffector* steady = PUSineForceAffector::create();
    steady->preUpdateAffector(0.1f);  // 361 + 0.1 is past 2 pi: the cycle restarts
    EXPECT_EQ(steady->getAngle(), 0.0f);
    EXPECT_EQ(steady->getFrequency(), 1.0f);
}

TEST(MotionAffectors, align_follower_path_and_randomiser_move_particles_as_described) {
    PUParticle3D first;
    PUParticle3D second;
    first.position = Vec3(0, 0, 0);
    second.position = Vec3(0, 3, 0);
    PUAlignAffector* align = PUAlignAffector::create();
    align->setResize(true);
    // The third argument marks the first particle of a frame. The affector remembers the particle
    // it handled last, so the order of these calls decides which one each particle is aligned to.
    align->process(&first, 0.1f, true);
    EXPECT_EQ(first.orientation.x, 0.0f);
    EXPECT_EQ(first.height, 1.0f);  // compared with itself: unchanged
    align->process(&second, 0.1f, false);
    // The orientation points from the second particle back to the first, (0, -3, 0) normalised,
    // and the height becomes their distance of 3.
    EXPECT_FLOAT_EQ(second.orientation.y, -1.0f);
    EXPECT_FLOAT_EQ(second.height, 3.0f);

    PUParticleFollower* follower = PUParticleFollower::create();
    PUParticle3D leader;
    PUParticle3D far;
    far.position = Vec3(20, 0, 0);
    PUParticle3D next;
    next.position = Vec3(25, 0, 0);
    // The leader has no predecessor and stays put. Each later particle is measured against the
    // already corrected position of the one before it, so corrections add up along the row.
    follower->process(&leader, 0.1f, true);
    follower->process(&far, 0.1f, false);
    EXPECT_NEAR(far.position.x, 9.999f, 1e-3f);
    follower->process(&next, 0.1f, false);
    EXPECT_NEAR(next.position.x, 2 * 9.999f, 1e-3f);  // 15 from its predecessor: pulled to 9.999
    // Only 1 away from its predecessor: the follower pulls particles in but doesn't push near ones
    // out to the full distance.
    PUParticle3D close;
    close.position = Vec3(next.position.x + 1.0f, 0, 0);
    follower->process(&close, 0.1f, false);
    EXPECT_EQ(close.position.x, next.position.x + 1.0f);

    PUPathFollower* path = PUPathFollower::create();
    path->addPoint(Vec3(0, 0, 0));
    path->addPoint(Vec3(10, 0, 0));
    PUParticle3D walker;
    walker.timeToLive = 10.0f;
    walker.totalTimeToLive = 10.0f;
    // The life is counted down here because no technique does it. The steps see 10, 9 and so on
    // down to 1 second left, so the last one runs from nine tenths of the life to its end and
    // lands on the final point.
    for (int i = 0; i < 10; ++i) {
        path->process(&walker, 1.0f, i == 0);
        walker.timeToLive -= 1.0f;
    }
    EXPECT_NEAR(walker.position.x, 10.0f, 1e-4f);
    // With a total life of 0 there is no fraction of life to compute, since it would mean dividing
    // by zero; the particle has to stay where it is.
    PUParticle3D lifeless;
    lifeless.totalTimeToLive = 0.0f;
    path->process(&lifeless, 1.0f, true);
    EXPECT_EQ(lifeless.position, Vec3());

    PURandomiser* randomiser = PURandomiser::create();
    PUParticle3D still;
    runAffectorFrame(randomiser, still, 0.1f);
    EXPECT_EQ(still.direction, Vec3());
}

// Colours depend on the fraction of life used up, f = (total - left) / total, and are not clamped
// outside the range of the keys.
TEST(AppearanceAffectors, colour_keys_interpolate_and_extrapolate_over_the_life) {
    PUColorAffector* colour = PUColorAffector::create();
    colour->addColor(0.5f, Vec4(1, 0, 0, 1));
    colour->addColor(1.0f, Vec4(0, 0, 1, 1));
    PUParticle3D particle;
    particle.totalTimeToLive = 4.0f;
    particle.timeToLive = 3.0f;  // f = 0.25
    colour->process(&particle, 0.1f, true);
    // Before the first key the line through both keys is extended backwards: (0.25 - 0.5) / (1.0 -
    // 0.5) = -0.5, so red is 1 + 0.5 = 1.5 and blue is -0.5.
    EXPECT_FLOAT_EQ(particle.color.x, 1.5f);
    EXPECT_FLOAT_EQ(particle.color.z, -0.5f);
    particle.timeToLive = 2.0f;  // f = 0.5: exactly the first key
    colour->process(&particle, 0.1f, true);
    EXPECT_EQ(particle.color, Vec4(1, 0, 0, 1));

    PUColorAffector* multiply = PUColorAffector::create();
    multiply->addColor(0.0f, Vec4(0.5f, 0.5f, 0.5f, 1));
    multiply->setColorOperation(PUColorAffector::ColorOperation::Multiply);
    // Multiplying starts from the initial colour and not from the current one: green is 0.5 * 0.5
    // = 0.25, whereas the current pure red would have given 0.
    particle.initialColor = Vec4(1, 0.5f, 0, 1);
    multiply->process(&particle, 0.1f, true);
    EXPECT_EQ(particle.color, Vec4(0.5f, 0.25f, 0, 1));
    PUParticle3D lifeless;
    lifeless.totalTimeToLive = 0.0f;
    colour->process(&lifeless, 0.1f, true);
    EXPECT_EQ(lifeless.color, Vec4(1, 1, 1, 1));
}

TEST(AppearanceAffectors, scale_grows_sizes_and_scale_velocity_can_stop_at_a_flip) {
    PUScaleAffector* none = PUScaleAffector::create();
    PUParticle3D particle;
    // Even with no scale set, the particle is marked as having its own dimensions while its size
    // stays the same.
    none->process(&particle, 0.5f, true);
    EXPECT_EQ(particle.width, 1.0f);
    EXPECT_TRUE(particle.hasOwnDimensions);
    PUScaleAffector* grow = PUScaleAffector::create();
    // Scales are added per second, not multiplied: 1 + 1 * 0.5 = 1.5 on every axis.
    grow->setDynScaleXYZ(new PUDynamicAttributeFixed(1.0f));
    grow->process(&particle, 0.5f, true);
    EXPECT_EQ(particle.width, 1.5f);
    EXPECT_EQ(particle.depth, 1.5f);
    PUScaleAffector* shrink = PUScaleAffector::create();
    shrink->setDynScaleX(new PUDynamicAttributeFixed(-10.0f));
    // 1.5 - 10 * 0.5 = -3.5 is not a usable width, so the change is dropped as a whole and not cut
    // off at 0.
    shrink->process(&particle, 0.5f, true);
    EXPECT_EQ(particle.width, 1.5f);  // would go below 0: kept

    PUScaleVelocityAffector* brake = PUScaleVelocityAffector::create();
    brake->setDynScaleVelocity(new PUDynamicAttributeFixed(-10.0f));
    brake->setStopAtFlip(true);
    PUParticle3D moving;
    moving.direction = Vec3(2, 0, 0);
    // 2 - 10 * 0.1 = 1 still points forwards and is accepted; the next step would give 1 - 10 *
    // 0.5 = -4.
    brake->process(&moving, 0.1f, true);
    EXPECT_FLOAT_EQ(moving.direction.x, 1.0f);
    brake->process(&moving, 0.5f, true);
    EXPECT_FLOAT_EQ(moving.direction.x, 1.0f);  // would reverse: kept
    PUParticle3D standing;
    brake->process(&standing, 0.1f, true);
    EXPECT_EQ(standing.direction, Vec3());
}

TEST(AppearanceAffectors, texture_animation_walks_the_cells_over_the_life) {
    PUTextureAnimator* animator = PUTextureAnimator::create();
    animator->setTextureCoordsStart(0);
    animator->setTextureCoordsEnd(3);
    animator->setStartRandom(false);
    PUParticle3D particle;
    particle.timeToLive = 4.0f;
    animator->initParticleForEmission(&particle);
    // Four cells, 0 to 3, share a life of 4 seconds, so each is shown for 1 second. The step is
    // worked out at emission, which is why the life must be set first.
    EXPECT_FLOAT_EQ(particle.texAnimStep, 1.0f);
    std::vector<int> cells{particle.texCoordIndex};
    for (int i = 0; i < 16; ++i) {
        // The small surplus makes four steps slightly longer than a second, so rounding can't
        // delay a cell change. Sixteen steps cover just over 4 seconds, enough to wrap round to
        // cell 0 once.
        animator->process(&particle, 0.25f + 1e-4f, i == 0);
        if (cells.back() != particle.texCoordIndex) {
            cells.push_back(particle.texCoordIndex);
        }
    }
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 0}));

    PUTextureAnimator* upDown = PUTextureAnimator::create();
    upDown->setTextureAnimationType(PUTextureAnimator::TextureAnimationType::UpDown);
    upDown->setTextureCoordsStart(2);
    upDown->setTextureCoordsEnd(2);
    // The particle comes out of the walk above at cell 0, so emission also has to move it to the
    // new start.
    upDown->initParticleForEmission(&particle);
    upDown->determineNextTextureCoords(&particle);
    EXPECT_EQ(particle.texCoordIndex, 2);  // a one-cell up-and-down range stays put

    PUTextureRotator* rotator = PUTextureRotator::create();
    rotator->setRotationSpeed(new PUDynamicAttributeFixed(-1.0f));
    PUParticle3D turning;
    rotator->initParticleForEmission(&turning);
    rotator->process(&turning, 0.5f, true);
    // -1 * 0.5 = -0.5; the angle stays negative and is not wrapped to a positive turn.
    EXPECT_FLOAT_EQ(turning.planeRotation, -0.5f);
}

TEST(AffectorManager, every_type_name_makes_its_affector_and_copies_keep_settings) {
    const char* names[] = {"LinearForce", "SineForce", "Gravity", "Jet", "Vortex", "Align", "Line", "ParticleFollower",
                           "PathFollower", "Randomiser", "Colour", "GeometryRotator", "Scale", "ScaleVelocity",
                           "TextureAnimator", "TextureRotator"};
    for (const char* name : names) {
        PUAffector* affector = PUAffectorManager::getInstance()->createAffector(name);
        // Stops the test here, since the next line uses the pointer.
        ASSERT_NE(affector, nullptr) << name;
        EXPECT_EQ(affector->getAffectorType(), name);
    }
    EXPECT_EQ(PUAffectorManager::getInstance()->createAffector("Dummy01"), nullptr);

    // static_cast checks nothing at run time; it relies on the type name having produced the
    // matching class.
    auto* gravity = static_cast<PUGravityAffector*>(PUAffectorManager::getInstance()->createAffector("Gravity"));
    gravity->setGravity(4.0f);
    gravity->setMass(9.0f);
    auto* copy = static_cast<PUGravityAffector*>(PUAffectorManager::getInstance()->createAffector("Gravity"));
    gravity->copyAttributesTo(copy);
    EXPECT_EQ(copy->getGravity(), 4.0f);
    EXPECT_EQ(copy->getMass(), 1.0f);  // mass is not copied
}

}  // namespace
}  // namespace engine::test
