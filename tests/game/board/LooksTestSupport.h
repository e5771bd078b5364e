#pragma once

// Board tests that look at what the board draws: a director drawing the running scene into the
// headless test surface (one view pixel per design point), the built resource set on the search
// paths with the sheets and frame animations the board uses loaded, and frames run with a
// manual clock.

#include "BoardTestSupport.h"

#include "shell/Particle.h"
#include "shell/StarFallEffect.h"

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "scene/Scene.h"
#include "storage/ContentKey.h"
#include "storage/FileUtils.h"
#include "storage/ZipUtils.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace lookstest {

using boardtest::LevelSetup;
using boardtest::Rows;

/// One frame animation the menu would have put in the animation cache.
struct AnimationSource {
    const char* name;
    const char* frameFormat;
    std::vector<int> numbers;
};

inline const std::vector<AnimationSource>& boardAnimations()
{
    static const std::vector<AnimationSource> animations = {
        {"FXbombH", "laserLoop%04d.png", {1, 2, 3, 4, 2, 3, 4}},
        {"FXbombCircle", "texiao%04d.png", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"FXcubeBall", "FXcubeBall_%03d.png", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"FXbackBlocked", "FXbackBlocked_%03d.png", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"FXbackFreezed1", "FXbackFreezed2_%d.png", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"FXbackFreezed2", "FXbackFreezed1_%d.png", {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    return animations;
}

class LooksTest : public ::testing::Test {
protected:
    static constexpr int kViewSize = 264;  // a 4 x 4 board, one pixel per point

    /// The view in pixels and the design size it shows; a fixture drawing whole screens sets
    /// them in its constructor.
    int viewWidth = kViewSize;
    int viewHeight = kViewSize;
    float designWidth = kViewSize;
    float designHeight = kViewSize;

    void SetUp() override
    {
        game::GameRandom::seed(12345);
        director = engine::test::ensureDirectorWithView(viewWidth, viewHeight, designWidth, designHeight);
        ASSERT_NE(director, nullptr);
        const std::string root = COPPER_BUILT_RESOURCES;
        engine::FileUtils::getInstance()->setSearchPaths(
            {root + "/resources-crystal", root + "/Particle", root});
        engine::ZipUtils::setContentKey(engine::ContentKey::configured());
        for (const char* sheet : {"CandyBall.plist", "gamelayer.plist", "AltasFX1.plist", "AltasFX2.plist",
                                  "ParticleImage.plist"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
        for (const AnimationSource& source : boardAnimations()) addAnimation(source);
        director->getEventDispatcher()->setEnabled(true);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        game::BoardScreens::install(&screens);
        frame();
    }

    void TearDown() override
    {
        game::BoardScreens::install(nullptr);
        game::Particle::releaseAll();
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::AnimationCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::ZipUtils::resetContentKey();
    }

    static void addAnimation(const AnimationSource& source)
    {
        engine::Vector<engine::SpriteFrame*> frames;
        for (int number : source.numbers) {
            char name[64];
            std::snprintf(name, sizeof name, source.frameFormat, number);
            if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
                frames.pushBack(f);
            }
        }
        ASSERT_FALSE(frames.empty()) << source.name;
        engine::AnimationCache::getInstance()->addAnimation(
            engine::Animation::createWithSpriteFrames(frames, 1.0f / 24.0f), source.name);
    }

    /// Loads the fixture, builds the gameplay layer in the running scene and lets it settle.
    game::BubbleMain* start(const LevelSetup& setup)
    {
        EXPECT_TRUE(game::GGame::getInstance()->loadLevelFromText(1, boardtest::levelJson(setup), "fixture"));
        game::BubbleMain* main = game::BubbleMain::create(1);
        EXPECT_NE(main, nullptr);
        scene->addChild(main);
        main->startPlay();
        settle();
        return main;
    }

    /// Draws one frame of 1/60 s.
    void frame()
    {
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }

    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) frame();
    }

    void settle()
    {
        int frames = 0;
        while (frames < 3000 && !game::FieldMechanics::isBoardAtRest()) {
            frame();
            ++frames;
        }
        EXPECT_LT(frames, 3000) << "the board never settled";
    }

    game::BubbleField* field() const { return game::BubbleField::getInstance(); }

    /// The one-shot effects playing `animation` on the field's floating layer.
    std::vector<game::StarFallEffect*> effectsNamed(const std::string& animation) const
    {
        std::vector<game::StarFallEffect*> found;
        for (engine::Node* child : field()->getFloatingLayer()->getChildren()) {
            auto* effect = dynamic_cast<game::StarFallEffect*>(child);
            if (effect != nullptr && effect->getAnimationName() == animation) found.push_back(effect);
        }
        return found;
    }

    static engine::SpriteFrame* frameNamed(const std::string& name)
    {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    engine::ScopedClock clockScope{clock};
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    boardtest::RecordingScreens screens;
};

}  // namespace lookstest
