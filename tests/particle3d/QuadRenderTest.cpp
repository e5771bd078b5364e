/*
 * Checks what particle renderers put on the screen by running frames of a 64 x 64 scene and
 * reading single pixels back. The fixture hangs a system with one technique, emitter and billboard
 * renderer into the running scene; a test sets the rate, starts the system and calls frame(). One
 * frame emits and the next draws the result, so pixels are read after at least two. The last test
 * skips drawing and checks texture cells and settings on the renderers directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ParticleSceneTest.h"
#include "image/Image.h"
#include "particle3d/pu/PUBillboardChain.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticle3DBoxRender.h"
#include "particle3d/pu/PUParticle3DQuadRender.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"
#include "particle3d/pu/PUSphereRender.h"
#include "renderer/TextureCache.h"

namespace engine::test {
namespace {

/// One particle system whose technique emits motionless red particles of 20 x 20 units at the
/// middle of the view.
class QuadRenderTest : public ParticleSceneTest {
protected:
    void SetUp() override {
        // Must come first: it creates the scene that the system is added to at the end. The scene
        // then holds the system, so no extra reference is taken.
        ParticleSceneTest::SetUp();
        system = PUParticleSystem3D::create();
        technique = PUParticleSystem3D::create();
        technique->setPosition3D(Vec3(32.0f, 32.0f, 0.0f));
        technique->setDefaultParticleWidth(20.0f);
        technique->setDefaultParticleHeight(20.0f);
        emitter = PUPointEmitter::create();
        emitter->setVelocity(new PUDynamicAttributeFixed(0.0f));
        emitter->setColour(Vec4(1.0f, 0.0f, 0.0f, 1.0f));
        // Makes the rate a plain count, emitted once per start: a rate of 1 gives one particle
        // whatever the frame time.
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
    // A 20 x 20 quad centred on (32, 32) covers 22 to 42 both ways. (38, 26) is off centre but
    // inside, while (48, 32) is 6 units past the right edge.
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
    // With its bottom left corner on the particle the quad covers 32 to 52 both ways. (26, 26)
    // would be red if the quad were still centred.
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

TEST_F(QuadRenderTest, textures_in_use_by_billboards_and_chains_outlast_a_purge_of_unused_textures) {
    // Two white pictures: one for the billboards (whose red is their colour), one for a chain.
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("particle3d-textures-" + std::to_string(::getpid()))).string();
    // The process id in the name keeps test runs at the same time from sharing files.
    std::filesystem::create_directories(folder);
    // Four pixels of four channels, each 255: opaque white, which leaves the particle's own colour
    // unchanged when multiplied with it.
    const std::vector<unsigned char> white(2 * 2 * 4, 255);
    const std::string billboardFile = folder + "/billboard.png";
    const std::string chainFile = folder + "/chain.png";
    for (const std::string& file : {billboardFile, chainFile}) {
        auto* image = new Image();
        ASSERT_TRUE(image->initWithRawData(white.data(), static_cast<std::int64_t>(white.size()), 2, 2, 8));
        ASSERT_TRUE(image->saveToFile(file, false));
        image->release();
    }
    PUParticle3DQuadRender* textured = PUParticle3DQuadRender::create(billboardFile);
    ASSERT_NE(textured->getTexture(), nullptr);
    technique->setRender(textured);
    // The chain is not put into the scene; it has to stay in scope during the purge so that its
    // hold on the texture is what gets tested.
    PUBillboardChain chain("beam", chainFile, 4, 1);
    emitter->setEmissionRate(new PUDynamicAttributeFixed(1.0f));
    system->startParticleSystem();
    frame(0.1);

    TextureCache* cache = director->getTextureCache();
    // Drops textures that nobody but the cache refers to, so the renderer and the chain must each
    // hold a reference of their own for the lookups below to succeed.
    cache->removeUnusedTextures();  // as a game does when memory runs low
    EXPECT_NE(cache->getTextureForKey(billboardFile), nullptr);
    EXPECT_NE(cache->getTextureForKey(chainFile), nullptr);
    frame(0.1);
    // Being in the cache is not enough: the quad must still draw after the purge.
    EXPECT_EQ(readPixel(32, 32), kParticleRed);
    std::filesystem::remove_all(folder);
}

TEST_F(QuadRenderTest, a_quota_lowered_after_the_pools_were_made_hides_no_live_particle) {
    const std::vector<std::pair<const char*, std::function<PURender*()>>> renderers{
        {"billboard", [] { return PUParticle3DQuadRender::create(); }},
        {"box", [] { return PUParticle3DBoxRender::create(); }},
        {"sphere", [] { return PUSphereRender::create(); }},
    };
    // The technique and its pools are reused for the three renderers, so each round has to leave
    // no live particle behind.
    for (const auto& [name, make] : renderers) {
        technique->setRender(make());
        technique->setParticleQuota(2);
        emitter->setEmissionRate(new PUDynamicAttributeFixed(2.0f));
        system->setVisible(false);  // made while hidden: nothing is drawn before it shows
        system->startParticleSystem();
        // A hidden system is still updated, so this frame emits both particles without the
        // renderer drawing. Its first draw thus comes after the quota has dropped to 1, where
        // buffers sized by the quota would have room for one particle of the two.
        frame(0.1);
        ASSERT_EQ(technique->getAliveParticleCount(), 2) << name;
        const std::vector<PUParticle3D*> particles{
            static_cast<PUParticle3D*>(technique->getParticlePool().activeParticles().front()),
            static_cast<PUParticle3D*>(technique->getParticlePool().activeParticles().back())};
        // Positions are in scene coordinates, not relative to the technique at (32, 32). At 20
        // units wide the shapes cover 6 to 26 and 38 to 58, so neither can colour the other's
        // pixel.
        particles[0]->position = Vec3(16.0f, 32.0f, 0.0f);
        particles[1]->position = Vec3(48.0f, 32.0f, 0.0f);
        technique->setParticleQuota(1);  // the pools keep the size they were made with
        system->setVisible(true);
        // The second round checks that drawing also holds up once the renderer has already drawn a
        // frame.
        for (int i = 0; i < 2; ++i) {
            frame(0.1);
            EXPECT_EQ(technique->getAliveParticleCount(), 2) << name;
            EXPECT_EQ(readPixel(16, 32), kParticleRed) << name << " frame " << i;
            EXPECT_EQ(readPixel(48, 32), kParticleRed) << name << " frame " << i;
        }
        system->stopParticleSystem();
        // An ordinary stop lets live particles run out their time; this removes them at once so
        // the next renderer starts empty.
        technique->forceStopParticleSystem();
    }
}

TEST_F(QuadRenderTest, texture_cells_map_to_their_grid_rectangle_and_clones_keep_the_grid) {
    render->setTextureCoordsRows(2);
    render->setTextureCoordsColumns(2);
    PUParticle3D particle;
    particle.texCoordIndex = 3;
    render->determineUVCoords(&particle);
    // Cells count from the top left, row by row, while v grows upwards. In a 2 x 2 grid cell 3 is
    // column 1, row 1, the bottom right: u from 0.5 to 1 and v from 0 to 0.5. Cell 0 below is the
    // top left.
    EXPECT_EQ(particle.texCoordLow, Vec2(0.5f, 0.0f));
    EXPECT_EQ(particle.texCoordHigh, Vec2(1.0f, 0.5f));
    particle.texCoordIndex = 0;
    auto* copy = static_cast<PUParticle3DQuadRender*>(render->clone());
    // The coordinates are written into the particle passed in, so these results replace those of
    // cell 3 and come from the copy's own grid.
    copy->determineUVCoords(&particle);
    EXPECT_EQ(particle.texCoordLow, Vec2(0.0f, 0.5f));
    EXPECT_EQ(particle.texCoordHigh, Vec2(0.5f, 1.0f));

    // A picture that cannot be loaded still yields a renderer, with no texture and an empty file
    // name, so callers have to test getTexture() and not the returned pointer.
    PUParticle3DQuadRender* missing = PUParticle3DQuadRender::create("no-such-texture.png");
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_TRUE(missing->getTextureFile().empty());
    missing->setType(PUParticle3DQuadRender::Type::PerpendicularSelf);
    // Such a quad need not face the camera, so both of its sides have to be drawn.
    EXPECT_FALSE(missing->getDrawStateBlock()->isCullFaceEnabled());
}

}  // namespace
}  // namespace engine::test
