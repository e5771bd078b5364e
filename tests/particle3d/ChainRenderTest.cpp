/*
 * Tests the billboard chain and the renderers that build on it: ribbon trails and beams. The first
 * tests fill a chain or a trail by hand and read back its ring positions, vertices and elements.
 * The later ones build a system with a technique under it, put it into the fixture's scene and
 * step frames, then look at pixels or at the renderer data each particle holds. That data ties a
 * particle to the renderer's chains, so several tests follow it through emission, expiry and
 * restart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ParticleSceneTest.h"
#include "particle3d/pu/PUBeamRender.h"
#include "particle3d/pu/PUBillboardChain.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"
#include "particle3d/pu/PURibbonTrail.h"
#include "particle3d/pu/PURibbonTrailRender.h"
#include "scene/Node.h"

namespace engine::test {
namespace {

using Element = PUBillboardChain::Element;

// A white element of width 2 on the x axis, so that tests can tell elements apart by x alone.
Element at(float x, float texCoord = 0.0f) {
    return Element(Vec3(x, 0.0f, 0.0f), 2.0f, texCoord, Vec4(1, 1, 1, 1), Quaternion());
}

class ChainRenderTest : public ParticleSceneTest {};

TEST_F(ChainRenderTest, a_chain_ring_drops_its_oldest_element_when_full) {
    // Three elements per chain, one chain.
    PUBillboardChain chain("chain", "", 3, 1);
    EXPECT_EQ(chain.getNumChainElements(0), 1u);  // empty reports 1
    for (float x : {1.0f, 2.0f, 3.0f}) {
        chain.addChainElement(0, at(x));
    }
    // New elements are written at the head, which moves down through the slots: the three went
    // into slots 2, 1 and 0, and the tail still marks the oldest in slot 2.
    EXPECT_EQ(chain.getChainSegment(0).head, 0u);
    EXPECT_EQ(chain.getChainSegment(0).tail, 2u);
    chain.addChainElement(0, at(4.0f));
    // The head wraps from 0 to slot 2 and overwrites the oldest element, so the tail steps back to
    // 1 and the count stays at 3.
    EXPECT_EQ(chain.getChainSegment(0).head, 2u);
    EXPECT_EQ(chain.getChainSegment(0).tail, 1u);
    EXPECT_EQ(chain.getNumChainElements(0), 3u);
    // Element indices count from the newest, not from the start of the storage; index 0 is
    // whatever the head points at.
    EXPECT_EQ(chain.getChainElement(0, 0).position.x, 4.0f);
    chain.updateChainElement(0, 0, at(9.0f));
    EXPECT_EQ(chain.getChainElement(0, 0).position.x, 9.0f);
    chain.removeChainElement(0);
    EXPECT_EQ(chain.getNumChainElements(0), 2u);
    chain.addChainElement(7, at(1.0f));  // no such chain: nothing
}

TEST_F(ChainRenderTest, vertices_face_the_camera_and_carry_texture_coordinates_along_the_chain) {
    PUBillboardChain chain("chain", "", 4, 1);
    // Along V, an element's texture coordinate goes into v, while u runs from 0 to 1 across the
    // strip.
    chain.setTextureCoordDirection(PUBillboardChain::TexCoordDirection::V);
    chain.addChainElement(0, at(0.0f, 0.0f));
    chain.addChainElement(0, at(10.0f, 0.25f));  // newest
    Mat4 camera;
    // The camera looks along z at a chain lying along x, so the strip has to widen along y, at
    // right angles to both.
    Mat4::createTranslation(0.0f, 0.0f, 100.0f, &camera);
    chain.updateVertexBuffer(camera);
    chain.updateIndexBuffer();
    // Each slot owns two neighbouring vertices, one for each edge of the strip; slot 2, for
    // example, owns vertices 4 and 5. The newest element is found through the head because slots
    // are not filled from 0 upwards.
    const std::size_t slot = chain.getChainSegment(0).head;
    const PUParticle3DVertex& minus = chain.getVertices()[slot * 2];
    const PUParticle3DVertex& plus = chain.getVertices()[slot * 2 + 1];
    EXPECT_NEAR(std::abs(minus.position.y - plus.position.y), 2.0f, 1e-4f);  // spread across, width 2
    EXPECT_EQ(minus.uv.u, 0.0f);
    EXPECT_EQ(minus.uv.v, 0.25f);
    EXPECT_EQ(plus.uv.u, 1.0f);
    EXPECT_EQ(chain.getIndices()[0], slot * 2);
}

TEST_F(ChainRenderTest, oversized_chains_are_cut_to_what_sixteen_bit_indices_can_address) {
    PUBillboardChain chain("chain", "", 100, 500);
    // The result matches a limit on the number of indices: 100 elements of six indices make 600
    // per chain, and 65536 / 600 leaves room for 109 whole chains. Counting two vertices per
    // element instead would have allowed 327.
    EXPECT_EQ(chain.getNumberOfChains(), 109u);
}

TEST_F(ChainRenderTest, a_trail_lays_an_element_every_element_length_behind_its_node) {
    PURibbonTrail trail("trail", "", 10, 1);
    // The spacing is the trail length divided by the elements per chain, 10 / 10 = 1.
    trail.setTrailLength(10.0f);  // elements 1 apart
    Node* node = Node::create();
    node->setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
    trail.addNode(node);
    // A tracked node starts with two elements, the one that moves with it and one behind it to
    // draw a strip to.
    EXPECT_EQ(trail.getNumChainElements(0), 2u);
    node->setPosition3D(Vec3(3.5f, 0.0f, 0.0f));
    trail.update(0.0f);
    ASSERT_EQ(trail.getNumChainElements(0), 5u);
    // The newest element sits on the node itself, and those behind it stay at whole steps from the
    // start. A move of 3.5 therefore leaves a short first piece of 0.5 followed by three full
    // ones.
    const float expected[] = {3.5f, 3.0f, 2.0f, 1.0f, 0.0f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(trail.getChainElement(0, i).position.x, expected[i], 1e-4f) << i;
    }
    node->setPosition3D(Vec3(500.0f, 0.0f, 0.0f));  // longer than the whole trail: starts afresh
    trail.update(0.0f);
    EXPECT_EQ(trail.getNumChainElements(0), 2u);
    trail.removeNode(node);
    EXPECT_EQ(trail.getTrackedNodeCount(), 0u);
}

TEST_F(ChainRenderTest, a_trail_of_no_length_follows_its_node_without_looping) {
    PURibbonTrail trail("trail", "", 10, 1);
    // The spacing is 0 here, so laying elements until the distance is used up would never finish.
    // The newest element still has to reach the node.
    trail.setTrailLength(0.0f);
    Node* node = Node::create();
    trail.addNode(node);
    node->setPosition3D(Vec3(5.0f, 0.0f, 0.0f));
    trail.update(0.1f);
    EXPECT_EQ(trail.getChainElement(0, 0).position.x, 5.0f);
}

// Draws a real trail and checks its pixels. Twelve frames of 1/16 second at speed 32 carry the
// particle about 24 units, from x = 16 to about 40.
TEST_F(ChainRenderTest, a_moving_particle_draws_its_ribbon_trail_behind_it) {
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    technique->setPosition3D(Vec3(16.0f, 32.0f, 0.0f));
    technique->setParticleQuota(4);
    PUPointEmitter* emitter = PUPointEmitter::create();
    emitter->setDirection(Vec3(1.0f, 0.0f, 0.0f));
    // No spread, so the particle flies exactly along +x and the trail stays on the row that is
    // read back.
    emitter->setAngle(new PUDynamicAttributeFixed(0.0f));
    emitter->setVelocity(new PUDynamicAttributeFixed(32.0f));
    emitter->setEmissionRate(new PUDynamicAttributeFixed(1.0f));
    emitter->setForceEmission(true);
    technique->addEmitter(emitter);
    PURibbonTrailRender* render = PURibbonTrailRender::create();
    // A fixed colour that doesn't change with time lets the pixel be compared exactly.
    render->setRandomInitialColour(false);
    render->setInitialColour(Vec4(1, 0, 0, 1));
    render->setColourChange(Vec4(0, 0, 0, 0));
    // A width of 6 reaches 3 to either side of y = 32, which leaves the pixel at y = 44 clear. The
    // length of 64 is more than the path flown, so the trail still covers x = 28.
    render->setTrailWidth(6.0f);
    render->setTrailLength(64.0f);
    technique->setRender(render);
    system->addChild(technique);
    scene->addChild(system);
    system->startParticleSystem();
    for (int i = 0; i < 12; ++i) {
        frame(1.0 / 16.0);
    }
    ASSERT_EQ(technique->getAliveParticleCount(), 1);
    ASSERT_NE(render->getTrail(), nullptr);
    EXPECT_EQ(readPixel(28, 32), kParticleRed);  // behind the particle, on its path
    EXPECT_EQ(readPixel(28, 44), kParticleBackground);
    EXPECT_EQ(readPixel(60, 32), kParticleBackground);  // ahead of it
}

/// Whether the carrier particles of the technique's emitted pools hold trail data.
bool anyCarrierHasTrailData(PUParticleSystem3D* technique) {
    // Free particles are searched as well as active ones: a carrier that went back to its pool
    // could keep a stale pointer there and bring it along when emitted again.
    for (auto* pools : {&technique->getEmittedEmitterParticlePool(), &technique->getEmittedSystemParticlePool()}) {
        for (auto& [name, pool] : *pools) {
            for (const auto* list : {&pool.activeParticles(), &pool.freeParticles()}) {
                for (Particle3D* particle : *list) {
                    if (static_cast<PUParticle3D*>(particle)->rendererData) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// Which kind of particle carries the trail, and how the system is restarted.
struct CarrierRestartCase {
    PUParticleKind carried;
    bool stopFirst;  // stop, run a frame, then start; otherwise start again while running
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture's own.
class RibbonTrailCarriers : public ChainRenderTest, public ::testing::WithParamInterface<CarrierRestartCase> {};

// Emitters and techniques can themselves be emitted as particles and then get trails like visual
// ones. Restarting must clear the trail data from these carriers too, because they live in pools
// of their own, apart from the visual particles.
TEST_P(RibbonTrailCarriers, a_restart_takes_the_trail_data_back_from_emitted_emitters_and_techniques) {
    const CarrierRestartCase& c = GetParam();
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    technique->setParticleQuota(4);
    technique->setEmittedEmitterQuota(2);
    technique->setEmittedSystemQuota(2);
    PUPointEmitter* launcher = PUPointEmitter::create();
    launcher->setEmitsType(c.carried);
    // The template to emit is looked up by this name, so it must equal the name given to the
    // carried emitter or technique below.
    launcher->setEmitsName("carried");
    launcher->setEmissionRate(new PUDynamicAttributeFixed(2.0f));
    launcher->setForceEmission(true);
    technique->addEmitter(launcher);
    if (c.carried == PUParticleKind::Emitter) {
        // An emitted emitter is modelled on one in the same technique. Its own rate of 0 keeps it
        // from adding visual particles.
        PUPointEmitter* carried = PUPointEmitter::create();
        carried->setName("carried");
        carried->setEmissionRate(new PUDynamicAttributeFixed(0.0f));
        technique->addEmitter(carried);
    } else {
        // An emitted technique is modelled on a sibling under the same system, not on a child of
        // the technique that emits it.
        PUParticleSystem3D* carried = PUParticleSystem3D::create();
        carried->setName("carried");
        carried->setParticleQuota(1);
        system->addChild(carried);
    }
    technique->setRender(PURibbonTrailRender::create());
    system->addChild(technique);
    scene->addChild(system);
    system->startParticleSystem();
    for (int i = 0; i < 3; ++i) {
        frame(1.0 / 16.0);
    }
    ASSERT_TRUE(anyCarrierHasTrailData(technique));  // drawn once: the carriers hold trails

    if (c.stopFirst) {
        system->stopParticleSystem();
        frame(1.0 / 16.0);
    }
    system->startParticleSystem();  // the old trail data is gone
    // Checked before the next frame, since drawing would hand out new trail data and hide anything
    // left over.
    EXPECT_FALSE(anyCarrierHasTrailData(technique));
    for (int i = 0; i < 3; ++i) {
        frame(1.0 / 16.0);  // carriers are drawn again (use after free without the fix)
    }
    EXPECT_TRUE(anyCarrierHasTrailData(technique));
}

INSTANTIATE_TEST_SUITE_P(Restart, RibbonTrailCarriers,
                         ::testing::Values(CarrierRestartCase{PUParticleKind::Emitter, true},
                                           CarrierRestartCase{PUParticleKind::Emitter, false},
                                           CarrierRestartCase{PUParticleKind::Technique, true},
                                           CarrierRestartCase{PUParticleKind::Technique, false}));

// Calls the renderer's hooks directly, in the order of a particle's life: prepare, emitted,
// update, expired, unprepare. The system is never started, so the particles can be plain local
// objects.
TEST_F(ChainRenderTest, beams_go_only_to_visual_particles_and_cap_their_segments) {
    PUBeamRender* beam = PUBeamRender::create();
    beam->setNumberOfSegments(1000);
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    technique->setParticleQuota(2);
    technique->setRender(beam);
    system->addChild(technique);
    scene->addChild(system);
    beam->prepare();
    ASSERT_NE(beam->getBillboardChain(), nullptr);
    PUParticle3D carrier;
    // Emitted emitters draw no beam, so the renderer must leave their data pointer empty.
    carrier.kind = PUParticleKind::Emitter;
    beam->particleEmitted(technique, &carrier);
    EXPECT_EQ(carrier.rendererData, nullptr);
    PUParticle3D visual;
    visual.position = Vec3(10, 0, 0);
    beam->particleEmitted(technique, &visual);
    ASSERT_NE(visual.rendererData, nullptr);
    beam->updateRender(&visual, 0.25f, true);  // 1000 segments asked for, 100 kept: no overrun
    beam->particleExpired(technique, &visual);
    EXPECT_EQ(visual.rendererData, nullptr);
    beam->unPrepare();
}

// The number of beams or trails has to follow the size of the particle pool and not the current
// quota: after the quota drops from 2 to 1, two particles can still be alive, and both need
// renderer data.
TEST_F(ChainRenderTest, after_a_restart_with_a_lowered_quota_every_live_particle_still_gets_its_beam_or_trail) {
    const std::vector<std::pair<const char*, std::function<PURender*()>>> renderers{
        {"beam", [] { return PUBeamRender::create(); }},
        {"ribbon trail", [] { return PURibbonTrailRender::create(); }},
    };
    for (const auto& [name, make] : renderers) {
        PUParticleSystem3D* system = PUParticleSystem3D::create();
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setParticleQuota(2);
        PUPointEmitter* emitter = PUPointEmitter::create();
        emitter->setEmissionRate(new PUDynamicAttributeFixed(2.0f));
        emitter->setForceEmission(true);
        technique->addEmitter(emitter);
        technique->setRender(make());
        system->addChild(technique);
        scene->addChild(system);
        // The first start makes the pools for two particles, so the quota must be lowered after it
        // for the two numbers to differ.
        system->startParticleSystem();
        frame(1.0 / 16.0);
        technique->setParticleQuota(1);  // the pools keep the size they were made with
        system->startParticleSystem();
        frame(1.0 / 16.0);
        frame(1.0 / 16.0);
        // Makes sure the case really occurs: with a single live particle the loop below would
        // prove nothing.
        ASSERT_EQ(technique->getAliveParticleCount(), 2) << name;
        for (Particle3D* particle : technique->getParticlePool().activeParticles()) {
            EXPECT_NE(static_cast<PUParticle3D*>(particle)->rendererData, nullptr) << name;
        }
        // Takes the system out of the scene so that the next renderer is tested without it.
        system->removeFromParent();
    }
}

}  // namespace
}  // namespace engine::test
