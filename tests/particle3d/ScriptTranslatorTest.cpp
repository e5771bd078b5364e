/*
 * Checks that translators turn compiled scripts into live particle objects: techniques, renderers,
 * emitters, affectors, observers, behaviours, materials and dynamic attributes. Most cases load a
 * fixture script into a fresh system, look the built objects up by name and compare them with the
 * script's values. Input that is refused must leave a log line with file and line number, so the
 * fixture class records the log. Compiler, translate manager and material cache are shared
 * instances that outlive a single test; scripts given as text therefore need names of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "particle3d/pu/PUAffectorManager.h"
#include "particle3d/pu/PUBaseCollider.h"
#include "particle3d/pu/PUBoxEmitter.h"
#include "particle3d/pu/PUCircleEmitter.h"
#include "particle3d/pu/PUDoScaleEventHandler.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUEmitterManager.h"
#include "particle3d/pu/PUForceFieldAffector.h"
#include "particle3d/pu/PUMeshSurfaceEmitter.h"
#include "particle3d/pu/PUGravityAffector.h"
#include "particle3d/pu/PUJetAffector.h"
#include "particle3d/pu/PULinearForceAffector.h"
#include "particle3d/pu/PUOnCountObserver.h"
#include "particle3d/pu/PUOnTimeObserver.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticle3DQuadRender.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PURibbonTrailRender.h"
#include "particle3d/pu/PUBehaviour.h"
#include "particle3d/pu/PUSineForceAffector.h"
#include "particle3d/pu/PUSphereCollider.h"
#include "particle3d/pu/script/PUMaterialCache.h"
#include "particle3d/pu/script/PUScriptCompiler.h"
#include "particle3d/pu/script/PUScriptTranslator.h"
#include "particle3d/pu/script/PUTranslateManager.h"
#include "scene/Director.h"

namespace engine::test {
namespace {

std::string fixture(const std::string& name) {
    // An unset variable makes the path relative to the working directory, which then has to be the
    // source root.
    const char* root = std::getenv("COPPER_TEST_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/particle3d/fixtures/effects/" + name;
}

/// Loads a fixture script into a fresh system and keeps the lines it logged.
class ScriptTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance();  // its console takes the log listener when it is made
        setLogListener([this](const std::string& line) { logged.push_back(line); });
        system = PUParticleSystem3D::create();
        // The test holds its own reference, so the system stays valid even if the pool is cleared
        // while the test runs. TearDown gives the reference back.
        system->retain();
    }
    void TearDown() override {
        // The listener captures the fixture object, so it is taken off first: releasing the system
        // or clearing the pool may still log.
        setLogListener(nullptr);
        system->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    bool load(const std::string& script) { return system->initWithFilePath(fixture("scripts/" + script)); }
    PUParticleSystem3D* technique(std::size_t index = 0) {
        // The cast and the index are unchecked. Callers first assert that the load succeeded or
        // that enough children exist.
        return static_cast<PUParticleSystem3D*>(system->getChildren().at(index));
    }
    bool loggedAbout(const std::string& text) const {
        for (const auto& line : logged) {
            // Matching on a part of the line lets a test ask for "system.pu:21: ..." without
            // knowing the folder in front of it.
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    PUParticleSystem3D* system = nullptr;
    std::vector<std::string> logged;
};

TEST_F(ScriptTranslatorTest, system_and_technique_settings_come_from_the_script) {
    ASSERT_TRUE(load("system.pu"));
    EXPECT_EQ(system->getName(), "scripted");
    EXPECT_FLOAT_EQ(system->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(system->getScaleZ(), 4.0f);
    // Asserted before the children are indexed below.
    ASSERT_EQ(system->getChildrenCount(), 2u);  // the unnamed top-level system adds nothing
    PUParticleSystem3D* fire = technique(0);
    EXPECT_EQ(fire->getName(), "fire");
    EXPECT_EQ(fire->getParticleQuota(), 7u);
    EXPECT_EQ(fire->getMaterialName(), "glow");
    EXPECT_EQ(fire->getBlendFunc().src, 0x302u);  // the loaded material's alpha blend
    EXPECT_EQ(fire->getPosition3D(), Vec3(1, 2, 3));

    auto* billboard = dynamic_cast<PUParticle3DQuadRender*>(fire->getRender());
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->getType(), PUParticle3DQuadRender::Type::OrientedSelf);  // "Point" is not a keyword
    EXPECT_EQ(billboard->getRenderType(), "Billboard");

    PUParticleSystem3D* unnamed = technique(1);
    EXPECT_EQ(unnamed->getName(), "");
    // A material that isn't loaded is logged, yet its name is kept on the technique.
    EXPECT_EQ(unnamed->getMaterialName(), "missing_material");
    // An unknown renderer type leaves the technique without a renderer; the load as a whole still
    // succeeds.
    EXPECT_EQ(unnamed->getRender(), nullptr);
    EXPECT_TRUE(loggedAbout("system.pu:21: material 'missing_material' is not loaded"));
    EXPECT_TRUE(loggedAbout("system.pu:22: renderer type 'Trail' is unknown"));
    EXPECT_TRUE(loggedAbout("system.pu:15: property 'billboard_type' ignored"));
}

TEST_F(ScriptTranslatorTest, emitters_take_common_and_own_properties) {
    ASSERT_TRUE(load("emitters.pu"));
    PUParticleSystem3D* t = technique();
    // One row stands for one named emitter in the script. The checks return void because fatal
    // assertions need that; a failing one ends just its own row, and the remaining rows still run.
    struct Row {
        const char* name;
        std::function<void(PUEmitter*)> check;
    };
    const Row rows[] = {
        {"box",
         [](PUEmitter* e) {
             auto* box = dynamic_cast<PUBoxEmitter*>(e);
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->getEmitterType(), "Box");
             EXPECT_FLOAT_EQ(box->getWidth(), 3.0f);
             EXPECT_FLOAT_EQ(box->getHeight(), 4.0f);
             EXPECT_FLOAT_EQ(box->getDepth(), 5.0f);
             EXPECT_FLOAT_EQ(box->getEmissionRate()->getValue(0), 50.0f);
             // "emits" carries two values, the kind of thing emitted and its name, and both must
             // arrive.
             EXPECT_EQ(box->getEmitsType(), PUParticleKind::Emitter);
             EXPECT_EQ(box->getEmitsName(), "other");
         }},
        {"circle",
         [](PUEmitter* e) {
             auto* circle = dynamic_cast<PUCircleEmitter*>(e);
             ASSERT_NE(circle, nullptr);
             EXPECT_FLOAT_EQ(circle->getAngle()->getValue(0), 5.0f);  // "angle" is the common deviation
             // The circle's own angle is a separate value: 1.5 here against the common 5 above.
             // Mixing up the two keywords would swap or overwrite them.
             EXPECT_FLOAT_EQ(circle->getCircleAngle(), 1.5f);
         }},
        {"random_rate",
         [](PUEmitter* e) {
             EXPECT_EQ(e->getEmissionRate()->getType(), PUDynamicAttributeType::Random);  // the later one wins
             auto* rate = static_cast<PUDynamicAttributeRandom*>(e->getEmissionRate());
             EXPECT_FLOAT_EQ(rate->getMin(), 5.0f);
             EXPECT_FLOAT_EQ(rate->getMax(), 10.0f);
             EXPECT_EQ(e->getTimeToLive()->getType(), PUDynamicAttributeType::Oscillate);
         }},
        {"emits_one",
         [](PUEmitter* e) {
             EXPECT_EQ(e->getEmitsName(), "");  // "emits" with one value is ignored
             EXPECT_TRUE(e->isKeepLocal());
         }},
    };
    for (const Row& row : rows) {
        // Adds the row's name to failure messages, since the assertion lines are the same for the
        // whole table.
        SCOPED_TRACE(row.name);
        PUEmitter* emitter = t->getEmitter(row.name);
        ASSERT_NE(emitter, nullptr);
        row.check(emitter);
    }
    EXPECT_EQ(t->getEmitter("not_made"), nullptr);
    EXPECT_TRUE(loggedAbout("emitter type 'Vertex' is unknown"));

    PUParticleSystem3D* trails = technique(1);
    EXPECT_NE(dynamic_cast<PURibbonTrailRender*>(trails->getRender()), nullptr);
    EXPECT_TRUE(loggedAbout("property 'max_elements' ignored"));  // the oversized one
    // Of the behaviours in this technique one is built. The unknown type is logged and adds no
    // empty entry to the list.
    ASSERT_EQ(trails->getBehaviourTemplates().size(), 1u);
    EXPECT_EQ(trails->getBehaviourTemplates()[0]->getBehaviourType(), "Slave");
    EXPECT_TRUE(loggedAbout("property 'anything' ignored"));
    EXPECT_TRUE(loggedAbout("behaviour type 'Unknown' is unknown"));
}

TEST_F(ScriptTranslatorTest, each_common_emitter_keyword_reaches_the_emitter_or_the_particles_it_emits) {
    ASSERT_TRUE(load("emitter_keywords.pu"));
    PUParticleSystem3D* t = technique();
    // With w at 0 these are half turns, which lie far apart from each other and from no turn at
    // all, so a mixed-up axis can't pass.
    const Quaternion turnedAboutY(0, 1, 0, 0);  // x y z w
    const Quaternion turnedAboutX(1, 0, 0, 0);
    const Quaternion turnedAboutZ(0, 0, 1, 0);
    auto sameTurn = [](const Quaternion& a, const Quaternion& b) {
        // A quaternion and its negative describe the same turn, hence the absolute value of the
        // dot product. The product is the cosine of half the angle between the turns, so 0.999
        // allows about 5 degrees.
        return std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) > 0.999f;
    };
    struct Row {
        const char* emitter;
        // Called with the emitter and a particle it has just emitted.
        std::function<void(PUEmitter*, const PUParticle3D&)> check;
    };
    // Some keywords can be read back from the emitter, others show up just in what it emits, so a
    // check receives both. The rows name emitters of the fixture script, and a new row needs an
    // emitter of that name there.
    const Row rows[] = {
        {"emission_rate", [](PUEmitter* e, const PUParticle3D&) { EXPECT_FLOAT_EQ(e->getEmissionRate()->getValue(0), 12.0f); }},
        {"time_to_live", [](PUEmitter*, const PUParticle3D& p) { EXPECT_FLOAT_EQ(p.totalTimeToLive, 3.0f); }},
        {"mass", [](PUEmitter*, const PUParticle3D& p) { EXPECT_FLOAT_EQ(p.mass, 4.0f); }},
        {"velocity", [](PUEmitter*, const PUParticle3D& p) { EXPECT_FLOAT_EQ(p.initialSpeed, 6.0f); }},
        {"duration", [](PUEmitter* e, const PUParticle3D&) { EXPECT_FLOAT_EQ(e->getDuration()->getValue(0), 2.0f); }},
        {"repeat_delay", [](PUEmitter* e, const PUParticle3D&) { EXPECT_FLOAT_EQ(e->getRepeatDelay()->getValue(0), 1.5f); }},
        {"angle", [](PUEmitter* e, const PUParticle3D&) { EXPECT_FLOAT_EQ(e->getAngle()->getValue(0), 30.0f); }},
        {"all_particle_dimensions",
         [](PUEmitter*, const PUParticle3D& p) {
             // The flag matters as much as the sizes: it marks the particle as having dimensions
             // of its own. The one value 7 goes to width, height and depth.
             EXPECT_TRUE(p.hasOwnDimensions);
             EXPECT_EQ(Vec3(p.width, p.height, p.depth), Vec3(7, 7, 7));
         }},
        {"particle_width", [](PUEmitter*, const PUParticle3D& p) { EXPECT_FLOAT_EQ(p.width, 2.0f); }},
        {"particle_height", [](PUEmitter*, const PUParticle3D& p) { EXPECT_FLOAT_EQ(p.height, 3.0f); }},
        {"particle_depth", [](PUEmitter*, const PUParticle3D& p) { EXPECT_FLOAT_EQ(p.depth, 4.0f); }},
        {"enabled", [](PUEmitter* e, const PUParticle3D&) { EXPECT_FALSE(e->isEnabled()); }},
        {"position", [](PUEmitter* e, const PUParticle3D&) { EXPECT_EQ(e->getLocalPosition(), Vec3(1, 2, 3)); }},
        {"direction",
         [](PUEmitter* e, const PUParticle3D&) {
             // The direction is kept twice: as written, with length 2, and scaled to length 1 for
             // use.
             EXPECT_EQ(e->getOriginalDirection(), Vec3(0, 0, -2));
             EXPECT_EQ(e->getDirection(), Vec3(0, 0, -1));
         }},
        {"orientation", [&](PUEmitter*, const PUParticle3D& p) { EXPECT_TRUE(sameTurn(p.orientation, turnedAboutY)); }},
        {"orientation_range", [&](PUEmitter*, const PUParticle3D& p) { EXPECT_TRUE(sameTurn(p.orientation, turnedAboutX)); }},
        {"range_orientation", [&](PUEmitter*, const PUParticle3D& p) { EXPECT_TRUE(sameTurn(p.orientation, turnedAboutZ)); }},
        {"texture_coords", [](PUEmitter*, const PUParticle3D& p) { EXPECT_EQ(p.texCoordIndex, 5); }},
        {"texture_coords_range", [](PUEmitter*, const PUParticle3D& p) { EXPECT_EQ(p.texCoordIndex, 3); }},
        {"texture_coords_short", [](PUEmitter*, const PUParticle3D& p) { EXPECT_EQ(p.texCoordIndex, 4); }},
        {"colour", [](PUEmitter*, const PUParticle3D& p) { EXPECT_EQ(p.color, Vec4(0.1f, 0.2f, 0.3f, 0.4f)); }},
        {"colour_range",
         [](PUEmitter* e, const PUParticle3D&) {
             // Red stays full, green ranges over [0, 0.5], blue stays off.
             PUParticle3D particle;
             // The colour is drawn at random, so a single draw could fall inside the range by
             // luck; fifty make a wrong range likely to show. Red, blue and alpha have equal ends
             // and must come out exact.
             for (int i = 0; i < 50; ++i) {
                 e->initParticleColour(&particle);
                 ASSERT_EQ(particle.color.x, 1.0f);
                 ASSERT_GE(particle.color.y, 0.0f);
                 ASSERT_LE(particle.color.y, 0.5f);
                 ASSERT_EQ(particle.color.z, 0.0f);
                 ASSERT_EQ(particle.color.w, 1.0f);
             }
         }},
        {"auto_direction", [](PUEmitter* e, const PUParticle3D&) { EXPECT_TRUE(e->isAutoDirection()); }},
        {"keep_local", [](PUEmitter* e, const PUParticle3D&) { EXPECT_TRUE(e->isKeepLocal()); }},
        {"force_emission",
         [](PUEmitter* e, const PUParticle3D&) {
             // The emitter is started first, so that the count begins afresh. The first request
             // then returns all 5 although just 0.01 seconds pass, where a steady 5 per second
             // would amount to 0.05 of a particle. The second request must return nothing, or the
             // burst would repeat each frame.
             e->notifyStart();
             EXPECT_EQ(e->calculateRequestedParticles(0.01f), 5);  // the whole rate at once
             EXPECT_EQ(e->calculateRequestedParticles(0.01f), 0);
         }},
        {"emits",
         [](PUEmitter* e, const PUParticle3D&) {
             EXPECT_EQ(e->getEmitsType(), PUParticleKind::Emitter);
             EXPECT_EQ(e->getEmitsName(), "other");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.emitter);
        PUEmitter* emitter = t->getEmitter(row.emitter);
        ASSERT_NE(emitter, nullptr);
        PUParticle3D particle;
        // A fresh particle for each row keeps values set by one emitter from passing the check of
        // another.
        emitter->initParticleForEmission(&particle);
        row.check(emitter, particle);
    }
    // Ties the table to the script: an emitter added to the fixture without a row here makes the
    // counts differ.
    EXPECT_EQ(t->getEmitters().size(), std::size(rows));
    EXPECT_FALSE(loggedAbout("emitter_keywords.pu:"));  // every line was taken
}

TEST_F(ScriptTranslatorTest, affectors_take_common_and_own_properties) {
    ASSERT_TRUE(load("affectors.pu"));
    PUParticleSystem3D* t = technique();
    struct Row {
        const char* name;
        std::function<void(PUAffector*)> check;
    };
    // The rows mix settings shared by affectors, such as enabled, position and the excluded
    // emitters, with those of a single type, such as frequency or radius. Both must be readable
    // from the same block.
    const Row rows[] = {
        {"push",
         [](PUAffector* a) {
             auto* force = dynamic_cast<PULinearForceAffector*>(a);
             ASSERT_NE(force, nullptr);
             EXPECT_EQ(force->getForceVector(), Vec3(1, 2, 3));
             EXPECT_EQ(force->getForceApplication(), PUBaseForceAffector::ForceApplication::Average);
             EXPECT_FALSE(force->isEnabled());
             // Several names on one line become separate entries in the order written.
             EXPECT_EQ(force->getExcludedEmitters(), (std::vector<std::string>{"a", "b", "c"}));
         }},
        {"sine",
         [](PUAffector* a) {
             auto* sine = dynamic_cast<PUSineForceAffector*>(a);
             ASSERT_NE(sine, nullptr);
             EXPECT_FLOAT_EQ(sine->getFrequency(), 2.0f);
         }},
        {"pull",
         [](PUAffector* a) {
             auto* gravity = dynamic_cast<PUGravityAffector*>(a);
             ASSERT_NE(gravity, nullptr);
             EXPECT_FLOAT_EQ(gravity->getGravity(), 7.0f);
             // The refused position leaves the default in place and not a half-filled vector; the
             // log line for it is checked at the end of the test.
             EXPECT_EQ(gravity->getLocalPosition(), Vec3(0, 0, 0));  // two values: ignored
         }},
        {"ball",
         [](PUAffector* a) {
             auto* sphere = dynamic_cast<PUSphereCollider*>(a);
             ASSERT_NE(sphere, nullptr);
             EXPECT_FLOAT_EQ(sphere->getRadius(), 12.0f);
             // Friction belongs to colliders in general and the radius to the sphere, so this row
             // covers two levels of properties in one block.
             EXPECT_FLOAT_EQ(sphere->getFriction(), 0.25f);
             EXPECT_EQ(sphere->getCollisionType(), PUBaseCollider::CollisionType::Flow);
             EXPECT_EQ(sphere->getIntersectionType(), PUBaseCollider::IntersectionType::Box);
         }},
        {"jet",
         [](PUAffector* a) {
             auto* jet = dynamic_cast<PUJetAffector*>(a);
             ASSERT_NE(jet, nullptr);
             // Fatal on purpose: the static cast on the next line is valid just for the random
             // kind.
             ASSERT_EQ(jet->getDynAcceleration()->getType(), PUDynamicAttributeType::Random);  // the later one
            EXPECT_FLOAT_EQ(static_cast<PUDynamicAttributeRandom*>(jet->getDynAcceleration())->getMax(), 2.0f);
         }},
        {"tint",
         [](PUAffector* a) { EXPECT_EQ(a->getAffectSpecialisation(), PUAffectSpecialisation::TtlIncrease); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PUAffector* affector = t->getAffector(row.name);
        ASSERT_NE(affector, nullptr);
        row.check(affector);
    }
    EXPECT_EQ(t->getAffector("nothing"), nullptr);  // placeholder and unknown types make nothing
    // Equals the number of rows above, so the types that make nothing have not left null entries
    // in the list.
    EXPECT_EQ(t->getAffectors().size(), 6u);
    EXPECT_TRUE(loggedAbout("affectors.pu:21: property 'position' ignored"));
    EXPECT_TRUE(loggedAbout("affector type 'Unknown' is unknown"));
}

TEST_F(ScriptTranslatorTest, force_fields_and_mesh_surfaces_are_read_without_generating_anything) {
    ASSERT_TRUE(load("fields.pu"));
    // A dynamic cast of null gives null, so the check below covers both a missing emitter and one
    // of the wrong type.
    auto* surface = dynamic_cast<PUMeshSurfaceEmitter*>(technique()->getEmitter("surface"));
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->getMeshInfo(), nullptr);  // the mesh name builds the (empty) surface
    EXPECT_EQ(surface->getMeshInfo()->distribution, PUMeshSurfaceDistribution::Homogeneous);  // set after the build
    auto* field = dynamic_cast<PUForceFieldAffector*>(technique()->getAffector("field"));
    ASSERT_NE(field, nullptr);
    // Reading the script stores the settings and no more. The calculation appears with prepare, so
    // the order of these steps is what the test is about.
    EXPECT_FALSE(field->getForceField().hasCalculation());  // generated only when prepared
    field->prepare();
    EXPECT_TRUE(field->getForceField().hasCalculation());
    // A box of 100 a side around the origin reaches 50 to each side, so its lowest corner is at
    // -50 on the three axes.
    EXPECT_EQ(field->getForceField().getForceFieldPositionBase(), Vec3(-50, -50, -50));  // a 100 box round it
    EXPECT_FALSE(loggedAbout("fields.pu"));  // every property of the script was taken
}

TEST_F(ScriptTranslatorTest, observers_carry_their_handlers_in_script_order) {
    ASSERT_TRUE(load("observers.pu"));
    PUParticleSystem3D* t = technique();
    auto* counter = dynamic_cast<PUOnCountObserver*>(t->getObserver("counter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getCompare(), PUComparisonOperator::GreaterThan);
    // The comparison and the threshold come from the same property, so a reader that stops after
    // the first value would leave the threshold wrong.
    EXPECT_EQ(counter->getThreshold(), 10u);
    // Order counts here: index 0 must be the freeze handler and index 1 the scale handler, as in
    // the script.
    ASSERT_EQ(counter->getEventHandlers().size(), 2u);
    EXPECT_EQ(counter->getEventHandlers()[0]->getEventHandlerType(), "DoFreeze");
    EXPECT_EQ(counter->getEventHandlers()[0]->getName(), "freezer");
    // The link back to the observer is set when the handler is added, and it must point at this
    // observer and not at one read earlier or later.
    EXPECT_EQ(counter->getEventHandlers()[0]->getParentObserver(), counter);
    EXPECT_NE(dynamic_cast<PUDoScaleEventHandler*>(counter->getEventHandlers()[1]), nullptr);

    auto* timer = dynamic_cast<PUOnTimeObserver*>(t->getObserver("timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isEnabled());

    ASSERT_NE(t->getObserver("quota"), nullptr);
    // An observer without handlers is valid and is still added to the technique.
    EXPECT_TRUE(t->getObserver("quota")->getEventHandlers().empty());
    EXPECT_TRUE(loggedAbout("observers.pu:25: property 'anything' ignored"));
    // A handler outside an observer has nothing to belong to, so it is logged with its line and
    // dropped.
    EXPECT_TRUE(loggedAbout("observers.pu:28: object 'handler' is not expected here"));
}

TEST_F(ScriptTranslatorTest, a_script_that_yields_nothing_is_refused_with_one_line) {
    EXPECT_FALSE(system->initWithFilePath(fixture("scripts/no_such_script.pu")));
    EXPECT_EQ(system->getChildrenCount(), 0u);
    // The exact count guards against the same failure being logged again by a further layer.
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_TRUE(loggedAbout("no_such_script.pu holds no system"));
}

TEST_F(ScriptTranslatorTest, blocks_in_the_wrong_place_build_nothing_and_confuse_no_reader) {
    bool first = false;
    // Three blocks are out of place: an observer at top level, an emitter directly in the system,
    // and a handler inside an affector. Compiling still succeeds, because placement is judged
    // during translation.
    const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compileText(
        "observer top_level\n{\n    handler DoFreeze\n    {\n    }\n}\n"
        "system s\n{\n    emitter Point\n    {\n    }\n    technique t\n    {\n"
        "        affector Gravity g\n        {\n            handler DoExpire\n            {\n            }\n"
        "        }\n    }\n}\n",
        "memory:misplaced.pu", first);
    ASSERT_NE(nodes, nullptr);
    // Both rounds add to the same system, one technique each, which gives the two children
    // expected below. Had translation changed the cached tree, the second round would come out
    // different.
    for (int run = 0; run < 2; ++run) {  // a cached tree is translated again by every system
        PUTranslateManager::getInstance()->translateParticleSystem(system, nodes);
    }
    ASSERT_EQ(system->getChildrenCount(), 2u);
    EXPECT_TRUE(technique(0)->getEmitters().empty());
    // The misplaced handler inside the affector doesn't cost the affector itself.
    EXPECT_NE(technique(0)->getAffector("g"), nullptr);
    EXPECT_TRUE(loggedAbout("misplaced.pu:9: object 'emitter' is not expected here"));
}

TEST_F(ScriptTranslatorTest, a_system_inside_a_block_leaves_the_properties_after_it_to_the_outer_block) {
    // A damaged script: a whole system inside an emitter and inside an affector, its own emitter
    // and affector of a type nobody knows or of a known one, then a common property of the outer
    // block, and after both blocks one of the outer technique.
    for (const char* inner : {"Nowhere", "Point"}) {
        const std::string nested = std::string("            system inner\n            {\n") +
                                   "                technique\n                {\n" + "                    emitter " +
                                   inner + " e\n                    {\n                    }\n" +
                                   "                    affector " + (inner == std::string("Point") ? "Gravity" : inner) +
                                   " a\n                    {\n                    }\n" +
                                   "                }\n            }\n";
        // The nested text goes in twice, once in the emitter and once in the affector, each time
        // ahead of a property of the outer block. The quota comes last and belongs to the
        // technique.
        const std::string script = "system s\n{\n    technique t\n    {\n        emitter Box outer\n        {\n" + nested +
                                   "            direction 0 0 1\n        }\n        affector Gravity g\n        {\n" +
                                   nested + "            enabled false\n        }\n        visual_particle_quota 7\n    }\n}\n";
        bool first = false;
        // The inner type is part of the name because compiled scripts are cached by name; with one
        // shared name the second round would silently test the first script again.
        const PUAbstractNodeList* nodes =
            PUScriptCompiler::getInstance()->compileText(script, std::string("memory:nested-") + inner + ".pu", first);
        ASSERT_NE(nodes, nullptr) << inner;
        // A new system per round, so that child 0 belongs to this script and not to the round
        // before.
        PUParticleSystem3D* loaded = PUParticleSystem3D::create();
        PUTranslateManager::getInstance()->translateParticleSystem(loaded, nodes);
        ASSERT_GE(loaded->getChildrenCount(), 1u) << inner;
        auto* t = static_cast<PUParticleSystem3D*>(loaded->getChildren().at(0));
        PUEmitter* outer = t->getEmitter("outer");
        ASSERT_NE(outer, nullptr) << inner;
        // If the inner emitter were still the current one, this direction would go to it, or be
        // lost where no inner emitter was built.
        EXPECT_EQ(outer->getDirection(), Vec3(0, 0, 1)) << inner;
        ASSERT_NE(t->getAffector("g"), nullptr) << inner;
        EXPECT_FALSE(t->getAffector("g")->isEnabled()) << inner;
        EXPECT_EQ(t->getParticleQuota(), 7u) << inner << ": the technique's own property after the blocks";
    }
}

TEST(ScriptMaterials, load_from_the_folder_beside_the_scripts_first_name_winning) {
    // The cache is shared by all tests in the program, so these materials may already be there
    // from an earlier load. The checks hold in both cases, as the first material under a name
    // stays.
    PUMaterialCache* cache = PUMaterialCache::getInstance();
    cache->loadMaterialsFromSearchingDir(fixture("materials"));
    PUMaterial* glow = cache->getMaterial("glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->lightingEnabled);
    EXPECT_EQ(glow->ambient, Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(glow->specular, Vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(glow->shininess, 20.0f);
    // Source and destination are checked separately, since they are two values that could be
    // stored the wrong way round.
    EXPECT_EQ(glow->blendFunc.src, 0x302u);
    EXPECT_EQ(glow->blendFunc.dst, 0x303u);
    EXPECT_TRUE(glow->depthCheck);
    EXPECT_FALSE(glow->depthWrite);
    EXPECT_EQ(glow->textureFile, "spark.png");
    EXPECT_EQ(glow->wrapMode, PUMaterial::kRepeat);

    PUMaterial* plain = cache->getMaterial("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->blendFunc.src, 0x300u);
    EXPECT_EQ(plain->blendFunc.dst, 1u);
    EXPECT_NE(cache->getMaterial(""), nullptr);                 // a quoted name reads as empty
    EXPECT_NE(cache->getMaterial("upper_case_file"), nullptr);  // ".MATERIAL" is loaded too
    EXPECT_TRUE(cache->loadMaterials(fixture("materials/glow.material")));  // again: nothing new
    // Comparing pointers proves more than equal contents: loading the file again neither replaced
    // the object nor left earlier pointers dangling.
    EXPECT_EQ(cache->getMaterial("glow"), glow);
}

TEST(ScriptMaterials, a_stray_top_level_line_or_missing_folder_is_harmless) {
    bool first = false;
    const PUAbstractNodeList* nodes =
        PUScriptCompiler::getInstance()->compileText("stray 1\nmaterial ok_after_stray { }", "memory:m.material", first);
    ASSERT_NE(nodes, nullptr);
    // The property at top level comes first on purpose. The translator has to step over it and
    // still reach the material behind it.
    PUTranslateManager::getInstance()->translateMaterialSystem(PUMaterialCache::getInstance(), nodes);
    EXPECT_NE(PUMaterialCache::getInstance()->getMaterial("ok_after_stray"), nullptr);
    EXPECT_EQ(PUMaterialCache::getInstance()->loadMaterialsFromSearchingDir("/no/such/folder"), 0);
}

TEST(ScriptValues, validation_and_readers_follow_the_value_kinds) {
    bool first = false;
    const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compileText(
        "v2 1 2\nv3 1 2 3\nmixed 1 word\ncolour a b c\nreal 2.5cm\nquat 1 0 0 0\nneg -1", "memory:values.pu", first);
    ASSERT_NE(nodes, nullptr);
    // Picks a statement by its place in the text, counted from 0: v2 is 0, mixed is 2, neg is 6.
    // The cast is unchecked, so the text must hold plain properties and no blocks.
    auto prop = [&](std::size_t i) { return static_cast<PUPropertyAbstractNode*>((*nodes)[i].get()); };
    using T = PUScriptTranslator;
    EXPECT_TRUE(T::passValidateProperty(nullptr, prop(0), "", PUValueType::Vector2));
    // The number of values has to match exactly: three numbers are not accepted as a Vector2 with
    // one left over.
    EXPECT_FALSE(T::passValidateProperty(nullptr, prop(1), "", PUValueType::Vector2));
    EXPECT_TRUE(T::passValidateProperty(nullptr, prop(1), "", PUValueType::Vector3));
    // Here the count of two is right, and the word among the values is what makes it fail.
    EXPECT_FALSE(T::passValidateProperty(nullptr, prop(2), "", PUValueType::Vector2));
    EXPECT_FALSE(T::passValidateProperty(nullptr, prop(2), "", PUValueType::Vector3));
    // The values are the words a, b and c, so for a colour this check does not ask for numbers.
    EXPECT_TRUE(T::passValidateProperty(nullptr, prop(3), "", PUValueType::Colour));
    float real = 0;
    EXPECT_TRUE(T::readReal(prop(4), real));
    // Reading stops at the first character that is not part of the number, so the unit behind 2.5
    // is ignored.
    EXPECT_FLOAT_EQ(real, 2.5f);
    Quaternion q;
    EXPECT_TRUE(T::readQuaternion(prop(5), q));
    // The script gives w first, whereas the Quaternion constructor used earlier takes x, y, z, w.
    // Reading "1 0 0 0" in the constructor's order would give a half turn about x.
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    unsigned wrapped = 0;
    EXPECT_TRUE(T::readUInt(prop(6), wrapped));
    // A negative number is accepted and wraps round: -1 becomes 2 to the power of 32, minus 1.
    EXPECT_EQ(wrapped, 4294967295u);
}

// Translates "<text>" as the block of an attribute object and returns the attribute (owned).
PUDynamicAttribute* attributeFrom(const std::string& text, const std::string& name) {
    bool first = false;
    const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compileText(text, name, first);
    // Text that compiles to nothing gives null, which the caller must check. Otherwise the first
    // top-level node alone is translated.
    if (!nodes) return nullptr;
    return PUScriptTranslator::translateAttribute(nullptr, (*nodes)[0].get());
}

TEST(ScriptAttributes, blocks_build_the_attribute_kinds_of_the_table) {
    struct Row {
        const char* text;
        std::function<void(PUDynamicAttribute*)> check;
    };
    const Row rows[] = {
        {"velocity dyn_random\n{\n min 5\n max 10\n}",
         [](PUDynamicAttribute* a) {
             ASSERT_EQ(a->getType(), PUDynamicAttributeType::Random);
             EXPECT_FLOAT_EQ(static_cast<PUDynamicAttributeRandom*>(a)->getMin(), 5.0f);
             EXPECT_FLOAT_EQ(static_cast<PUDynamicAttributeRandom*>(a)->getMax(), 10.0f);
         }},
        {"x dyn_oscillate\n{\n oscillate_type square\n oscillate_amplitude 2\n min 4\n}",
         [](PUDynamicAttribute* a) {
             ASSERT_EQ(a->getType(), PUDynamicAttributeType::Oscillate);
             // The "min 4" in this block has no influence on the oscillating value, which would
             // otherwise not be 2.
             EXPECT_FLOAT_EQ(a->getValue(0.25f), 2.0f);  // square of amplitude 2 around 0
         }},
        {"x dyn_curved_linear\n{\n control_point 1 5\n control_point 0 0\n control_point 3\n}",
         [](PUDynamicAttribute* a) {
             ASSERT_EQ(a->getType(), PUDynamicAttributeType::Curved);
             const auto& points = static_cast<PUDynamicAttributeCurved*>(a)->getControlPoints();
             ASSERT_EQ(points.size(), 2u);  // the one-number point is refused
             // Points stay in the order written: the one at 1 comes first although the next lies
             // at 0. Code that needs them ascending can't rely on this list.
             EXPECT_FLOAT_EQ(points[0].first, 1.0f);
         }},
        {"x dyn_misspelt\n{\n}",
         [](PUDynamicAttribute* a) {
             // An unknown attribute type still yields an object, a fixed value of 0, so callers
             // get no null for a misspelt word.
             ASSERT_EQ(a->getType(), PUDynamicAttributeType::Fixed);
             EXPECT_FLOAT_EQ(a->getValue(0.0f), 0.0f);
         }},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The running index gives each row its own cache name; without it each row after the first
        // would get the first row's nodes.
        PUDynamicAttribute* attribute = attributeFrom(row.text, "memory:attribute" + std::to_string(index++));
        ASSERT_NE(attribute, nullptr);
        row.check(attribute);
        // The caller owns the attribute. A fatal assertion inside the check returns from the check
        // alone, so this release is still reached.
        attribute->release();
    }
}

TEST(ScriptTypeManagers, give_translators_and_objects_by_type_name) {
    EXPECT_EQ(PUEmitterManager::getInstance()->getTranslator("Vertex"), nullptr);
    EXPECT_EQ(PUEmitterManager::getInstance()->createEmitter("Vertex"), nullptr);
    // A placeholder type has a translator, so its block can be read, but creating it gives null.
    // That differs from "Vertex" above, which has neither.
    EXPECT_NE(PUAffectorManager::getInstance()->getTranslator("Dummy01"), nullptr);
    EXPECT_EQ(PUAffectorManager::getInstance()->createAffector("Dummy01"), nullptr);
    // Type names are case-sensitive: "Gravity" is known and "gravity" is not.
    EXPECT_EQ(PUAffectorManager::getInstance()->getTranslator("gravity"), nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace engine::test
