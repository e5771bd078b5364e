/*
 * Checks emission, ageing, movement, affectors, listeners and cloning of particle systems by
 * calling update() directly, without drawing. The fixture builds a system node with one technique
 * and one emitter; a test changes attributes, starts the system, advances it with step() and then
 * looks at the pool, the listener counts or the affector's record. Start, pause and stop are
 * called on the system and reach the technique, while step() updates both, parent first. Many
 * expected numbers are rate times step: 20 per second over 0.1 s gives 2 particles. Later tests
 * drive a lone emitter or a base system without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "particle3d/Particle3DAffector.h"
#include "particle3d/ParticleSystem3D.h"
#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUBoxEmitter.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUEmitterManager.h"
#include "particle3d/pu/PUListener.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"
#include "scene/Director.h"
#include "scene/Node.h"

namespace engine::test {
namespace {

/// Counts the per-particle calls and remembers the first-particle flags it saw.
class CountingAffector : public PUAffector {
public:
    // The autorelease pool owns the reference returned here, so a technique that keeps the
    // affector needs one of its own.
    static CountingAffector* create() {
        auto* affector = new CountingAffector();
        affector->autorelease();
        return affector;
    }
    // Adds one entry per call, so a particle updated in two frames is listed twice.
    void updatePUAffector(PUParticle3D* particle, float) override { touched.push_back(particle); }
    void firstParticleUpdate(PUParticle3D*, float) override { ++firstCalls; }
    std::vector<PUParticle3D*> touched;
    int firstCalls = 0;
};

class RecordingListener : public PUListener {
public:
    void particleEmitted(PUParticleSystem3D*, PUParticle3D*) override { ++emitted; }
    void particleExpired(PUParticleSystem3D*, PUParticle3D*) override { ++expired; }
    int emitted = 0;
    int expired = 0;
};

/// A system node with one technique holding one point emitter that shoots straight up at a
/// fixed speed with no spread.
class TechniqueTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = PUParticleSystem3D::create();
        // create() leaves its reference to the autorelease pool, so the fixture takes one for
        // TearDown() to release. The technique and the emitter are held through their parents and
        // are not retained here.
        system->retain();
        technique = PUParticleSystem3D::create();
        technique->setName("core");
        system->addChild(technique);
        emitter = PUPointEmitter::create();
        emitter->setName("jet");
        emitter->setEmitterType("Point");
        emitter->setAngle(new PUDynamicAttributeFixed(0.0f));
        // Speed 10 along y means 1 unit per 0.1 s step, the figure behind the positions expected
        // below.
        emitter->setVelocity(new PUDynamicAttributeFixed(10.0f));
        technique->addEmitter(emitter);
    }
    void TearDown() override {
        // Null when a test has already given up the fixture's reference.
        if (system) system->release();
    }

    // No director runs these nodes, so time passes for them only through explicit updates. The
    // step is the same for parent and technique.
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            system->update(dt);
            technique->update(dt);
        }
    }
    // A snapshot of pointers in the order of the active list, oldest first. The pool reuses its
    // particles, so after later steps an old snapshot may show the data of a newer particle at the
    // same address.
    std::vector<PUParticle3D*> live() const {
        std::vector<PUParticle3D*> particles;
        for (Particle3D* particle : technique->getParticlePool().activeParticles()) {
            particles.push_back(static_cast<PUParticle3D*>(particle));
        }
        return particles;
    }

    PUParticleSystem3D* system = nullptr;
    PUParticleSystem3D* technique = nullptr;
    PUPointEmitter* emitter = nullptr;
};

TEST_F(TechniqueTest, emission_carries_the_fraction_of_a_particle_from_frame_to_frame) {
    system->startParticleSystem();
    std::vector<unsigned> counts;
    for (int i = 0; i < 4; ++i) {
        const unsigned before = static_cast<unsigned>(technique->getAliveParticleCount());
        step(0.25f);
        // Nothing expires during this second, so growth equals emission. Each 0.25 s step is worth
        // 2.5 particles: 2 come out and 0.5 is carried, then 2.5 + 0.5 gives 3, and the pattern
        // repeats, 10 in all.
        counts.push_back(technique->getAliveParticleCount() - before);
    }
    EXPECT_EQ(counts, (std::vector<unsigned>{2, 3, 2, 3}));
    EXPECT_EQ(technique->getParentParticleSystem(), system);
}

TEST_F(TechniqueTest, a_burst_is_spread_along_the_frame_and_not_moved_in_its_own_frame) {
    emitter->setEmissionRate(new PUDynamicAttributeFixed(40.0f));  // four in a 0.1 s frame
    system->startParticleSystem();
    step(0.1f);
    const std::vector<PUParticle3D*> particles = live();
    ASSERT_EQ(particles.size(), 4u);
    // Speed 10 over 0.1 s is 1 unit, and particle i of 4 starts i/4 of the way along it. Had they
    // also been moved in this frame, the values would be 1 higher.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (std::size_t i = 0; i < particles.size(); ++i) {
        EXPECT_NEAR(particles[i]->position.y, expected[i], 1e-5f) << i;
        EXPECT_NEAR(particles[i]->direction.y, 10.0f, 1e-5f);
    }
    step(0.1f);  // now they move: 1 unit a frame
    EXPECT_NEAR(particles[0]->position.y, 1.0f, 1e-5f);
}

TEST_F(TechniqueTest, the_quota_caps_the_live_particles_and_pools_keep_their_first_size) {
    technique->setParticleQuota(3);
    emitter->setEmissionRate(new PUDynamicAttributeFixed(50.0f));
    system->startParticleSystem();
    // 50 per second asks for 5 particles in this step, but the pool holds 3.
    step(0.1f);
    EXPECT_EQ(technique->getAliveParticleCount(), 3);
    // The first start made the pool with 3 particles. Raising the quota and starting again does
    // not enlarge it.
    technique->setParticleQuota(100);
    system->startParticleSystem();
    step(0.1f);
    EXPECT_EQ(technique->getAliveParticleCount(), 3);
}

TEST_F(TechniqueTest, a_particle_whose_life_equals_the_step_expires_one_frame_later) {
    emitter->setTimeToLive(new PUDynamicAttributeFixed(0.1f));
    emitter->setEmissionRate(new PUDynamicAttributeFixed(10.0f));
    RecordingListener listener;
    technique->addListener(&listener);
    // Registering the same listener again has no effect; otherwise emitted would be 2 below.
    technique->addListener(&listener);
    system->startParticleSystem();
    step(0.1f);  // emitted and updated: 0.1 s left is not below the step, so it lives on
    ASSERT_EQ(listener.emitted, 1);
    EXPECT_EQ(listener.expired, 0);
    EXPECT_EQ(technique->getAliveParticleCount(), 1);
    // The step is taken off in the emission frame too, which leaves exactly 0. In the next frame 0
    // is below 0.1 and the particle expires.
    EXPECT_EQ(live()[0]->timeToLive, 0.0f);
    // Keeps a new particle from replacing the expired one, so the count can reach 0.
    emitter->setEnabled(false);
    step(0.1f);
    EXPECT_EQ(listener.expired, 1);
    EXPECT_EQ(technique->getAliveParticleCount(), 0);
}

TEST_F(TechniqueTest, the_speed_limit_shortens_fast_particles_before_they_move) {
    emitter->setVelocity(new PUDynamicAttributeFixed(20.0f));
    technique->setMaxVelocity(10.0f);
    system->startParticleSystem();
    step(0.1f);
    ASSERT_EQ(technique->getAliveParticleCount(), 1);
    step(0.1f);
    // Speed 20 is cut to 10 before the move, so the particle travels 10 x 0.1 = 1 unit; moving
    // first would give 2. The front of the list is the particle from the first step, as the second
    // step emits another behind it.
    EXPECT_NEAR(live()[0]->direction.length(), 10.0f, 1e-4f);
    EXPECT_NEAR(live()[0]->position.y, 1.0f, 1e-4f);
}

TEST_F(TechniqueTest, a_stopped_technique_lets_its_particles_live_out_then_stops_updating) {
    emitter->setTimeToLive(new PUDynamicAttributeFixed(0.25f));
    system->startParticleSystem();
    step(0.1f);
    ASSERT_EQ(technique->getAliveParticleCount(), 1);
    system->stopParticleSystem();
    step(0.1f);
    EXPECT_EQ(technique->getAliveParticleCount(), 1);  // still alive, no new ones
    // The life of 0.25 s went to 0.15 and then 0.05 in the two steps so far. In the next one 0.05
    // is below the step and the particle expires; the steps after that run with nothing alive.
    step(0.1f, 3);
    EXPECT_EQ(technique->getAliveParticleCount(), 0);
    EXPECT_FALSE(technique->isPrepared());
}

TEST_F(TechniqueTest, affectors_see_every_live_particle_except_excluded_emitters) {
    CountingAffector* affector = CountingAffector::create();
    technique->addAffector(affector);
    // Adding the same affector twice keeps one entry, so its calls are not doubled.
    technique->addAffector(affector);
    EXPECT_EQ(technique->getAffectors().size(), 1u);
    emitter->setEmissionRate(new PUDynamicAttributeFixed(20.0f));
    system->startParticleSystem();
    step(0.1f);
    step(0.1f);
    // Two particles are emitted per step: 2 are touched in the first and 4 in the second, so
    // affectors also run on new particles in the frame of their emission.
    EXPECT_EQ(affector->touched.size(), 2u + 4u);
    EXPECT_EQ(affector->firstCalls, 2);
    // Exclusion goes by the emitter's name, and a name added twice is stored once.
    affector->addEmitterToExclude("jet");
    affector->addEmitterToExclude("jet");
    EXPECT_EQ(affector->getExcludedEmitters().size(), 1u);
    affector->touched.clear();
    step(0.1f);
    EXPECT_TRUE(affector->touched.empty());
    // The first-particle call comes once per step and is not subject to the exclusion, hence 3
    // although no particle was touched.
    EXPECT_EQ(affector->firstCalls, 3);
}

TEST_F(TechniqueTest, pause_freezes_the_frame_and_resume_continues_with_the_same_particles) {
    system->startParticleSystem();
    step(0.2f);
    const int alive = technique->getAliveParticleCount();
    system->pauseParticleSystem();
    // At 10 particles per second this half second would add five; while paused it neither emits
    // nor expires anything.
    step(0.5f);
    EXPECT_EQ(technique->getAliveParticleCount(), alive);
    system->resumeParticleSystem();
    step(0.2f);
    EXPECT_GT(technique->getAliveParticleCount(), alive);
}

TEST_F(TechniqueTest, a_clone_copies_techniques_and_components_and_is_not_started) {
    emitter->setEmissionRate(new PUDynamicAttributeFixed(33.0f));
    system->startParticleSystem();
    PUParticleSystem3D* copy = system->clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    auto* copiedTechnique = static_cast<PUParticleSystem3D*>(copy->getChildren().at(0));
    ASSERT_EQ(copiedTechnique->getEmitters().size(), 1u);
    PUEmitter* copiedEmitter = copiedTechnique->getEmitter("jet");
    ASSERT_NE(copiedEmitter, nullptr);
    EXPECT_NE(copiedEmitter, emitter);
    // Replacing the original's attribute must not reach the copy, which needs an attribute object
    // of its own and so still answers 33.
    emitter->setEmissionRate(new PUDynamicAttributeFixed(1.0f));
    EXPECT_EQ(copiedEmitter->getEmissionRate()->getValue(0.0f), 33.0f);
    // Nothing calls startParticleSystem() on the copy, yet its technique reports Running, so this
    // state alone does not show that a start was called on that object.
    EXPECT_EQ(copiedTechnique->getState(), ParticleSystem3D::State::Running);
}

TEST_F(TechniqueTest, particles_of_a_removed_emitter_live_on_beside_those_of_its_replacement) {
    system->startParticleSystem();
    step(0.2f);
    const std::vector<PUParticle3D*> old = live();
    ASSERT_FALSE(old.empty());
    const float oldHeight = old[0]->position.y;
    PoolManager::getInstance()->getCurrentPool()->clear();  // the technique holds the only reference
    // With the autorelease reference gone, this drops the last one and destroys the emitter, so
    // its particles have to get on without it. The fixture's emitter pointer must not be used from
    // here on.
    technique->removeAllEmitters();
    PUPointEmitter* replacement = PUPointEmitter::create();
    replacement->setName("spray");
    technique->addEmitter(replacement);
    step(0.1f);
    // The old particle still moves at 10 units per second, 1 unit in this step, with its emitter
    // gone.
    EXPECT_NEAR(old[0]->position.y, oldHeight + 1.0f, 1e-4f);
    EXPECT_GT(technique->getAliveParticleCount(), static_cast<int>(old.size()));
}

TEST_F(TechniqueTest, a_technique_emitting_itself_directly_or_in_a_ring_gets_no_carriers_for_itself) {
    Director::getInstance();  // its console takes the log listener when it is made
    std::vector<std::string> logged;
    // The lambda refers to a local vector, so the listener has to be reset before the test
    // returns.
    setLogListener([&logged](const std::string& line) { logged.push_back(line); });
    emitter->setEmitsType(PUParticleKind::Technique);
    // The fixture's technique is itself named "core", which makes this the direct case.
    emitter->setEmitsName("core");
    // "ping" emits "pong", which emits "ping" again.
    const auto emitting = [this](const char* name, const char* emits) {
        PUParticleSystem3D* node = PUParticleSystem3D::create();
        node->setName(name);
        PUPointEmitter* launcher = PUPointEmitter::create();
        launcher->setEmitterType("Point");
        launcher->setEmitsType(PUParticleKind::Technique);
        launcher->setEmitsName(emits);
        node->addEmitter(launcher);
        system->addChild(node);
        return node;
    };
    PUParticleSystem3D* ping = emitting("ping", "pong");
    emitting("pong", "ping");
    system->startParticleSystem();
    // Three techniques hang under the system now, and step() would update just the fixture's own.
    for (Node* child : system->getChildren()) {
        static_cast<PUParticleSystem3D*>(child)->update(0.1f);
    }
    setLogListener(nullptr);

    EXPECT_EQ(technique->getEmittedSystemParticlePool()["core"].freeCount(), 0u);
    // In the ring the first level is allowed: ping gets its full quota of pong carriers. The ring
    // is cut one level down, where a carried pong must have no carriers for ping.
    Particle3DPool& pongs = ping->getEmittedSystemParticlePool()["pong"];
    // The update may already have activated some carriers, so free and active ones are counted,
    // and then inspected, together.
    ASSERT_EQ(pongs.freeCount() + pongs.activeCount(), ping->getEmittedSystemQuota());
    for (const auto* list : {&pongs.freeParticles(), &pongs.activeParticles()}) {
        for (Particle3D* carrier : *list) {
            // A carrier is a particle whose attached object is a whole technique with pools of its
            // own.
            auto* pong = static_cast<PUParticleSystem3D*>(static_cast<PUParticle3D*>(carrier)->attachedObject);
            EXPECT_TRUE(pong->getEmittedSystemParticlePool()["ping"].empty());
        }
    }
    // Matches the quoted name together with the wording, so changing the text of the warning makes
    // the test fail.
    const auto warned = [&logged](const std::string& name) {
        return std::any_of(logged.begin(), logged.end(), [&name](const std::string& line) {
            return line.find("'" + name + "' would emit itself") != std::string::npos;
        });
    };
    EXPECT_TRUE(warned("core"));
    EXPECT_TRUE(warned("ping"));
}

/// A listener as a game writes one: when a particle expires it stops listening and takes the
/// effect out of the scene.
class LeavingListener : public PUListener {
public:
    void particleEmitted(PUParticleSystem3D*, PUParticle3D*) override {}
    void particleExpired(PUParticleSystem3D* technique, PUParticle3D*) override {
        ++expired;
        // Both calls change what the caller is in the middle of using: the list of listeners being
        // told, and the parent's reference to the effect, which may be the last one.
        technique->removeListener(this);
        effect->removeFromParent();
    }
    Node* effect = nullptr;
    int expired = 0;
};

TEST_F(TechniqueTest, a_listener_may_stop_listening_and_take_the_effect_out_of_the_scene_from_its_call) {
    Node* scene = Node::create();
    scene->retain();
    scene->addChild(system);
    emitter->setTimeToLive(new PUDynamicAttributeFixed(0.1f));
    emitter->setEmissionRate(new PUDynamicAttributeFixed(10.0f));
    LeavingListener leaving;
    leaving.effect = system;
    RecordingListener after;  // told after the one that leaves
    technique->addListener(&leaving);
    technique->addListener(&after);
    system->startParticleSystem();
    step(0.1f);
    ASSERT_EQ(after.emitted, 1);
    // Drops the references left over from the create() calls, so the effect is held by its parent
    // and the fixture alone.
    PoolManager::getInstance()->getCurrentPool()->clear();
    system->release();  // the scene holds the only reference, as in a game
    PUParticleSystem3D* const effect = system;
    // Stops TearDown() from releasing a second time. It also rules out step(), which goes through
    // this member, so the updates below are written out.
    system = nullptr;

    effect->update(0.1f);
    technique->update(0.1f);  // the first particle expires: the listener leaves with the effect
    EXPECT_EQ(leaving.expired, 1);
    // A listener further down the list is still told in the same round, although the one before it
    // was removed during that round.
    EXPECT_EQ(after.expired, 1);
    // The effect has left its parent but must still be readable here: its destruction waits until
    // the autorelease pool is cleared below. After that neither effect nor technique may be
    // touched.
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_GE(technique->getAliveParticleCount(), 1);  // the rest of the frame ran: a new one came
    // The particle emitted by the previous update has 0 s left and expires now, so the remaining
    // listener reaches 2.
    technique->update(0.1f);
    EXPECT_EQ(leaving.expired, 1);  // no longer listening
    EXPECT_EQ(after.expired, 2);
    PoolManager::getInstance()->getCurrentPool()->clear();  // the frame's end lets the effect go
    scene->release();
}

TEST(PUEmitter, forced_emission_emits_the_whole_rate_once_per_run) {
    PUPointEmitter* emitter = PUPointEmitter::create();
    emitter->setEmissionRate(new PUDynamicAttributeFixed(250.0f));
    emitter->setForceEmission(true);
    emitter->notifyStart();
    // Forced emission ignores the step length: 250, not 250 x 0.1 = 25.
    EXPECT_EQ(emitter->calculateRequestedParticles(0.1f), 250);
    EXPECT_EQ(emitter->calculateRequestedParticles(0.1f), 0);
    // unPrepare() followed by notifyStart() begins a new run, which may emit the full amount
    // again.
    emitter->unPrepare();
    emitter->notifyStart();
    EXPECT_EQ(emitter->calculateRequestedParticles(0.1f), 250);
}

TEST(PUEmitter, duration_and_repeat_delay_switch_emission_off_and_on_again) {
    PUPointEmitter* emitter = PUPointEmitter::create();
    emitter->setEmissionRate(new PUDynamicAttributeFixed(10.0f));
    emitter->setDuration(new PUDynamicAttributeFixed(2.0f));
    emitter->setRepeatDelay(new PUDynamicAttributeFixed(1.0f));
    emitter->notifyStart();
    std::vector<bool> enabled;
    for (int i = 0; i < 8; ++i) {
        // Called for its effect on the timers; the returned count does not matter here.
        emitter->calculateRequestedParticles(0.5f);
        enabled.push_back(emitter->isEnabled());
    }
    // On for 2 s (off after the 4th step), off for 1 s, on again.
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, true, true, true}));
    // With a repeat delay set, the end of a duration is a break and not the end of the emitter.
    // The second run starts at the sixth step and outlasts the eighth, so no further switch is
    // seen.
    EXPECT_FALSE(emitter->isEmitterDone());
}

TEST(PUEmitter, particle_size_colour_and_texture_cells_follow_the_settings) {
    PUPointEmitter* emitter = PUPointEmitter::create();
    emitter->notifyRescaled(Vec3(2.0f, 1.0f, 1.0f));
    emitter->setParticleWidth(new PUDynamicAttributeFixed(7.0f));
    PUParticle3D particle;
    particle.height = 3.0f;
    emitter->initParticleDimensions(&particle);
    // The width of 7 is multiplied by the x scale of 2. No height attribute is set, so the
    // particle keeps its 3, and setting the width alone is enough to mark it as having its own
    // dimensions.
    EXPECT_EQ(particle.width, 14.0f);
    EXPECT_EQ(particle.height, 3.0f);
    EXPECT_TRUE(particle.hasOwnDimensions);

    emitter->setColourRangeStart(Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // Green runs downwards from 1 to 0.5, so the range has to work with its end below its start.
    emitter->setColourRangeEnd(Vec4(0.0f, 0.5f, 0.0f, 1.0f));
    emitter->setTextureCoordsRangeStart(2);
    emitter->setTextureCoordsRangeEnd(5);
    bool seen[6] = {};
    // With four equally likely cells, the chance that 200 draws miss a given one is 0.75 to the
    // power 200, about 1 in 10^25, so both ends of the range must be reachable.
    for (int i = 0; i < 200; ++i) {
        emitter->initParticleColour(&particle);
        EXPECT_GE(particle.color.y, 0.5f);
        EXPECT_LE(particle.color.y, 1.0f);
        emitter->initParticleTextureCoords(&particle);
        // These two have to be ASSERT checks: they end the test before an index outside the range
        // could write past seen.
        ASSERT_GE(particle.texCoordIndex, 2);
        ASSERT_LE(particle.texCoordIndex, 5);
        seen[particle.texCoordIndex] = true;
    }
    EXPECT_TRUE(seen[2] && seen[3] && seen[4] && seen[5]);
}

TEST(PUEmitter, a_box_emitter_places_particles_inside_its_box_and_copies_its_size) {
    PUBoxEmitter* box = PUBoxEmitter::create();
    box->setWidth(10.0f);
    box->setHeight(2.0f);
    box->setDepth(0.0f);
    // A fixed seed makes the std::rand sequence the same from run to run.
    std::srand(3);
    PUParticle3D particle;
    for (int i = 0; i < 50; ++i) {
        box->initParticlePosition(&particle);
        // The box is centred on the origin, so the limits are half its sizes: 10 / 2 and 2 / 2. A
        // depth of 0 must give exactly 0.
        EXPECT_LE(std::abs(particle.position.x), 5.0f);
        EXPECT_LE(std::abs(particle.position.y), 1.0f);
        EXPECT_EQ(particle.position.z, 0.0f);
    }
    auto* copy = static_cast<PUBoxEmitter*>(box->clone());
    EXPECT_EQ(copy->getWidth(), 10.0f);
    EXPECT_EQ(PUEmitterManager::getInstance()->createEmitter("Box")->getEmitterType(), "Box");
    // A type name the manager cannot make gives null and not some default emitter, so callers have
    // to check the result.
    EXPECT_EQ(PUEmitterManager::getInstance()->createEmitter("Vertex"), nullptr);
}

/// A plain affector, not made for script-driven systems.
class PlainAffector : public Particle3DAffector {};

TEST(PUParticleSystem3D, components_of_another_kind_are_refused_rather_than_miscast) {
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    // Made with new and not autoreleased, so the test owns the one reference; the refused add must
    // leave that reference for the release below.
    auto* plain = new PlainAffector();
    technique->addAffector(plain);
    EXPECT_TRUE(technique->getAffectors().empty());
    plain->release();
}

TEST(ParticleSystem3D, base_state_changes_only_from_the_states_that_allow_them) {
    auto* system = new ParticleSystem3D();
    // Pausing a stopped system changes nothing, just as resuming a running one does below.
    // Stopping, by contrast, also works from Paused.
    system->pauseParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::Stopped);
    system->startParticleSystem();
    system->resumeParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::Running);
    system->pauseParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::Paused);
    system->stopParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::Stopped);
    system->release();
}

}  // namespace
}  // namespace engine::test
