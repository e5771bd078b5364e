// Per-frame costs of the busiest 2D nodes: a 10,000-particle quad system stepped and drawn
// (simulation, quad building and the renderer's batching), and a 100 × 100 orthogonal tile
// layer drawn (one atlas draw of 10,000 quads). Also the cost of one more system made from a
// particle list already used (a board makes one per ball from the same list when it starts).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

#include "2d/ParticleSystemQuad.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "base/base64.h"
#include "image/Image.h"
#include "platform/linux/HeadlessSurface.h"
#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "storage/PropertyList.h"

namespace {

using namespace engine;

constexpr int kBenchParticles = 10000;
// Tiles per side, so the layer has 100 × 100 = 10,000 of them.
constexpr int kBenchLayerSide = 100;

// The surface, renderer, a 10,000-particle system in full flow and a 100 × 100 tile map.
struct ParticleTileBenchScene {
    // Declared before the renderer so that it is destroyed after it: members go in reverse order,
    // and the renderer's GL objects need the surface's context.
    std::unique_ptr<HeadlessSurface> surface;
    std::unique_ptr<Renderer> renderer;
    ParticleSystemQuad* particles = nullptr;
    TMXTiledMap* map = nullptr;

    // Runs once, from particleTileBenchScene(), and stops at the first step that fails. The
    // surface comes first because the GPU query, the renderer and the textures all need a GL
    // context.
    bool setUp()
    {
        setLogListener([](const std::string&) {});
        surface = HeadlessSurface::create(512, 512);
        if (!surface) return false;
        Configuration::getInstance()->gatherGPUInfo();
        RenderState::StateBlock::initialize();
        Mat4 projection;
        // No view is given to the director here, so the projection is loaded by hand. It maps one
        // unit to one pixel of the 512 × 512 surface, which puts the particle system at (256, 256)
        // in the middle.
        Mat4::createOrthographicOffCenter(0, 512, 0, 512, -1024, 1024, &projection);
        Director::getInstance()->loadMatrix(MatrixStackType::PROJECTION, projection);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        return setUpParticles() && setUpMap();
    }

    bool setUpParticles()
    {
        particles = ParticleSystemQuad::createWithTotalParticles(kBenchParticles);
        if (!particles) return false;
        // The scene keeps its own reference, because BM_QuadParticlesFromList clears the
        // autorelease pool while this system is still to be used.
        particles->retain();
        auto* texture = new Texture2D();
        const unsigned char pixels[8 * 8 * 4] = {255};
        texture->initWithData(pixels, sizeof(pixels), Texture2D::PixelFormat::RGBA8888, 8, 8, Size(8, 8));
        particles->setTexture(texture);
        // Drops the reference from new; the particle system holds its own from setTexture().
        texture->release();
        particles->setDuration(ParticleSystem::DURATION_INFINITY);
        particles->setLife(2.0f);
        particles->setLifeVar(0.5f);
        // About 6,667 particles a second. With the shortest life of 2.0 - 0.5 = 1.5 s that already
        // sustains 10,000, so the system stays at or near its limit.
        particles->setEmissionRate(kBenchParticles / 1.5f);
        particles->setSpeed(100);
        particles->setSpeedVar(50);
        particles->setAngleVar(180);
        particles->setGravity(Vec2(0, -50));
        particles->setRadialAccel(10);
        particles->setTangentialAccel(5);
        particles->setStartSize(8);
        particles->setEndSize(2);
        particles->setStartColor(Color4F(1, 0.5f, 0.2f, 1));
        particles->setEndColor(Color4F(0.2f, 0.2f, 1, 0));
        particles->setPosition(256, 256);
        // 180 steps are 3 s, longer than the longest life of 2.5 s, so the first particles have
        // died and births and deaths are both under way before timing starts.
        for (int i = 0; i < 180; ++i) particles->update(1.0f / 60.0f);  // reach the steady state
        // A system less than half full would not be the load the benchmark is meant to measure, so
        // it counts as a failed set-up.
        return particles->getParticleCount() > kBenchParticles / 2;
    }

    bool setUpMap()
    {
        const std::string folder = "/tmp/copper-bench-tiles";
        // Removes the picture of an earlier run, so that the map cannot load an old one.
        std::remove((folder + "/tiles.png").c_str());
        ::mkdir(folder.c_str(), 0755);
        // Opaque white, 32 × 8 pixels: four 8 × 8 tiles side by side, which get the ids 1 to 4 as
        // the tile set starts at 1.
        std::vector<unsigned char> pixels(32 * 8 * 4, 255);
        Image image;
        image.initWithRawData(pixels.data(), std::int64_t(pixels.size()), 32, 8, 8, false);
        if (!image.saveToFile(folder + "/tiles.png", false)) return false;
        std::vector<unsigned char> ids;
        for (int i = 0; i < kBenchLayerSide * kBenchLayerSide; ++i) {
            // Ids run 1, 2, 3, 4, 1 and so on. They start at 1 because 0 marks an empty cell in a
            // TMX layer, and the check at the end expects every cell to hold a tile.
            const std::uint32_t gid = 1 + std::uint32_t(i % 4);
            // TMX layer data holds each id as four bytes, lowest first: id 3 becomes 3, 0, 0, 0.
            // The whole layer is 40,000 bytes before packing.
            for (int shift = 0; shift < 32; shift += 8) ids.push_back(static_cast<unsigned char>(gid >> shift));
        }
        // length goes in as the room available and comes back from compress2 as the bytes used, so
        // the encoding below takes length and not packed.size(), which is the worst case.
        uLongf length = compressBound(uLong(ids.size()));
        std::vector<unsigned char> packed(length);
        compress2(packed.data(), &length, ids.data(), uLong(ids.size()), 6);
        char* text = nullptr;
        base64Encode(packed.data(), static_cast<unsigned int>(length), &text);
        const std::string side = std::to_string(kBenchLayerSide);
        const std::string tmx =
            "<map orientation=\"orthogonal\" width=\"" + side + "\" height=\"" + side +
            "\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" "
            "tileheight=\"8\"><image source=\"tiles.png\"/></tileset><layer name=\"ground\" width=\"" + side +
            "\" height=\"" + side + "\"><data encoding=\"base64\" compression=\"zlib\">" + text + "</data></layer></map>";
        // The encoder allocated this buffer; it can go now that the text has been copied into tmx.
        std::free(text);
        // The XML names its picture as plain tiles.png, so the folder passed here has to be the
        // one the picture was saved in.
        map = TMXTiledMap::createWithXML(tmx, folder);
        if (!map) return false;
        map->retain();
        // Proves that the layer was decoded in full; BM_TileLayerDraw relies on it and uses the
        // layer without a null test.
        return map->getLayer("ground") && map->getLayer("ground")->getTileCount() == std::size_t(kBenchLayerSide * kBenchLayerSide);
    }
};

ParticleTileBenchScene* particleTileBenchScene()
{
    // Both statics are initialised once, on the first call, so the benchmarks share one scene and
    // pay for it outside their timed loops. After a failure every call returns null and set-up is
    // not repeated.
    static ParticleTileBenchScene scene;
    static const bool ready = scene.setUp();
    if (!ready) std::fprintf(stderr, "particles_and_tiles: set-up failed\n");
    return ready ? &scene : nullptr;
}

// One frame of the particle system: a 1/60 s step, then its quads drawn.
void BM_QuadParticlesUpdateAndDraw(benchmark::State& state)
{
    ParticleTileBenchScene* scene = particleTileBenchScene();
    if (!scene) {
        state.SkipWithError("no GL surface");
        return;
    }
    for (auto _ : state) {
        scene->particles->update(1.0f / 60.0f);
        // draw() only queues the quads; render() sends them to GL and glFinish() waits for the
        // result, so all three are needed to time a whole frame.
        scene->particles->draw(scene->renderer.get(), Mat4::IDENTITY, 0);
        scene->renderer->render();
        glFinish();
    }
    state.counters["particles"] = double(scene->particles->getParticleCount());
    state.SetItemsProcessed(state.iterations() * std::int64_t(scene->particles->getParticleCount()));
}
BENCHMARK(BM_QuadParticlesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// One frame of a 100 × 100 orthogonal tile layer.
// A system made from a list of the size the game's ball sparkle has (its texture cached).
void BM_QuadParticlesFromList(benchmark::State& state)
{
    // The scene itself is not used, but its set-up is needed: it provides the GL context, the
    // folder for the list and the tiles.png that the list names as its texture.
    if (!particleTileBenchScene()) {
        state.SkipWithError("no GL surface");
        return;
    }
    const std::string list = "/tmp/copper-bench-tiles/spark.plist";
    ValueMap keys;
    const char* const numbers[] = {
        "angle", "angleVariance", "duration", "emitterType", "finishColorAlpha", "finishColorBlue",
        "finishColorGreen", "finishColorRed", "finishColorVarianceAlpha", "finishColorVarianceBlue",
        "finishColorVarianceGreen", "finishColorVarianceRed", "finishParticleSize", "finishParticleSizeVariance",
        "gravityx", "gravityy", "particleLifespan", "particleLifespanVariance", "radialAccelVariance",
        "radialAcceleration", "rotationEnd", "rotationEndVariance", "rotationStart", "rotationStartVariance",
        "sourcePositionVariancex", "sourcePositionVariancey", "sourcePositionx", "sourcePositiony", "speed",
        "speedVariance", "startColorAlpha", "startColorBlue", "startColorGreen", "startColorRed",
        "startColorVarianceAlpha", "startColorVarianceBlue", "startColorVarianceGreen", "startColorVarianceRed",
        "startParticleSize", "startParticleSizeVariance", "tangentialAccelVariance", "tangentialAcceleration"};
    // Fills every numeric key with a harmless 0.5 first. emitterType is among them, so the
    // whole-number values below must be set after this loop.
    for (const char* key : numbers) keys[key] = Value(0.5);
    keys["emitterType"] = Value(0);
    keys["maxParticles"] = Value(30);
    keys["blendFuncSource"] = Value(770);
    keys["blendFuncDestination"] = Value(1);
    keys["textureFileName"] = Value("tiles.png");
    const std::string text = PropertyList::serialize(keys);
    // Written once, before timing. If the file cannot be opened this step is passed over, and a
    // list that does not load is reported by the null test in the loop.
    if (std::FILE* file = std::fopen(list.c_str(), "w")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    for (auto _ : state) {
        ParticleSystemQuad* system = ParticleSystemQuad::create(list);
        if (!system) {
            state.SkipWithError("the list does not load");
            return;
        }
        benchmark::DoNotOptimize(system);
        // Lets go of the new system within its own iteration, so systems do not pile up and their
        // destruction is timed as well. The shared particle system and map survive because set-up
        // retained them.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}
BENCHMARK(BM_QuadParticlesFromList)->Unit(benchmark::kMicrosecond);

void BM_TileLayerDraw(benchmark::State& state)
{
    ParticleTileBenchScene* scene = particleTileBenchScene();
    if (!scene) {
        state.SkipWithError("no GL surface");
        return;
    }
    TMXLayer* layer = scene->map->getLayer("ground");
    for (auto _ : state) {
        // Visits the layer alone, leaving out the map node above it; the quads reach GL in the
        // render() call that follows.
        layer->visit(scene->renderer.get(), Mat4::IDENTITY, 0);
        scene->renderer->render();
        glFinish();
    }
    // One item is one tile, so each iteration counts as 10,000 items.
    state.SetItemsProcessed(state.iterations() * std::int64_t(layer->getTileCount()));
}
BENCHMARK(BM_TileLayerDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
