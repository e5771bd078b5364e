#include <gtest/gtest.h>

#include "ParticleSceneTest.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticle3DQuadRender.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"

namespace engine::test {
namespace {

/// One particle system whose technique emits motionless red particles of 20 x 20 units at the
/// middle of the view.
class QuadRenderTest : public ParticleSceneTest {
protected:
    void SetUp() override {
        ParticleSceneTest::SetUp();
        system = PUParticleSystem3D::create();
        technique = PUParticleSystem3D::create();
        technique->setPosition3D(Vec3(32.0f, 32.0f, 0.0f));
        technique->setDefaultParticleWidth(20.0f);
        technique->setDefaultParticleHeight(20.0f);
        emitter = PUPointEmitter::create();
        emitter->setVelocity(new PUDynamicAttributeFixed(0.0f));
        emitter->setColour(Vec4(1.0f, 0.0f, 0.0f, 1.0f));
        emitter->setForceEmission(true);
        technique->addEmitter(emitter);
        render = PUParticle3DQuadRender::create();
        technique->setRender(render);
        system->addChild(technique);
        scene->addChild(system);
    }

    PUParticleSystem3D* system = nullptr;
    PUParticleSystem3D* technique = nullptr;
    PUPointEmitter* emitter = nullptr;
    PUParticle3DQuadRender* render = nullptr;
};

TEST_F(QuadRenderTest, a_billboard_draws_a_particle_as_a_quad_in_its_colour_at_its_place) {
    emitter->setEmissionRate(new PUDynamicAttributeFixed(1.0f));
    system->startParticleSystem();
    frame(0.1);  // emits
    frame(0.1);  // draws what the update made
    ASSERT_EQ(technique->getAliveParticleCount(), 1);
    EXPECT_EQ(readPixel(32, 32), kParticleRed);
    EXPECT_EQ(readPixel(38, 26), kParticleRed);
    EXPECT_EQ(readPixel(2, 2), kParticleBackground);
    EXPECT_EQ(readPixel(48, 32), kParticleBackground);
}

TEST_F(QuadRenderTest, an_origin_shifts_the_quad_off_the_particle) {
    render->setOrigin(PUParticle3DQuadRender::Origin::BottomLeft);
    emitter->setEmissionRate(new PUDynamicAttributeFixed(1.0f));
    system->startParticleSystem();
    frame(0.1);
    frame(0.1);
    EXPECT_EQ(readPixel(40, 40), kParticleRed);  // up and to the right of the particle
    EXPECT_EQ(readPixel(26, 26), kParticleBackground);
}

TEST_F(QuadRenderTest, no_live_particle_submits_nothing) {
    emitter->setEmissionRate(new PUDynamicAttributeFixed(0.0f));
    system->startParticleSystem();
    frame(0.1);
    frame(0.1);
    EXPECT_EQ(readPixel(32, 32), kParticleBackground);
}

TEST_F(QuadRenderTest, texture_cells_map_to_their_grid_rectangle_and_clones_keep_the_grid) {
    render->setTextureCoordsRows(2);
    render->setTextureCoordsColumns(2);
    PUParticle3D particle;
    particle.texCoordIndex = 3;
    render->determineUVCoords(&particle);
    EXPECT_EQ(particle.texCoordLow, Vec2(0.5f, 0.0f));
    EXPECT_EQ(particle.texCoordHigh, Vec2(1.0f, 0.5f));
    particle.texCoordIndex = 0;
    auto* copy = static_cast<PUParticle3DQuadRender*>(render->clone());
    copy->determineUVCoords(&particle);
    EXPECT_EQ(particle.texCoordLow, Vec2(0.0f, 0.5f));
    EXPECT_EQ(particle.texCoordHigh, Vec2(0.5f, 1.0f));

    PUParticle3DQuadRender* missing = PUParticle3DQuadRender::create("no-such-texture.png");
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_TRUE(missing->getTextureFile().empty());
    missing->setType(PUParticle3DQuadRender::Type::PerpendicularSelf);
    EXPECT_FALSE(missing->getDrawStateBlock()->isCullFaceEnabled());
}

}  // namespace
}  // namespace engine::test
