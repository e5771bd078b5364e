// Per-frame costs of skeletal armatures: 100 armatures of 20 bones each (chains of five under
// one another, every bone showing a sprite) playing a looping movement. One frame advances
// every armature by 1/60 s; the drawing run also queues and renders their skins.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/DataReaderHelper.h"
#include "base/Log.h"
#include "platform/linux/HeadlessSurface.h"
#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"

namespace {

using namespace engine;
using namespace engine::studio;

constexpr int kArmatures = 100;
// With chains of five this makes four chains, rooted at bones 0, 5, 10 and 15. `setUp` checks the
// built armature against this count, and the item rates are computed from it.
constexpr int kBones = 20;

/// The rig's JSON: bone i hangs under bone i - 1 within chains of five; every bone swings
/// between two key frames over 30 frames.
std::string rigJson()
{
    // Both lists grow in one loop because the movement refers to bones by name: an entry in
    // `frames` has to carry the name its bone has in `bones`.
    std::string bones, frames;
    for (int i = 0; i < kBones; ++i) {
        const std::string name = "b" + std::to_string(i);
        // Bone 5 starts a new chain with no parent, while bone 6 hangs under "b5".
        const std::string parent = i % 5 == 0 ? "" : "b" + std::to_string(i - 1);
        bones += std::string(i ? "," : "") + "{\"name\": \"" + name + "\", \"parent\": \"" + parent +
                 "\", \"x\": 6, \"display_data\": [{\"name\": \"part.png\", \"displayType\": 0, \"skin_data\": "
                 "[{\"kX\": 0, \"kY\": 0}]}]}";
        // The last key frame repeats the first, so the loop closes without a jump. Key frames 0 to
        // 30 span 31 frames, which is the duration given below.
        frames += std::string(i ? "," : "") + "{\"name\": \"" + name +
                  "\", \"frame_data\": [{\"fi\": 0, \"kX\": 0, \"kY\": 0}, {\"fi\": 15, \"kX\": 0.4, \"kY\": -0.4, "
                  "\"y\": 3}, {\"fi\": 30, \"kX\": 0, \"kY\": 0}]}";
    }
    return "{\"armature_data\": [{\"name\": \"rig\", \"version\": 0.3, \"bone_data\": [" + bones +
           "]}], \"animation_data\": [{\"name\": \"rig\", \"mov_data\": [{\"name\": \"swing\", \"dr\": 31, \"lp\": true, "
           "\"mov_bone_data\": [" + frames + "]}]}]}";
}

// Holds what both benchmarks share. Members are destroyed in reverse order, so the surface has to
// stay declared before the renderer for the GL context to outlive it.
struct ArmatureBenchScene {
    std::unique_ptr<HeadlessSurface> surface;
    std::unique_ptr<Renderer> renderer;
    std::vector<Armature*> armatures;

    // The surface comes first because the steps after it need a current GL context; the sprite
    // frame and the rig data must then be registered before an armature is created from them.
    // Returns false as soon as the surface, the rig data or an armature fails.
    bool setUp()
    {
        setLogListener([](const std::string&) {});
        surface = HeadlessSurface::create(512, 512);
        if (!surface) return false;
        Configuration::getInstance()->gatherGPUInfo();
        RenderState::StateBlock::initialize();
        Mat4 projection;
        // The projection spans the same 512 × 512 as the surface, so one unit is one pixel.
        Mat4::createOrthographicOffCenter(0, 512, 0, 512, -1024, 1024, &projection);
        Director::getInstance()->loadMatrix(MatrixStackType::PROJECTION, projection);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();

        auto* texture = new Texture2D();
        // Blank pixels are enough, as the benchmarks measure time and do not read the picture
        // back.
        const unsigned char pixels[4 * 4 * 4] = {};
        texture->initWithData(pixels, sizeof(pixels), Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4));
        // The name has to equal the display name written by `rigJson`, which is how the bones find
        // their sprite.
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4), false, Vec2(0, 0), Size(4, 4)), "part.png");
        texture->release();

        ArmatureFileContext context;
        context.fileName = "rig.json";
        if (!DataReaderHelper::addDataFromJsonCache(rigJson(), context)) return false;
        for (int i = 0; i < kArmatures; ++i) {
            Armature* armature = Armature::create("rig");
            // A rig with bones missing would do less work than the item count claims, so it fails
            // the setup.
            if (!armature || armature->getBoneDic().size() != kBones) return false;
            // The armatures are not added to any parent, so this reference is what keeps them
            // alive between frames.
            armature->retain();
            // A grid of ten by ten, 50 apart, with origins from 10 to 460 and so inside the
            // surface: armature 37 stands at (360, 160).
            armature->setPosition(float(i % 10) * 50 + 10, float(i / 10) * 50 + 10);
            armature->getAnimation()->play("swing");
            // Staggers the starting frames, so that the armatures do not all pass a key frame in
            // the same update. It follows `play`, which selects the movement to jump within.
            armature->getAnimation()->gotoAndPlay(i % 30);
            armatures.push_back(armature);
        }
        return true;
    }
};

// The function statics run the setup once, on the first call, outside the timed loops. A failure
// is remembered too: later calls return null without trying again or printing again.
ArmatureBenchScene* armatureBenchScene()
{
    static ArmatureBenchScene scene;
    static const bool ready = scene.setUp();
    if (!ready) std::fprintf(stderr, "armature_playback: the scene could not be set up\n");
    return ready ? &scene : nullptr;
}

void BM_ArmatureUpdate(benchmark::State& state)
{
    ArmatureBenchScene* scene = armatureBenchScene();
    if (!scene) {
        state.SkipWithError("no scene");
        return;
    }
    for (auto _ : state) {
        // One iteration is a whole frame for all the armatures, so the reported time is per frame
        // and the item rate is in bones: 100 * 20 = 2000 an iteration.
        for (Armature* armature : scene->armatures) armature->update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * kArmatures * kBones);
}
BENCHMARK(BM_ArmatureUpdate)->Unit(benchmark::kMicrosecond);

// Takes over the armatures in whatever pose earlier runs left them, as the scene is shared.
// `visit` only queues the skins; `render` then issues the drawing.
void BM_ArmatureUpdateAndDraw(benchmark::State& state)
{
    ArmatureBenchScene* scene = armatureBenchScene();
    if (!scene) {
        state.SkipWithError("no scene");
        return;
    }
    for (auto _ : state) {
        // Cleared each frame, so the counter read after the loop covers the last frame rather than
        // the sum of all.
        scene->renderer->clearDrawStats();
        for (Armature* armature : scene->armatures) armature->update(1.0f / 60.0f);
        for (Armature* armature : scene->armatures) armature->visit(scene->renderer.get(), Mat4::IDENTITY, 0);
        scene->renderer->render();
        // Waits until GL has finished the frame; without it the loop would time little more than
        // handing over the commands.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kArmatures * kBones);
    state.counters["draw_calls"] = double(scene->renderer->getDrawnBatches());
}
BENCHMARK(BM_ArmatureUpdateAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
