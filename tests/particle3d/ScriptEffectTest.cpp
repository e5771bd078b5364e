/*
 * Drives one effect script from disk through loading, two frames of the main loop and drawing in a
 * 64 by 64 view, then reads pixels back: red in the middle, background near the corner. A second
 * system loaded from the same path must get a child of its own. The director is destroyed and the
 * current pool cleared last, as the director keeps the running scene until then.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/PoolManager.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace engine::test {
namespace {

constexpr Rgba kFlameRed{255, 0, 0, 255};
constexpr Rgba kFlameBackground{0, 0, 0, 255};

std::string flameScript() {
    // Without the environment variable the path is relative, so the test then has to start in the
    // source root.
    const char* root = std::getenv("COPPER_TEST_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/particle3d/fixtures/effects/scripts/flame.pu";
}

TEST(ScriptEffect, a_complete_effect_script_loads_runs_and_draws) {
    Director* director = ensureDirectorWithView(64, 64, 64, 64);
    ASSERT_NE(director, nullptr);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    ASSERT_TRUE(system->initWithFilePath(flameScript()));
    scene->addChild(system);
    system->startParticleSystem();
    director->mainLoop();  // emits
    director->mainLoop();  // draws what the update made
    ASSERT_EQ(system->getChildrenCount(), 1u);
    auto* core = static_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    EXPECT_EQ(core->getAliveParticleCount(), 1);
    EXPECT_EQ(readPixel(32, 32), kFlameRed);
    EXPECT_EQ(readPixel(2, 2), kFlameBackground);

    // A second system from the same script reuses the compiled nodes and builds its own technique.
    PUParticleSystem3D* again = PUParticleSystem3D::create();
    ASSERT_TRUE(again->initWithFilePath(flameScript()));
    ASSERT_EQ(again->getChildrenCount(), 1u);
    EXPECT_NE(again->getChildren().at(0), core);

    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace engine::test
