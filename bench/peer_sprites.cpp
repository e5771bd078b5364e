// The engine's twin of the shared peer sprite workload: N moving 32 × 32 alpha sprites of one
// texture at 640 × 1140, the peers' seeded motion, a GL finish every frame, the median of the
// frames after 30 warm-up frames. Everything goes through the public API: Sprite nodes moved
// each frame and drawn by the director's own frame, on a headless surface.
//
//   bench_peer_sprites N FRAMES [nearest|linear] [sprites|batch]
//
// prints "engine-<mode>-<sampling> n=N median_ms=... p90_ms=..." like the peers. "sprites" puts
// the sprites straight under the scene; "batch" puts them under one SpriteBatchNode.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PeerSpriteWorkload.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/PoolManager.h"
#include "base/AutoreleasePool.h"
#include "image/Image.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/ProgramOptions.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
namespace peer_sprites {

using namespace peer_sprite_workload;

engine::Texture2D* ballTexture(bool nearest)
{
    std::vector<std::uint8_t> pixels = ballPixels();
    auto* image = new engine::Image();
    engine::Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), std::int64_t(pixels.size()), kSide, kSide, 8, false)) {
        texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "peer-ball");
    }
    image->release();
    if (texture) {
        if (nearest) texture->setAliasTexParameters();
        else texture->setAntiAliasTexParameters();
    }
    return texture;
}

struct Options {
    int sprites = 10000;
    int frames = 100;
    bool nearest = true;
    bool batch = false;
};

bool parse(int argc, char** argv, Options& options)
{
    if (argc > 1) options.sprites = std::atoi(argv[1]);
    if (argc > 2) options.frames = std::atoi(argv[2]);
    if (argc > 3) options.nearest = std::strcmp(argv[3], "linear") != 0;
    if (argc > 4) options.batch = std::strcmp(argv[4], "batch") == 0;
    return options.sprites >= 0 && options.frames > 0;
}

}  // namespace peer_sprites
}  // namespace

int main(int argc, char** argv)
{
    using namespace peer_sprites;
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "bench_peer_sprites: usage: N FRAMES [nearest|linear] [sprites|batch]\n");
        return 2;
    }
    engine::ProgramOptions& run = engine::ProgramOptions::current();
    run.displayMode = engine::ProgramOptions::DisplayMode::HEADLESS;
    run.width = kWidth;
    run.height = kHeight;

    engine::Director* director = engine::Director::getInstance();
    engine::GLViewImpl* view = engine::GLViewImpl::create("peer-sprites");
    if (!view) {
        std::fprintf(stderr, "bench_peer_sprites: no GL surface\n");
        return 1;
    }
    director->setOpenGLView(view);
    view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::EXACT_FIT);
    director->getRenderer()->setClearColor(engine::Color4F(30 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1.0f));

    engine::Texture2D* texture = ballTexture(options.nearest);
    engine::Scene* scene = engine::Scene::create();
    if (!texture || !scene) return 1;
    engine::Node* parent = scene;
    if (options.batch) {
        parent = engine::SpriteBatchNode::createWithTexture(texture, std::size_t(options.sprites));
        scene->addChild(parent);
    }
    std::vector<Bunny> bunnies = makeBunnies(options.sprites);
    std::vector<engine::Sprite*> sprites;
    for (std::size_t i = 0; i < bunnies.size(); ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(engine::Vec2::ZERO);  // positions are top-left corners, y down
        parent->addChild(sprite);
        sprites.push_back(sprite);
    }
    director->runWithScene(scene);

    std::vector<double> times;
    for (int frame = 0; frame < options.frames + kWarmUpFrames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        step(bunnies);
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setPosition(bunnies[i].x, float(kHeight - kSide) - bunnies[i].y);
        }
        director->mainLoop();
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        if (frame >= kWarmUpFrames) {
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    char who[64];
    std::snprintf(who, sizeof who, "engine-%s-%s", options.batch ? "batch" : "sprites",
                  options.nearest ? "nearest" : "linear");
    report(who, options.sprites, times);
    engine::Director::destroyInstance();
    return 0;
}
