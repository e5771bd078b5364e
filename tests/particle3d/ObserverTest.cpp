/*
 * Tests when observers fire, what their event handlers do to particles, emitters and whole
 * systems, and who keeps whom alive. An observer compares a particle or its own state with a
 * condition and then runs its handlers; many tests call observe() or handle() directly to check
 * one half alone. Others drive preUpdateObserver() or update() so that the gates and the order of
 * calls count too. Objects from create() belong to the autorelease pool, so a test that clears the
 * pool or reads reference counts first retains what it still needs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/pu/PUDoAffectorEventHandler.h"
#include "particle3d/pu/PUDoEnableComponentEventHandler.h"
#include "particle3d/pu/PUDoExpireEventHandler.h"
#include "particle3d/pu/PUDoFreezeEventHandler.h"
#include "particle3d/pu/PUDoPlacementParticleEventHandler.h"
#include "particle3d/pu/PUDoScaleEventHandler.h"
#include "particle3d/pu/PUDoStopSystemEventHandler.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUEventHandlerManager.h"
#include "particle3d/pu/PUObserverManager.h"
#include "particle3d/pu/PUOnClearObserver.h"
#include "particle3d/pu/PUOnCountObserver.h"
#include "particle3d/pu/PUOnPositionObserver.h"
#include "particle3d/pu/PUOnRandomObserver.h"
#include "particle3d/pu/PUOnVelocityObserver.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"

namespace engine::test {
namespace {

/// Records every particle it is run with (null included).
class RecordingHandler : public PUEventHandler {
public:
    static RecordingHandler* create() {
        auto* handler = new RecordingHandler();
        // Hands the creation reference to the pool, so callers must not delete the handler.
        handler->autorelease();
        return handler;
    }
    // The pointer is only stored and never followed. A test can therefore count events and tell
    // null apart, but should not read a recorded particle that may have gone.
    void handle(PUParticleSystem3D*, PUParticle3D* particle, float) override { seen.push_back(particle); }
    std::vector<PUParticle3D*> seen;
};

// One row of the table below: the length of fires also decides how many particles the test emits.
struct CountCase {
    PUComparisonOperator compare;
    std::uint32_t threshold;
    std::vector<bool> fires;  // for the 1st, 2nd, ... emitted particle
};

// Adds nothing of its own; it only ties the table of cases to the test.
class OnCountObserver : public ::testing::TestWithParam<CountCase> {};

TEST_P(OnCountObserver, counts_emitted_particles_against_its_threshold) {
    const CountCase& c = GetParam();
    PUOnCountObserver* observer = PUOnCountObserver::create();
    observer->setCompare(c.compare);
    observer->setThreshold(c.threshold);
    observer->notifyStart();
    std::vector<bool> fires;
    for (std::size_t i = 0; i < c.fires.size(); ++i) {
        // A fresh particle carrying just the emitted flag raises the count by one on each pass.
        PUParticle3D particle;
        particle.eventFlags = PUParticleEventFlag::Emitted;
        fires.push_back(observer->observe(&particle, 0.0f));
    }
    EXPECT_EQ(fires, c.fires);
    PUParticle3D old;  // not emitted this frame: never counted
    EXPECT_FALSE(observer->observe(&old, 0.0f));
}

// The count already includes the particle being observed. With a threshold of 3, less-than fires
// for counts 1 and 2, greater-than from the 4th particle on and equals only for the 3rd. Equals 0
// never fires, because the first comparison is already made with 1.
INSTANTIATE_TEST_SUITE_P(Compare, OnCountObserver,
                         ::testing::Values(CountCase{PUComparisonOperator::LessThan, 3, {true, true, false, false}},
                                           CountCase{PUComparisonOperator::GreaterThan, 3, {false, false, false, true, true}},
                                           CountCase{PUComparisonOperator::Equals, 3, {false, false, true, false}},
                                           CountCase{PUComparisonOperator::Equals, 0, {false, false, false}}));

TEST(PUObserver, the_interval_gate_lets_the_first_frame_through_then_every_interval) {
    PUOnRandomObserver* observer = PUOnRandomObserver::create();
    observer->setThreshold(-1.0f);  // fires whenever observed
    RecordingHandler* handler = RecordingHandler::create();
    observer->addEventHandler(handler);
    observer->setObserveInterval(0.2f);
    observer->notifyStart();
    int fired = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Counts frames in which something was recorded, not the recordings, so several calls
        // within one frame would still add one.
        const std::size_t before = handler->seen.size();
        observer->preUpdateObserver(1.0f / 60.0f);
        fired += handler->seen.size() > before ? 1 : 0;
    }
    // 0.2 seconds are 12 frames at 60 per second.
    EXPECT_EQ(fired, 5);  // frames 0, 12, 24, 36, 48 of one second
}

TEST(PUObserver, observe_until_event_stops_after_the_handlers_ran_until_the_next_start) {
    PUOnRandomObserver* observer = PUOnRandomObserver::create();
    observer->setThreshold(-1.0f);
    RecordingHandler* handler = RecordingHandler::create();
    observer->addEventHandler(handler);
    observer->setObserveUntilEvent(true);
    observer->notifyStart();
    // The condition holds in all three updates, but the first event closes the observer, so one
    // recording is left.
    for (int i = 0; i < 3; ++i) {
        observer->preUpdateObserver(0.1f);
    }
    EXPECT_EQ(handler->seen.size(), 1u);
    // Starting again reopens the observer, and the next update adds a second recording.
    observer->notifyStart();
    observer->preUpdateObserver(0.1f);
    EXPECT_EQ(handler->seen.size(), 2u);
}

TEST(PUObserver, the_enabled_state_given_first_is_restored_at_every_start) {
    PUOnRandomObserver* observer = PUOnRandomObserver::create();
    // The first call fixes the state that a start returns to; the later call changes only the
    // current one.
    observer->setEnabled(false);
    observer->setEnabled(true);
    observer->notifyStart();
    EXPECT_FALSE(observer->isEnabled());
}

TEST(PUObserver, position_and_velocity_conditions_use_scale_and_tolerance) {
    PUOnPositionObserver* position = PUOnPositionObserver::create();
    position->setPositionXThreshold(5.0f);
    position->setComparePositionX(PUComparisonOperator::Equals);
    // The threshold is multiplied by the scale: 5 * 2 = 10, the x the particle is given next.
    position->notifyRescaled(Vec3(2.0f, 2.0f, 2.0f));
    PUParticle3D particle;
    particle.position = Vec3(10.0f, 0.0f, 0.0f);
    EXPECT_TRUE(position->observe(&particle, 0.0f));
    // A difference of 0.001 is already too much for a position to count as equal.
    particle.position.x = 10.001f;
    EXPECT_FALSE(position->observe(&particle, 0.0f));
    // Without a particle there is no position to compare, so the condition is not met.
    EXPECT_FALSE(position->observe(nullptr, 0.0f));

    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    PUOnVelocityObserver* velocity = PUOnVelocityObserver::create();
    velocity->setThreshold(10.0f);
    velocity->setCompare(PUComparisonOperator::Equals);
    technique->addObserver(velocity);
    particle.initialSpeed = 1.0f;
    // Equality is looser for speeds than for positions: differences of 0.09 and 0.1 from the
    // threshold of 10 still match, 0.2 on either side does not.
    for (const auto& [speed, matches] : std::vector<std::pair<float, bool>>{{9.91f, true}, {10.1f, true}, {9.8f, false}, {10.2f, false}}) {
        particle.direction = Vec3(speed, 0.0f, 0.0f);
        EXPECT_EQ(velocity->observe(&particle, 0.0f), matches) << speed;
    }
}

TEST(PUObserver, copies_made_through_the_manager_keep_settings_and_copy_handlers) {
    PUOnCountObserver* source = PUOnCountObserver::create();
    // The type names are set by hand because both objects come straight from create(); the manager
    // works with such names, as in the createObserver call below.
    source->setObserverType("OnCount");
    source->setThreshold(7);
    PUDoScaleEventHandler* handler = PUDoScaleEventHandler::create();
    handler->setEventHandlerType("DoScale");
    handler->setScaleFraction(0.5f);
    source->addEventHandler(handler);
    auto* copy = static_cast<PUOnCountObserver*>(PUObserverManager::getInstance()->createObserver("OnCount"));
    ASSERT_NE(copy, nullptr);
    source->copyAttributesTo(copy);
    EXPECT_EQ(copy->getThreshold(), 7u);
    ASSERT_EQ(copy->getEventHandlers().size(), 1u);
    // The copy must have a handler of its own whose parent is the copy. Sharing one handler would
    // leave its parent pointing at only one of the two observers.
    EXPECT_NE(copy->getEventHandlers()[0], handler);
    EXPECT_EQ(copy->getEventHandlers()[0]->getParentObserver(), copy);
    // An unknown type name gives null, so callers have to check the result.
    EXPECT_EQ(PUEventHandlerManager::getInstance()->createEventHandler("DoNothing"), nullptr);
}

/// A system with technique "a" (emitter "jet", an observer with the handler under test) and a
/// sibling technique "b" (emitter "spare").
class HandlerTest : public ::testing::Test {
protected:
    // The retain keeps the system alive if a test clears the autorelease pool, and TearDown gives
    // it back. The techniques are added before the start so that both are started with the system.
    void SetUp() override {
        system = PUParticleSystem3D::create();
        system->retain();
        a = addTechnique("a", "jet");
        b = addTechnique("b", "spare");
        system->startParticleSystem();
    }
    void TearDown() override { system->release(); }

    PUParticleSystem3D* addTechnique(const std::string& name, const std::string& emitterName) {
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setName(name);
        PUPointEmitter* emitter = PUPointEmitter::create();
        emitter->setName(emitterName);
        emitter->setAngle(new PUDynamicAttributeFixed(0.0f));
        // A rate of zero keeps the emitters silent, so live particles in these tests come from the
        // handlers unless a test sets another rate.
        emitter->setEmissionRate(new PUDynamicAttributeFixed(0.0f));
        technique->addEmitter(emitter);
        system->addChild(technique);
        return technique;
    }

    PUParticleSystem3D* system = nullptr;
    // Plain pointers: the system keeps both techniques alive as its children.
    PUParticleSystem3D* a = nullptr;
    PUParticleSystem3D* b = nullptr;
};

TEST_F(HandlerTest, particle_handlers_expire_freeze_and_scale_and_ignore_a_missing_particle) {
    PUParticle3D particle;
    particle.timeToLive = 10.0f;
    particle.direction = Vec3(2.0f, 0.0f, 0.0f);
    // A missing particle must simply be skipped, since observers can run handlers with null.
    PUDoFreezeEventHandler::create()->handle(a, nullptr, 0.1f);
    PUDoFreezeEventHandler::create()->handle(a, &particle, 0.1f);
    EXPECT_TRUE(particle.frozen);
    PUDoScaleEventHandler* scale = PUDoScaleEventHandler::create();
    scale->handle(a, &particle, 1.0f / 60.0f);
    // The default fraction of 0.2 is applied per second and taken off the remaining time: 10 * 0.2
    // / 60 is about 0.033, leaving about 9.967.
    EXPECT_FLOAT_EQ(particle.timeToLive, 10.0f - 10.0f * 0.2f / 60.0f);
    scale->setScaleType(PUScaleType::Velocity);
    scale->handle(a, &particle, 1.0f);
    // For velocity the same fraction is added: 2 + 2 * 0.2 * 1 second = 2.4.
    EXPECT_FLOAT_EQ(particle.direction.x, 2.4f);
    PUDoExpireEventHandler::create()->handle(a, &particle, 0.1f);
    EXPECT_EQ(particle.timeToLive, 0.0f);
}

TEST_F(HandlerTest, enable_component_finds_a_sibling_emitter_through_the_parent_and_stop_stops_all) {
    PUDoEnableComponentEventHandler* enable = PUDoEnableComponentEventHandler::create();
    enable->setComponentName("spare");
    enable->setComponentEnabled(false);
    // The handler is given "a", but "spare" belongs to "b", so the search has to go up to the
    // parent and down into the sibling.
    enable->handle(a, nullptr, 0.1f);
    EXPECT_FALSE(b->getEmitter("spare")->isEnabled());
    enable->setComponentType(PUComponentType::Technique);
    enable->setComponentName("b");
    enable->handle(a, nullptr, 0.1f);
    EXPECT_FALSE(b->isEnabled());
    enable->setComponentName("nobody");
    enable->handle(a, nullptr, 0.1f);  // nothing to do

    // Run from "a", the stop must reach the parent system and through it the sibling "b".
    PUDoStopSystemEventHandler::create()->handle(a, nullptr, 0.1f);
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::Stopped);
    EXPECT_EQ(b->getState(), ParticleSystem3D::State::Stopped);
    PUParticleSystem3D* orphan = PUParticleSystem3D::create();
    PUDoStopSystemEventHandler::create()->handle(orphan, nullptr, 0.1f);  // no parent: nothing
}

TEST_F(HandlerTest, placement_emits_from_the_named_emitter_at_the_event_particle) {
    b->update(0.1f);  // prepare b so it has its pool
    PUDoPlacementParticleEventHandler* placement = PUDoPlacementParticleEventHandler::create();
    placement->retain();
    placement->setForceEmitterName("spare");
    placement->setNumberOfParticles(2);
    PUParticle3D event;
    event.position = Vec3(4.0f, 5.0f, 6.0f);
    // Green on purpose: the placed particles must come out white, which shows that the event's
    // colour was not taken over.
    event.color = Vec4(0.0f, 1.0f, 0.0f, 1.0f);
    placement->handle(a, &event, 0.1f);
    ASSERT_EQ(b->getAliveParticleCount(), 2);
    for (Particle3D* placed : b->getParticlePool().activeParticles()) {
        EXPECT_EQ(placed->position, Vec3(4.0f, 5.0f, 6.0f));
        EXPECT_EQ(placed->color, Vec4(1.0f, 1.0f, 1.0f, 1.0f));  // colour not inherited by default
    }
    placement->release();  // the technique must not call a destroyed listener afterwards
    // A direct emission on the same technique must still work once the test has let go of the
    // handler: 2 + 1 = 3.
    b->forceEmission(b->getEmitter("spare"), 1);
    EXPECT_EQ(b->getAliveParticleCount(), 3);
}

TEST_F(HandlerTest, placement_follows_the_named_emitter_when_its_technique_replaces_it) {
    b->update(0.1f);
    PUDoPlacementParticleEventHandler* placement = PUDoPlacementParticleEventHandler::create();
    placement->setForceEmitterName("spare");
    placement->setNumberOfParticles(2);
    PUParticle3D event;
    placement->handle(a, &event, 0.1f);
    ASSERT_EQ(b->getAliveParticleCount(), 2);
    // Has to come before the pool is cleared, which drops the creation reference and would
    // otherwise destroy the handler.
    placement->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();  // b holds the only reference to "spare"
    // Destroys "spare", which the handler has just used. A plain pointer remembered from the first
    // call would now dangle, so the next call must notice that the emitter is gone.
    b->removeAllEmitters();
    placement->handle(a, &event, 0.1f);  // no emitter of that name: nothing is placed
    EXPECT_EQ(b->getAliveParticleCount(), 2);
    PUPointEmitter* replacement = PUPointEmitter::create();
    // Named before it is added, because the handler finds its emitter by name.
    replacement->setName("spare");
    b->addEmitter(replacement);
    event.position = Vec3(4.0f, 5.0f, 6.0f);
    placement->handle(a, &event, 0.1f);
    // The same handler picks up the new emitter without being set up again: 2 earlier particles
    // plus 2 new ones.
    EXPECT_EQ(b->getAliveParticleCount(), 4);
    // The event was moved between the two placements, so this position shows that the newest
    // particle came from the last call.
    EXPECT_EQ(b->getParticlePool().activeParticles().back()->position, event.position);
    placement->release();
}

TEST(PlacementHandler, techniques_placing_each_others_particles_are_freed_with_their_system) {
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    system->retain();
    // "a" (emitter "jet") places particles of "spare", "b" (emitter "spare") those of "jet".
    std::vector<std::pair<PUParticleSystem3D*, PUEventHandler*>> techniques;
    for (const auto& [name, emitterName, placed] : {std::array<const char*, 3>{"a", "jet", "spare"},
                                                    std::array<const char*, 3>{"b", "spare", "jet"}}) {
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setName(name);
        PUPointEmitter* emitter = PUPointEmitter::create();
        emitter->setName(emitterName);
        emitter->setEmissionRate(new PUDynamicAttributeFixed(0.0f));
        technique->addEmitter(emitter);
        PUDoPlacementParticleEventHandler* placement = PUDoPlacementParticleEventHandler::create();
        // Each technique names the other's emitter, which makes the two depend on each other in a
        // circle.
        placement->setForceEmitterName(placed);
        PUOnRandomObserver* observer = PUOnRandomObserver::create();
        observer->addEventHandler(placement);
        technique->addObserver(observer);
        system->addChild(technique);
        // The extra reference lets the test read the count after the system has gone.
        technique->retain();
        techniques.emplace_back(technique, placement);
    }
    // Drops the creation references, so that the counts read at the end show only real owners.
    PoolManager::getInstance()->getCurrentPool()->clear();
    system->startParticleSystem();
    for (const auto& [technique, placement] : techniques) {
        technique->update(0.1f);  // prepared: pools made
    }
    PUParticle3D event;
    // Runs after both techniques were prepared, because each handler places into the other
    // technique's pool. Each call places one particle, hence the live count of 1 on both sides.
    for (const auto& [technique, placement] : techniques) {
        placement->handle(technique, &event, 0.1f);  // finds the other's emitter and places there
    }
    ASSERT_EQ(techniques[0].first->getAliveParticleCount(), 1);
    ASSERT_EQ(techniques[1].first->getAliveParticleCount(), 1);
    system->release();
    for (const auto& [technique, placement] : techniques) {
        // If the handlers kept each other's techniques alive, the count would stay above 1 here
        // and the pair would never be freed.
        EXPECT_EQ(technique->getReferenceCount(), 1u) << technique->getName();  // only the test's hold
        technique->release();
    }
}

TEST_F(HandlerTest, an_on_clear_observer_fires_once_when_the_last_particle_is_gone) {
    PUOnClearObserver* observer = PUOnClearObserver::create();
    RecordingHandler* handler = RecordingHandler::create();
    observer->addEventHandler(handler);
    a->addObserver(observer);
    PUEmitter* jet = a->getEmitter("jet");
    jet->setEmissionRate(new PUDynamicAttributeFixed(10.0f));
    jet->setTimeToLive(new PUDynamicAttributeFixed(0.15f));
    // Starts again because the observer and the new rate and lifetime were set after SetUp had
    // already started the system.
    system->startParticleSystem();
    // 10 per second over 0.1 seconds emits one particle. It gives the observer something to see
    // disappear.
    a->update(0.1f);
    // Without this, new particles would keep the technique from becoming empty.
    jet->setEnabled(false);
    // Half a second in total, well past the lifetime of 0.15 seconds. The particle dies early on
    // and the remaining updates show that an empty technique does not fire again.
    for (int i = 0; i < 5; ++i) {
        a->update(0.1f);
    }
    ASSERT_EQ(handler->seen.size(), 1u);
    // The event concerns the technique as a whole, so the handler is run without a particle.
    EXPECT_EQ(handler->seen[0], nullptr);
}

}  // namespace
}  // namespace engine::test
