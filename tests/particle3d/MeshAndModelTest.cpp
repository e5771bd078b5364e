/*
 * Covers particles that involve meshes: choosing points on triangles, emitting from a mesh surface
 * and drawing each particle as a model. The first two tests work on triangles filled in by hand,
 * without loading a mesh. The render tests run whole frames in a scene, because models are loaded
 * at the first draw and their number depends on the state the technique has by then.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ParticleSceneTest.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUEmitterManager.h"
#include "particle3d/pu/PUMeshInfo.h"
#include "particle3d/pu/PUMeshSurfaceEmitter.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticle3DModelRender.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"

namespace engine::test {
namespace {

// A right triangle in the plane z = 0, chosen because a point lies on it exactly when x and y are
// not negative and x + y is at most 1. All face and vertex normals are equal, so a normal taken
// from either is the same.
PUMeshTriangle unitTriangle() {
    PUMeshTriangle t;
    t.vertex1 = Vec3(0, 0, 0);
    t.vertex2 = Vec3(1, 0, 0);
    t.vertex3 = Vec3(0, 1, 0);
    t.faceNormal = Vec3(0, 0, 1);
    t.vertexNormal1 = t.vertexNormal2 = t.vertexNormal3 = Vec3(0, 0, 1);
    t.edgeNormal1 = Vec3(0, -1, 0);
    t.edgeNormal2 = Vec3(1, 1, 0);
    t.edgeNormal3 = Vec3(-1, 0, 0);
    return t;
}

TEST(PUMeshInfo, points_stay_on_their_triangle_and_choices_stay_in_range) {
    std::srand(5);
    for (auto distribution : {PUMeshSurfaceDistribution::Homogeneous, PUMeshSurfaceDistribution::Heterogeneous1,
                              PUMeshSurfaceDistribution::Heterogeneous2, PUMeshSurfaceDistribution::Vertex,
                              PUMeshSurfaceDistribution::Edge}) {
        PUMeshInfo info(distribution);
        EXPECT_EQ(info.randomTriangleIndex(), 0u);  // no triangles
        // Three copies of one triangle let the same bounds check hold whichever index was drawn.
        info.triangles = {unitTriangle(), unitTriangle(), unitTriangle()};
        for (int i = 0; i < 200; ++i) {
            const std::size_t index = info.randomTriangleIndex();
            ASSERT_LT(index, 3u);
            if (distribution == PUMeshSurfaceDistribution::Heterogeneous2) {
                EXPECT_LT(index, 2u);  // the last triangle needs a draw of exactly 1
            }
            const auto [point, normal] = info.randomPositionAndNormal(index);
            EXPECT_GE(point.x, 0.0f);
            EXPECT_GE(point.y, 0.0f);
            // The small allowance covers rounding for points on the slanted edge, where x + y is
            // 1.
            EXPECT_LE(point.x + point.y, 1.0f + 1e-5f);
            EXPECT_FALSE(normal == Vec3());
        }
        EXPECT_EQ(info.randomPositionAndNormal(7).first, Vec3());  // past the list
    }
}

TEST(PUMeshSurfaceEmitter, without_a_mesh_nothing_is_emitted_and_with_an_empty_one_positions_are_left) {
    auto* emitter = static_cast<PUMeshSurfaceEmitter*>(PUEmitterManager::getInstance()->createEmitter("MeshSurface"));
    ASSERT_NE(emitter, nullptr);
    emitter->setEmissionRate(new PUDynamicAttributeFixed(10.0f));
    emitter->notifyStart();
    EXPECT_EQ(emitter->calculateRequestedParticles(1.0f), 0);
    emitter->setMeshName("rock.mesh");
    // A mesh name is enough for particles to be requested: 10 per second over one second gives 10,
    // although there are no triangles yet.
    EXPECT_EQ(emitter->calculateRequestedParticles(1.0f), 10);
    PUParticle3D particle;
    particle.position = Vec3(7, 7, 7);
    // With no triangle to choose from, the position set beforehand must survive.
    emitter->initParticlePosition(&particle);
    EXPECT_EQ(particle.position, Vec3(7, 7, 7));

    emitter->getMeshInfo()->triangles.push_back(unitTriangle());
    emitter->setAutoDirection(true);
    // A zero angle allows no deviation, which makes the exact comparison of the direction
    // possible.
    emitter->setAngle(new PUDynamicAttributeFixed(0.0f));
    emitter->initParticlePosition(&particle);
    emitter->initParticleDirection(&particle);
    EXPECT_EQ(particle.direction, Vec3(0, 0, 1));  // exactly along the face normal
    EXPECT_LE(particle.position.x + particle.position.y, 1.0f + 1e-5f);
}

/// One technique in the scene emitting by `rate` and drawn by `render`, its pools made for `quota`.
class ModelRenderTest : public ParticleSceneTest {
protected:
    // Leaves the system unstarted, so a test can still hide it before the first frame. The scene
    // holds the system; the member is a plain pointer to it.
    PUParticleSystem3D* showTechnique(PUParticle3DModelRender* render, unsigned quota, float rate) {
        system = PUParticleSystem3D::create();
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setParticleQuota(quota);
        PUPointEmitter* emitter = PUPointEmitter::create();
        emitter->setEmissionRate(new PUDynamicAttributeFixed(rate));
        technique->addEmitter(emitter);
        technique->setRender(render);
        system->addChild(technique);
        scene->addChild(system);
        return technique;
    }

    PUParticleSystem3D* system = nullptr;
};

TEST_F(ModelRenderTest, a_model_that_never_loads_hides_the_renderer_for_good) {
    PUParticle3DModelRender* render = PUParticle3DModelRender::create("no-such-model.c3b");
    PUParticleSystem3D* technique = showTechnique(render, 3, 30.0f);
    system->startParticleSystem();
    frame(0.1);
    frame(0.1);
    // Particles go on living without a model; only the drawing is given up.
    EXPECT_GT(technique->getAliveParticleCount(), 0);
    EXPECT_EQ(render->getModelCount(), 0u);
    EXPECT_FALSE(render->isVisible());
}

TEST_F(ModelRenderTest, a_quota_lowered_after_the_pools_were_made_still_gives_every_live_particle_a_model) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("particle3d-models-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string model = folder + "/shard.obj";
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the renderer opens it.
    std::ofstream(model) << "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0 0.5 0\nf 1 2 3\n";
    PUParticle3DModelRender* render = PUParticle3DModelRender::create(model);
    // 20 per second over a frame of 0.1 seconds gives 2 particles, exactly filling the quota of 2.
    PUParticleSystem3D* technique = showTechnique(render, 2, 20.0f);
    system->setVisible(false);  // made while hidden: the models load at the first draw
    system->startParticleSystem();
    frame(0.1);
    ASSERT_EQ(technique->getAliveParticleCount(), 2);
    // Has to come after the first frame, which makes the pools, and before the first draw, which
    // loads the models. A renderer counting by the new quota would make one model for two live
    // particles.
    technique->setParticleQuota(1);  // the pools keep the size they were made with
    system->setVisible(true);
    frame(0.1);
    EXPECT_EQ(technique->getAliveParticleCount(), 2);
    EXPECT_EQ(render->getModelCount(), 2u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine::test
