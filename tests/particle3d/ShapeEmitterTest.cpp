/*
 * Drives particle emitters by hand and checks how many particles they grant and where those start.
 * The shape tests need no particle system: they ask calculateRequestedParticles for a number and
 * place particles with initParticlePosition, with notifyStart beginning a fresh run. The slave
 * tests put techniques under one system and step them through explicit update calls, so the test
 * decides who goes first. There a particle of the master leads to one in the technique that names
 * it, and the tests watch the counts and references this link leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/pu/PUBehaviourManager.h"
#include "particle3d/pu/PUCircleEmitter.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUEmitterManager.h"
#include "particle3d/pu/PULineEmitter.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"
#include "particle3d/pu/PUPositionEmitter.h"
#include "particle3d/pu/PUSlaveBehaviour.h"
#include "particle3d/pu/PUSlaveEmitter.h"
#include "particle3d/pu/PUSphereSurfaceEmitter.h"

namespace engine::test {
namespace {

TEST(ShapeEmitters, a_stepping_circle_adds_the_step_before_use_and_wraps_once_past_a_full_turn) {
    PUCircleEmitter* circle = PUCircleEmitter::create();
    circle->setRandom(false);
    circle->setStep(0.5f);
    circle->setRadius(2.0f);
    // Scales of 1 in x and z keep the radius at 2, so the odd y scale could show only in y.
    circle->notifyRescaled(Vec3(1.0f, 5.0f, 1.0f));
    PUParticle3D particle;
    circle->initParticlePosition(&particle);
    EXPECT_FLOAT_EQ(circle->getCircleAngle(), 0.5f);
    EXPECT_NEAR(particle.position.x, 2.0f * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(particle.position.z, 2.0f * std::sin(0.5f), 1e-5f);
    EXPECT_EQ(particle.position.y, 0.0f);  // the y scale has no effect
    // One call came before the loop and twelve follow, so thirteen steps of 0.5 give 6.5. That is
    // past a full turn of 2π, which is taken off, leaving about 0.217.
    for (int i = 1; i < 13; ++i) {
        circle->initParticlePosition(&particle);
    }
    EXPECT_NEAR(circle->getCircleAngle(), 6.5f - 6.2831853f, 1e-4f);
    circle->notifyStart();
    EXPECT_EQ(circle->getCircleAngle(), 0.0f);

    // Opposite directions have a zero cross product and so give no axis to turn about; the third
    // argument supplies it. The sign is dropped because a quaternion and its negative are the same
    // rotation.
    const Quaternion flip = PUCircleEmitter::rotationBetween(Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(1, 0, 0));
    EXPECT_NEAR(std::fabs(flip.x), 1.0f, 1e-5f);  // a half turn about x
}

TEST(ShapeEmitters, a_line_walks_from_the_emitter_to_its_end_in_increments_once_per_run) {
    std::srand(11);
    PULineEmitter* line = PULineEmitter::create();
    line->setEnd(Vec3(100.0f, 0.0f, 0.0f));
    line->setMinIncrement(5.0f);
    line->setMaxIncrement(15.0f);
    // 1000 per second over 0.001 s is one particle, so each pass of the loop below places one.
    line->setEmissionRate(new PUDynamicAttributeFixed(1000.0f));
    line->notifyStart();
    line->notifyRescaled(Vec3(1, 1, 1));
    std::vector<float> xs;
    // The empty check lets the first pass run even if the first request grants nothing. Steps are
    // at least 5 * sqrt(3), about 8.66, so x reaches 100 within 12 of them; the limit of 100
    // entries only stops a line that does not end.
    while (line->calculateRequestedParticles(0.001f) > 0 || xs.empty()) {
        PUParticle3D particle;
        line->initParticlePosition(&particle);
        xs.push_back(particle.position.x);
        ASSERT_LT(xs.size(), 100u);
    }
    EXPECT_EQ(xs.front(), 0.0f);
    const float k = std::sqrt(3.0f);  // increments scale with the length of the scale (1, 1, 1)
    for (std::size_t i = 1; i < xs.size(); ++i) {
        EXPECT_GE(xs[i] - xs[i - 1], 5.0f * k - 1e-3f);
        EXPECT_LE(xs[i] - xs[i - 1], 15.0f * k + 1e-3f);
    }
    EXPECT_GE(xs.back(), 100.0f);
    // At this rate 0.1 s would be worth 100 particles, so zero shows that the line is spent.
    EXPECT_EQ(line->calculateRequestedParticles(0.1f), 0);
}

TEST(ShapeEmitters, sphere_surface_and_positions_place_particles_where_they_say) {
    PUSphereSurfaceEmitter* sphere = PUSphereSurfaceEmitter::create();
    sphere->setRadius(3.0f);
    PUParticle3D particle;
    for (int i = 0; i < 20; ++i) {
        sphere->initParticlePosition(&particle);
        EXPECT_NEAR(particle.position.length(), 3.0f, 1e-4f);
    }

    PUPositionEmitter* positions = PUPositionEmitter::create();
    positions->setRandomized(false);
    positions->setEmissionRate(new PUDynamicAttributeFixed(100.0f));
    EXPECT_EQ(positions->calculateRequestedParticles(1.0f), 0);  // no points: nothing
    positions->addPosition(Vec3(1, 0, 0));
    positions->addPosition(Vec3(2, 0, 0));
    positions->addPosition(Vec3(3, 0, 0));
    positions->notifyStart();
    // The rate asks for 100, but three points grant three, and the request after them gets none.
    EXPECT_EQ(positions->calculateRequestedParticles(1.0f), 3);
    for (float x : {1.0f, 2.0f, 3.0f}) {
        positions->initParticlePosition(&particle);
        EXPECT_EQ(particle.position.x, x);
    }
    EXPECT_EQ(positions->calculateRequestedParticles(1.0f), 0);
}

TEST(SlaveEmitter, every_master_particle_gets_exactly_one_slave_that_follows_it) {
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    system->retain();
    PUParticleSystem3D* master = PUParticleSystem3D::create();
    master->setName("master");
    PUPointEmitter* source = PUPointEmitter::create();
    source->setEmissionRate(new PUDynamicAttributeFixed(20.0f));
    source->setAngle(new PUDynamicAttributeFixed(0.0f));
    master->addEmitter(source);
    PUParticleSystem3D* follower = PUParticleSystem3D::create();
    PUSlaveEmitter* slave = PUSlaveEmitter::create();
    slave->setMasterTechniqueName("master");
    slave->setEmissionRate(new PUDynamicAttributeFixed(500.0f));  // never used
    slave->setVelocity(new PUDynamicAttributeFixed(1.0f));
    follower->addEmitter(slave);
    follower->addBehaviourTemplate(PUBehaviourManager::getInstance()->createBehaviour("Slave"));
    system->addChild(follower);
    system->addChild(master);
    system->startParticleSystem();
    // Ten steps of 0.1 s make one second, so the master's rate of 20 gives 20 particles. The
    // slave's own 500 would show at once in the follower's count.
    for (int i = 0; i < 10; ++i) {
        system->update(0.1f);
        follower->update(0.1f);
        master->update(0.1f);
    }
    EXPECT_EQ(master->getAliveParticleCount(), 20);
    EXPECT_EQ(follower->getAliveParticleCount(), 20);
    for (Particle3D* particle : follower->getParticlePool().activeParticles()) {
        auto* slaveParticle = static_cast<PUParticle3D*>(particle);
        ASSERT_EQ(slaveParticle->behaviours.size(), 1u);
        auto* behaviour = static_cast<PUSlaveBehaviour*>(slaveParticle->behaviours[0]);
        ASSERT_NE(behaviour->getMasterParticle(), nullptr);
    }
    system->release();  // the slave's link to the master ends with them
}

/// Techniques "a" and "b" under `system`, each with a slave emitter: "a" shadows `masterOfA`
/// ("a" itself or "b"), "b" shadows "a". Each is given a quota of 50.
std::pair<PUParticleSystem3D*, PUParticleSystem3D*> slaveRing(PUParticleSystem3D* system, const char* masterOfA) {
    const auto technique = [system](const char* name, const char* master) {
        PUParticleSystem3D* node = PUParticleSystem3D::create();
        node->setName(name);
        // The quota puts a ceiling on a slave that would go on answering its own particles, so a
        // runaway ends in a wrong count and not in an endless loop.
        node->setParticleQuota(50);
        PUSlaveEmitter* slave = PUSlaveEmitter::create();
        slave->setMasterTechniqueName(master);
        node->addEmitter(slave);
        system->addChild(node);
        return node;
    };
    // A braced list is evaluated left to right, so "a" is built before "b" even when "b" is its
    // master. The master is therefore given by name and not as a pointer.
    return {technique("a", masterOfA), technique("b", "a")};
}

TEST(SlaveEmitter, techniques_that_are_their_own_or_each_others_masters_are_freed_with_their_system) {
    for (const char* masterOfA : {"a", "b"}) {
        PUParticleSystem3D* system = PUParticleSystem3D::create();
        system->retain();
        auto [a, b] = slaveRing(system, masterOfA);
        // These holds keep both nodes alive past the system's release, so that their counts can
        // still be read.
        a->retain();
        b->retain();
        // Drops the references that create left to the pool, so they do not raise the counts read
        // at the end.
        PoolManager::getInstance()->getCurrentPool()->clear();
        system->startParticleSystem();
        a->update(0.1f);  // both prepare: the slaves take hold of their masters
        b->update(0.1f);
        PoolManager::getInstance()->getCurrentPool()->clear();  // the frame's end
        // The system lets go of its children here. A slave still holding its master would leave a
        // count above 1, and in a ring neither node would be freed.
        system->release();
        EXPECT_EQ(a->getReferenceCount(), 1u) << masterOfA;  // only the test's hold is left
        EXPECT_EQ(b->getReferenceCount(), 1u) << masterOfA;
        a->release();
        b->release();
    }
}

TEST(SlaveEmitter, a_slave_of_its_own_technique_or_of_its_own_slave_answers_each_particle_once) {
    struct Case {
        const char* masterOfA;
        int aliveInA;
        int aliveInB;
    };
    // "a" also emits by rate. Shadowing itself, it doubles each particle (b, shadowing "a",
    // is left without its slave); in a ring, b answers, "a" answers b's answer, and no more.
    for (const Case& c : {Case{"a", 2, 0}, Case{"b", 2, 1}}) {
        PUParticleSystem3D* system = PUParticleSystem3D::create();
        system->retain();
        auto [a, b] = slaveRing(system, c.masterOfA);
        if (std::string(c.masterOfA) == "a") {
            b->removeAllEmitters();
        }
        PUPointEmitter* source = PUPointEmitter::create();
        source->setEmissionRate(new PUDynamicAttributeFixed(10.0f));
        a->addEmitter(source);
        system->startParticleSystem();
        // 10 per second over two frames of 0.05 s is one particle. In the ring "a" is updated
        // before "b" yet ends with two, so its answer to b's particle does not wait for a's next
        // update.
        for (int i = 0; i < 2; ++i) {  // both prepare in the first frame; "a" emits one in the second
            a->update(0.05f);
            b->update(0.05f);
        }
        EXPECT_EQ(a->getAliveParticleCount(), c.aliveInA) << c.masterOfA;
        EXPECT_EQ(b->getAliveParticleCount(), c.aliveInB) << c.masterOfA;
        system->release();
    }
}

TEST(EmitterManager, every_shape_type_name_makes_its_emitter) {
    for (const char* name : {"Point", "Box", "Circle", "Line", "SphereSurface", "Position", "Slave"}) {
        PUEmitter* emitter = PUEmitterManager::getInstance()->createEmitter(name);
        ASSERT_NE(emitter, nullptr) << name;
        EXPECT_EQ(emitter->getEmitterType(), name);
        // Comparing the type name catches an emitter that inherits its parent's clone.
        PUEmitter* copy = emitter->clone();
        ASSERT_NE(copy, nullptr) << name;
        EXPECT_EQ(copy->getEmitterType(), name);
    }
}

}  // namespace
}  // namespace engine::test
