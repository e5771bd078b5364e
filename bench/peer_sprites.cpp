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

constexpr int kWidth = 640, kHeight = 1140, kSide = 32, kWarmUpFrames = 30;

struct Bunny {
    float x, y, vx, vy;
};

// The peers' motion, seed and picture, so that every program draws the same frames.
std::vector<Bunny> makeBunnies(int count)
{
    std::vector<Bunny> bunnies(std::size_t(std::max(count, 0)));
    std::uint32_t seed = 12345;
    auto random = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (Bunny& b : bunnies) {
        b.x = random() * (kWidth - kSide);
        b.y = random() * (kHeight - kSide);
        b.vx = random() * 8 - 4;
        b.vy = random() * 8 - 4;
    }
    return bunnies;
}

void step(std::vector<Bunny>& bunnies)
{
    for (Bunny& b : bunnies) {
        b.x += b.vx;
        b.y += b.vy;
        if (b.x < 0 || b.x > kWidth - kSide) b.vx = -b.vx;
        if (b.y < 0 || b.y > kHeight - kSide) b.vy = -b.vy;
    }
}

std::vector<std::uint8_t> ballPixels()
{
    std::vector<std::uint8_t> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            std::uint8_t* p = &pixels[std::size_t((y * kSide + x) * 4)];
            p[0] = std::uint8_t(80 + x * 5);
            p[1] = std::uint8_t(200 - y * 4);
            p[2] = 220;
            p[3] = dx * dx + dy * dy < 15.5f * 15.5f ? 255 : 0;
        }
    }
    return pixels;
}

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
    std::sort(times.begin(), times.end());
    std::printf("engine-%s-%s n=%d median_ms=%.3f p90_ms=%.3f\n", options.batch ? "batch" : "sprites",
                options.nearest ? "nearest" : "linear", options.sprites, times[times.size() / 2],
                times[times.size() * 9 / 10]);
    engine::Director::destroyInstance();
    return 0;
}
