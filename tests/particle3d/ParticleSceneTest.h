#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "base/AutoreleasePool.h"
#include "base/Clock.h"
#include "base/PoolManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace engine::test {

inline constexpr Rgba kParticleRed{255, 0, 0, 255};
inline constexpr Rgba kParticleBackground{0, 0, 0, 255};

/// A 64 x 64 headless scene (design 64 x 64) driven by a test clock: frame(dt) advances the
/// clock and runs one frame of the director.
class ParticleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = ensureDirectorWithView(64, 64, 64, 64);
        ASSERT_NE(director, nullptr);
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop();  // the scene is running from here on
    }
    void TearDown() override {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void frame(double seconds) {
        clock.advanceSeconds(seconds);
        director->mainLoop();
    }

    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
    Director* director = nullptr;
    Scene* scene = nullptr;
};

}  // namespace engine::test
