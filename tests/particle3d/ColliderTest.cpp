/*
 * Tests the colliders and the flock affector by running single frames on hand-made particles. A
 * collider looks ahead by direction * dt and, on a hit, changes the particle's direction, its
 * position or both, depending on the collision type. Since no technique moves the particles, any
 * change in position comes from the affector itself. The flock test makes the calls separately,
 * because two particles must share a frame.
 */
#include <gtest/gtest.h>

#include "AffectorTestSupport.h"
#include "particle3d/pu/PUAffectorManager.h"
#include "particle3d/pu/PUBoxCollider.h"
#include "particle3d/pu/PUCollisionAvoidanceAffector.h"
#include "particle3d/pu/PUFlockCenteringAffector.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticle3DInterParticleCollider.h"
#include "particle3d/pu/PUPlaneCollider.h"
#include "particle3d/pu/PUSphereCollider.h"

namespace engine::test {
namespace {

TEST(PlaneCollider, a_particle_about_to_cross_bounces_back_with_the_bouncyness) {
    PUPlaneCollider* plane = PUPlaneCollider::create();
    plane->setNormal(Vec3(0, 1, 0));
    plane->setBouncyness(0.5f);
    PUParticle3D particle;
    particle.position = Vec3(0, 0.5f, 0);
    particle.direction = Vec3(0, -10, 0);
    // The next position would be 0.5 - 10 * 0.1 = -0.5, behind the plane, so the particle bounces
    // now: 10 turned round and halved gives 5.
    runAffectorFrame(plane, particle, 0.1f);
    EXPECT_NEAR(particle.direction.y, 5.0f, 1e-5f);
    EXPECT_TRUE(particle.eventFlags & PUParticleEventFlag::Collided);

    PUParticle3D flowing;
    flowing.position = Vec3(0, 0.5f, 0);
    flowing.direction = Vec3(0, -10, 0);
    plane->setCollisionType(PUBaseCollider::CollisionType::Flow);
    runAffectorFrame(plane, flowing, 0.1f);
    // Flow undoes one step, 0.5 + 10 * 0.1 = 1.5, and keeps the direction.
    EXPECT_NEAR(flowing.position.y, 1.5f, 1e-5f);
    EXPECT_EQ(flowing.direction, Vec3(0, -10, 0));

    PUPlaneCollider* degenerate = PUPlaneCollider::create();  // normal (0, 0, 0): always colliding
    PUParticle3D any;
    any.position = Vec3(3, 3, 3);
    any.direction = Vec3(1, 0, 0);
    runAffectorFrame(degenerate, any, 0.5f);
    // Moved back by one step, 3 - 1 * 0.5 = 2.5. Reflecting about a zero normal leaves the
    // direction as it was.
    EXPECT_EQ(any.position, Vec3(2.5f, 3, 3));
    EXPECT_EQ(any.direction, Vec3(1, 0, 0));
}

TEST(BoxCollider, particles_are_turned_on_the_axis_of_the_nearest_face) {
    PUBoxCollider* box = PUBoxCollider::create();  // 100 cube round the origin
    PUParticle3D inside;
    inside.position = Vec3(45, 0, 0);
    inside.direction = Vec3(-10, 4, 0);
    // The faces lie at 50 from the centre, and +x is the nearest at a distance of 5. Only the x
    // component is reversed, which sends the particle out through that face.
    runAffectorFrame(box, inside, 0.1f);
    EXPECT_NEAR(inside.position.x, 46.0f, 1e-4f);  // moved back
    EXPECT_EQ(inside.direction, Vec3(10, 4, 0));

    box->setInnerCollision(true);
    box->setCollisionType(PUBaseCollider::CollisionType::Flow);
    box->setFriction(0.5f);
    PUParticle3D leaving;
    leaving.position = Vec3(0, 49.5f, 0);
    leaving.direction = Vec3(2, 10, 4);
    // Inner collision keeps particles in: 49.5 + 10 * 0.1 = 50.5 would pass the face at 50, so the
    // y component is taken away.
    runAffectorFrame(box, leaving, 0.1f);
    EXPECT_EQ(leaving.direction, Vec3(-1, 0, -2));
}

TEST(SphereCollider, the_radius_uses_the_scale_average_and_flow_puts_particles_on_the_sphere) {
    PUSphereCollider* sphere = PUSphereCollider::create();
    sphere->setCollisionType(PUBaseCollider::CollisionType::Flow);
    PUParticle3D particle;
    particle.position = Vec3(50, 0, 0);
    runAffectorFrame(sphere, particle, 0.1f);
    // The particle starts well inside and is set down just short of the default radius of 100,
    // along the line from the centre.
    EXPECT_NEAR(particle.position.x, 99.99f, 1e-3f);

    PUSphereCollider* bounce = PUSphereCollider::create();
    bounce->setRadius(10.0f);
    PUParticle3D incoming;
    incoming.position = Vec3(10.5f, 0, 0);
    incoming.direction = Vec3(-10, 0, 0);
    // 10.5 - 10 * 0.1 = 9.5 would be inside the radius of 10, so the direction is turned round at
    // full speed.
    runAffectorFrame(bounce, incoming, 0.1f);
    EXPECT_NEAR(incoming.direction.x, 10.0f, 1e-3f);

    PUParticle3D centre;  // exactly at the centre: flow has no direction to push along
    runAffectorFrame(sphere, centre, 0.1f);
    EXPECT_EQ(centre.position, Vec3());
}

TEST(Colliders, collisions_leave_rotation_of_carriers_and_copies_keep_settings) {
    PUBoxCollider* box = PUBoxCollider::create();
    PUParticle3D carrier;
    carrier.kind = PUParticleKind::Emitter;
    carrier.rotationSpeed = 3.0f;
    // The carrier sits at the origin, inside the cube, so it does collide; its rotation speed must
    // survive this because it isn't a visual particle.
    runAffectorFrame(box, carrier, 0.1f);
    EXPECT_EQ(carrier.rotationSpeed, 3.0f);

    PUSphereCollider* source = PUSphereCollider::create();
    source->setFriction(0.3f);
    source->setBouncyness(0.7f);
    source->setCollisionType(PUBaseCollider::CollisionType::Flow);
    auto* copy = static_cast<PUSphereCollider*>(PUAffectorManager::getInstance()->createAffector("SphereCollider"));
    source->copyAttributesTo(copy);
    EXPECT_EQ(copy->getFriction(), 0.3f);
    EXPECT_EQ(copy->getBouncyness(), 0.7f);
    EXPECT_EQ(copy->getCollisionType(), PUBaseCollider::CollisionType::Flow);

    PUParticle3D untouched;
    untouched.position = Vec3(1, 2, 3);
    // A lone particle has no neighbour to hit or avoid, so neither affector may change it.
    runAffectorFrame(PUParticle3DInterParticleCollider::create(), untouched, 0.1f);
    runAffectorFrame(PUCollisionAvoidanceAffector::create(), untouched, 0.1f);
    EXPECT_EQ(untouched.position, Vec3(1, 2, 3));
    EXPECT_EQ(untouched.direction, Vec3());
}

TEST(FlockCentering, particles_steer_to_the_centre_seen_in_the_previous_frame) {
    PUFlockCenteringAffector* flock = PUFlockCenteringAffector::create();
    PUParticle3D left;
    left.position = Vec3(-10, 0, 0);
    PUParticle3D right;
    right.position = Vec3(10, 0, 0);
    // Preparing a frame turns the positions gathered in the previous one into the average;
    // process() then steers by it and gathers anew.
    flock->preUpdateAffector(0.1f);
    flock->process(&left, 0.1f, true);
    flock->process(&right, 0.1f, false);
    // Clears what the first frame added, so that the last check sees the second frame alone.
    right.direction = Vec3();
    flock->preUpdateAffector(0.1f);
    EXPECT_EQ(flock->getAverage(), Vec3());
    flock->process(&right, 0.1f, true);
    // The centre is (-10 + 10) / 2 = 0, so the pull is (0 - 10) * 0.1 = -1.
    EXPECT_NEAR(right.direction.x, -1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::test
