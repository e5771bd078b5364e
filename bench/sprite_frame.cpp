// What a frame of moving sprites costs the engine itself: every sprite moved, then either the
// scene's pass without drawing (position, transform, culling and render command per sprite) or
// the director's whole frame. Times are CPU times of the benchmark thread, so the rasteriser's
// threads and the wait for the previous frame are not counted; the whole frame still includes
// the driver's own work on this thread (buffer uploads, triangle set-up).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "image/Image.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/ProgramOptions.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
namespace sprite_frame {

using namespace engine;

constexpr int kWidth = 640, kHeight = 1140, kSide = 32;

// The director with a headless view of the peers' size, made once for the process.
Director* directorWithView()
{
    static Director* director = [] {
        ProgramOptions& run = ProgramOptions::current();
        run.displayMode = ProgramOptions::DisplayMode::HEADLESS;
        run.width = kWidth;
        run.height = kHeight;
        Director* made = Director::getInstance();
        GLViewImpl* view = GLViewImpl::create("sprite-frame");
        if (!view) return static_cast<Director*>(nullptr);
        made->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        return made;
    }();
    return director;
}

Texture2D* spriteTexture(Director* director)
{
    std::vector<std::uint8_t> pixels(kSide * kSide * 4, 200);
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), std::int64_t(pixels.size()), kSide, kSide, 8, false)) {
        texture = director->getTextureCache()->addImage(image, "sprite-frame");
    }
    image->release();
    return texture;
}

// N sprites bouncing over the window, under the scene or under one batch node.
struct MovingSprites {
    struct Motion {
        float x, y, vx, vy;
    };
    Scene* scene = nullptr;
    std::vector<Sprite*> sprites;
    std::vector<Motion> motion;

    /// The sprites of the run's arguments (count, batched); false (the run skipped) without a
    /// GL surface or a scene.
    bool make(benchmark::State& run, Director* director)
    {
        if (!director) {
            run.SkipWithError("no GL surface");
            return false;
        }
        if (!make(director, int(run.range(0)), run.range(1) != 0)) {
            run.SkipWithError("no scene");
            return false;
        }
        return true;
    }

    bool make(Director* director, int count, bool batched)
    {
        Texture2D* texture = spriteTexture(director);
        scene = Scene::create();
        if (!texture || !scene) return false;
        Node* parent = scene;
        if (batched) {
            parent = SpriteBatchNode::createWithTexture(texture, std::size_t(count));
            scene->addChild(parent);
        }
        std::uint32_t seed = 12345;
        auto random = [&] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < count; ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setAnchorPoint(Vec2::ZERO);
            parent->addChild(sprite);
            sprites.push_back(sprite);
            motion.push_back({random() * (kWidth - kSide), random() * (kHeight - kSide),
                              random() * 8 - 4, random() * 8 - 4});
        }
        if (director->getRunningScene()) director->replaceScene(scene);
        else director->runWithScene(scene);
        director->mainLoop();  // enters the scene
        return true;
    }

    void step()
    {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            Motion& m = motion[i];
            m.x += m.vx;
            m.y += m.vy;
            if (m.x < 0 || m.x > kWidth - kSide) m.vx = -m.vx;
            if (m.y < 0 || m.y > kHeight - kSide) m.vy = -m.vy;
            sprites[i]->setPosition(m.x, m.y);
        }
    }

    void end(Director* director)
    {
        director->popToRootScene();
        director->getRunningScene()->removeAllChildren();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// The scene's pass for its default camera without the draw: what the engine spends per sprite.
void BM_MovingSpritesVisit(benchmark::State& run)
{
    Director* director = directorWithView();
    MovingSprites moving;
    if (!moving.make(run, director)) return;
    Renderer* renderer = director->getRenderer();
    Camera* camera = moving.scene->getDefaultCamera();
    const Mat4 transform = moving.scene->getNodeToParentTransform();
    for (auto _ : run) {
        moving.step();
        Camera::setVisitingCamera(camera);
        renderer->setVisibilityCulling(camera->getViewProjectionMatrix(), director->getWinSize(),
                                       Rect(director->getVisibleOrigin(), director->getVisibleSize()));
        moving.scene->visit(renderer, transform, 0);
        renderer->clearVisibilityCulling();
        renderer->clean();
        Camera::setVisitingCamera(nullptr);
    }
    run.SetItemsProcessed(std::int64_t(run.iterations()) * run.range(0));
    moving.end(director);
}
BENCHMARK(BM_MovingSpritesVisit)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"sprites", "batched"});

// The director's whole frame (CPU of this thread only).
void BM_MovingSpritesFrame(benchmark::State& run)
{
    Director* director = directorWithView();
    MovingSprites moving;
    if (!moving.make(run, director)) return;
    for (auto _ : run) {
        moving.step();
        director->mainLoop();
    }
    run.SetItemsProcessed(std::int64_t(run.iterations()) * run.range(0));
    moving.end(director);
}
BENCHMARK(BM_MovingSpritesFrame)
    ->ArgsProduct({{1, 1000, 10000}, {0, 1}})
    ->ArgNames({"sprites", "batched"});

}  // namespace sprite_frame
}  // namespace
