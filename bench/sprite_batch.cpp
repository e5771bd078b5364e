// Sprite costs that grow with a scene: recomputing the quads of moved sprites in a batch node
// (only dirty sprites should do work), and reading a large sprite sheet into frames.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "platform/linux/HeadlessSurface.h"
#include "renderer/Configuration.h"
#include "renderer/Texture2D.h"
#include "storage/PropertyList.h"

namespace {

using namespace engine;

constexpr int kSpriteBatchBenchSprites = 2000;

// The surface, a 4 × 4 texture and a batch node of sprites, shared by every run.
struct SpriteBatchBenchScene {
    std::unique_ptr<HeadlessSurface> surface;
    SpriteBatchNode* batch = nullptr;

    bool setUp()
    {
        surface = HeadlessSurface::create(64, 64);
        if (!surface) return false;
        Configuration::getInstance()->gatherGPUInfo();
        auto* texture = new Texture2D();
        const unsigned char pixels[4 * 4 * 4] = {};
        texture->initWithData(pixels, sizeof(pixels), Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4));
        batch = SpriteBatchNode::createWithTexture(texture, kSpriteBatchBenchSprites);
        texture->release();
        if (!batch) return false;
        batch->retain();
        for (int i = 0; i < kSpriteBatchBenchSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(batch->getTexture());
            sprite->setPosition(float(i % 50), float(i / 50));
            batch->addChild(sprite);
        }
        batch->updateTransform();
        return true;
    }
};

SpriteBatchBenchScene* spriteBatchBenchScene()
{
    static SpriteBatchBenchScene scene;
    static const bool ready = scene.setUp();
    return ready ? &scene : nullptr;
}

// Moves `moved` sprites of the batch each iteration and recomputes the batch's quads.
void BM_BatchQuadsAfterMoves(benchmark::State& run)
{
    SpriteBatchBenchScene* scene = spriteBatchBenchScene();
    if (!scene) {
        run.SkipWithError("no GL context");
        return;
    }
    const auto moved = std::size_t(run.range(0));
    float step = 0;
    for (auto _ : run) {
        step += 1;
        auto& children = scene->batch->getChildren();
        for (std::size_t i = 0; i < moved; ++i) children.at(i)->setRotation(step);
        scene->batch->updateTransform();
    }
    run.SetItemsProcessed(std::int64_t(run.iterations()) * run.range(0));
}
BENCHMARK(BM_BatchQuadsAfterMoves)->Arg(0)->Arg(100)->Arg(kSpriteBatchBenchSprites);

// Reads a format-3 sheet of `frames` frames, each with a small polygon.
void BM_ReadSpriteSheet(benchmark::State& run)
{
    setLogListener([](const std::string&) {});
    ValueMap frames;
    for (int i = 0; i < run.range(0); ++i) {
        ValueMap frame;
        frame["spriteSize"] = Value("{16,16}");
        frame["textureRect"] = Value("{{0,0},{16,16}}");
        frame["spriteSourceSize"] = Value("{16,16}");
        frame["spriteOffset"] = Value("{0,0}");
        frame["vertices"] = Value("0 0 16 0 16 16 0 16");
        frame["verticesUV"] = Value("0 0 16 0 16 16 0 16");
        frame["triangles"] = Value("0 1 2 0 2 3");
        frames["frame" + std::to_string(i) + ".png"] = Value(frame);
    }
    ValueMap metadata;
    metadata["format"] = Value(3);
    metadata["size"] = Value("{256,256}");
    ValueMap sheet;
    sheet["frames"] = Value(frames);
    sheet["metadata"] = Value(metadata);
    const std::string text = PropertyList::serialize(sheet);
    for (auto _ : run) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFileContent(text, nullptr);
        SpriteFrameCache::destroyInstance();
    }
    run.SetItemsProcessed(std::int64_t(run.iterations()) * run.range(0));
}
BENCHMARK(BM_ReadSpriteSheet)->Arg(500);

}  // namespace
