/*
 * Draws a single large particle through the box and the sphere renderer and reads pixels back to
 * see which area it covers. The fixture builds the system, advances two frames and returns the
 * technique, whose live count is asserted before the pixels so that a missing particle is not
 * mistaken for a drawing error. The last test draws nothing and only compares the sphere's
 * geometry counts.
 */
#include <gtest/gtest.h>

#include "ParticleSceneTest.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3DBoxRender.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"
#include "particle3d/pu/PUSphereRender.h"

namespace engine::test {
namespace {

/// A technique in the middle of the view emitting one motionless red particle of 20 units,
/// drawn by the renderer the test gives it.
class EntityRenderTest : public ParticleSceneTest {
protected:
    PUParticleSystem3D* drawOneParticle(PURender* render) {
        PUParticleSystem3D* system = PUParticleSystem3D::create();
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setPosition3D(Vec3(32.0f, 32.0f, 0.0f));
        technique->setParticleQuota(8);
        technique->setDefaultParticleWidth(20.0f);
        technique->setDefaultParticleHeight(20.0f);
        technique->setDefaultParticleDepth(20.0f);
        PUPointEmitter* emitter = PUPointEmitter::create();
        // Zero velocity keeps the particle at the technique's position, which the pixel checks
        // rely on.
        emitter->setVelocity(new PUDynamicAttributeFixed(0.0f));
        emitter->setColour(Vec4(1.0f, 0.0f, 0.0f, 1.0f));
        emitter->setEmissionRate(new PUDynamicAttributeFixed(1.0f));
        emitter->setForceEmission(true);
        technique->addEmitter(emitter);
        technique->setRender(render);
        system->addChild(technique);
        scene->addChild(system);
        system->startParticleSystem();
        frame(0.1);
        frame(0.1);
        return technique;
    }
};

TEST_F(EntityRenderTest, a_box_particle_draws_a_box_of_its_size_at_its_place) {
    PUParticleSystem3D* technique = drawOneParticle(PUParticle3DBoxRender::create());
    ASSERT_EQ(technique->getAliveParticleCount(), 1);
    EXPECT_EQ(readPixel(32, 32), kParticleRed);
    // Around 32 a box of 20 reaches from 22 to 42, so (40, 24) is covered and (50, 32) is not.
    EXPECT_EQ(readPixel(40, 24), kParticleRed);
    EXPECT_EQ(readPixel(50, 32), kParticleBackground);
}

TEST_F(EntityRenderTest, a_sphere_particle_draws_a_disc_of_half_its_width) {
    PUParticleSystem3D* technique = drawOneParticle(PUSphereRender::create());
    ASSERT_EQ(technique->getAliveParticleCount(), 1);
    EXPECT_EQ(readPixel(32, 32), kParticleRed);
    EXPECT_EQ(readPixel(32, 25), kParticleRed);
    // The point is 8 away on both axes, about 11.3 from the centre, beyond the radius of 10.
    EXPECT_EQ(readPixel(40, 40), kParticleBackground);  // outside the circle, inside its square
}

TEST_F(EntityRenderTest, sphere_geometry_counts_follow_rings_and_segments) {
    PUSphereRender* sphere = PUSphereRender::create();
    // 289 is 17 * 17, and 1632 is 6 * 16 * 17.
    EXPECT_EQ(sphere->verticesPerSphere(), 289u);
    EXPECT_EQ(sphere->indicesPerSphere(), 1632u);
}

}  // namespace
}  // namespace engine::test
