// Skeletal animation at scale: 50 skinned models of 30 bones, each playing its clip, posed
// (blend, world matrices, palettes) and drawn every frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Mesh.h"
#include "3d/MeshSkin.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "base/Log.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/GLViewImpl.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {

using namespace engine;

// Builds a jointed strip model as JSON text, writes it to a temporary file and loads it back as 50
// sprites that share one clip. The scene is set up once, on first use, and kept in a static that
// both benchmarks share, so the poses carry on from one run to the next. Each iteration steps the
// actions by hand. One benchmark then updates only the skeletons and palettes, while the other
// runs the director's whole frame and waits for the GPU.
constexpr int kModels = 50;
constexpr int kBones = 30;

// The translation sits in the last four of the 16 values, so the matrix is written column by
// column.
std::string matrixJson(float x)
{
    std::ostringstream out;
    out << "[1,0,0,0,0,1,0,0,0,0,1,0," << x << ",0,0,1]";
    return out.str();
}

// A strip of `kBones` segments along x; vertex column i follows bone i. Bone i + 1 is a child
// of bone i, one unit further; the clip bends every bone about z and back.
std::string chainModelJson()
{
    std::ostringstream out;
    out << "{\"version\":\"0.7\",\"meshes\":[{\"attributes\":["
           "{\"size\":3,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_POSITION\"},"
           "{\"size\":2,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_TEX_COORD\"},"
           "{\"size\":4,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_BLEND_WEIGHT\"},"
           "{\"size\":4,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_BLEND_INDEX\"}],\"vertices\":[";
    for (int bone = 0; bone < kBones; ++bone) {
        for (int row = 0; row < 2; ++row) {
            // Thirteen floats in the order of the attributes above: position, texture coordinate,
            // weights, bone indices. The full weight is on one bone, so column 5 follows bone 5
            // alone. Only the very first vertex goes without a leading comma.
            out << (bone || row ? "," : "") << bone << "," << row * 0.3f << ",0," << bone / float(kBones) << "," << row
                << ",1,0,0,0," << bone << ",0,0,0";
        }
    }
    out << "],\"parts\":[{\"id\":\"strip\",\"indices\":[";
    // Stops one column early because each quad also uses the next column; bone 0 gives triangles
    // 0,2,1 and 1,2,3.
    for (int bone = 0; bone + 1 < kBones; ++bone) {
        const int a = bone * 2;
        out << (bone ? "," : "") << a << "," << a + 2 << "," << a + 1 << "," << a + 1 << "," << a + 2 << "," << a + 3;
    }
    out << "]}]}],\"materials\":[{\"id\":\"m\"}],\"nodes\":[";
    // Built from the last bone inwards to the root, because each node's text must contain its
    // finished child.
    std::string chain = "{\"id\":\"b" + std::to_string(kBones - 1) + "\",\"transform\":" + matrixJson(1) + "}";
    for (int bone = kBones - 2; bone >= 0; --bone) {
        // The root stays at 0 and every other bone is 1 from its parent, so bone i rests at x = i,
        // under vertex column i.
        chain = "{\"id\":\"b" + std::to_string(bone) + "\",\"transform\":" + matrixJson(bone ? 1.0f : 0.0f) +
                ",\"children\":[" + chain + "]}";
    }
    // Cuts the root's closing brace so that the skeleton flag lands inside the root object, then
    // closes it again.
    out << chain.substr(0, chain.size() - 1) << ",\"skeleton\":true},";
    out << "{\"id\":\"skin\",\"transform\":" << matrixJson(0) << ",\"parts\":[{\"meshpartid\":\"strip\",\"materialid\":\"m\",\"bones\":[";
    for (int bone = 0; bone < kBones; ++bone) {
        // Moving by -bone cancels the bone's rest position: for bone 5, a vertex at x = 5 goes to
        // 0 and the bone brings it back to 5, so the rest pose leaves the strip unchanged.
        out << (bone ? "," : "") << "{\"node\":\"b" << bone << "\",\"transform\":" << matrixJson(-float(bone)) << "}";
    }
    out << "]}]}],\"animations\":[{\"id\":\"bend\",\"length\":2,\"bones\":[";
    for (int bone = 0; bone < kBones; ++bone) {
        // A quaternion holds the half angle, so 0.05 means a bend of 0.1 rad per bone. Bends add
        // up along the chain, to 3 rad at bone 29 in the middle key.
        const float s = std::sin(0.05f);
        const float c = std::cos(0.05f);
        // Each key repeats the bone's rest translation, so the clip changes only rotation and the
        // segments keep their length.
        out << (bone ? "," : "") << "{\"boneId\":\"b" << bone << "\",\"keyframes\":["
            << "{\"keytime\":0,\"rotation\":[0,0,0,1],\"translation\":[" << (bone ? 1 : 0) << ",0,0]},"
            << "{\"keytime\":0.5,\"rotation\":[0,0," << s << "," << c << "],\"translation\":[" << (bone ? 1 : 0) << ",0,0]},"
            << "{\"keytime\":1,\"rotation\":[0,0,0,1],\"translation\":[" << (bone ? 1 : 0) << ",0,0]}]}";
    }
    out << "]}]}";
    return out.str();
}

struct SkinnedModelsScene {
    std::vector<Sprite3D*> sprites;
    std::vector<Animate3D*> actions;
    Director* director = nullptr;

    bool setUp()
    {
        setLogListener([](const std::string&) {});
        ProgramOptions& run = ProgramOptions::current();
        run.displayMode = ProgramOptions::DisplayMode::HEADLESS;
        run.width = 256;
        run.height = 256;
        director = Director::getInstance();
        GLViewImpl* view = GLViewImpl::create("skinned-models");
        if (!view) return false;
        director->setOpenGLView(view);
        view->setDesignResolutionSize(256, 256, ResolutionPolicy::EXACT_FIT);
        const std::string path = "/tmp/bench-skinned-chain.c3t";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the clip and the sprites read it.
        std::ofstream(path) << chainModelJson();
        Scene* scene = Scene::create();
        Animation3D* clip = Animation3D::create(path, "bend");
        if (!scene || !clip) return false;
        for (int i = 0; i < kModels; ++i) {
            Sprite3D* sprite = Sprite3D::create(path);
            if (!sprite) return false;
            // Ten models per row, using integer division: i = 23 lands in column 3 of row 2, at
            // (82, 100).
            sprite->setPosition3D(Vec3(10.0f + (i % 10) * 24.0f, 20.0f + (i / 10) * 40.0f, 0.0f));
            sprite->setScale(0.7f);
            scene->addChild(sprite);
            Animate3D* action = Animate3D::create(clip);
            // The actions are stepped by hand and kept as raw pointers in `actions`, so this
            // reference keeps them alive between runs.
            action->retain();
            action->startWithTarget(sprite);
            sprites.push_back(sprite);
            actions.push_back(action);
        }
        director->runWithScene(scene);
        // Runs one frame during set-up, so this first frame of the new scene falls outside the
        // timed loops.
        director->mainLoop();
        return true;
    }

    void animate()
    {
        for (Animate3D* action : actions) {
            action->step(1.0f / 60.0f);
            // Restarts a finished clip on the same sprite, so the models keep moving however many
            // iterations are run.
            if (action->isDone()) action->startWithTarget(action->getTarget());
        }
    }
};

// The shared scene, or null after marking the run as skipped.
SkinnedModelsScene* skinnedModelsScene(benchmark::State& run)
{
    static SkinnedModelsScene scene;
    // Set-up is tried once; if it fails, the result is remembered and each benchmark that asks is
    // skipped.
    static const bool ready = scene.setUp();
    if (!ready) run.SkipWithError("no GL surface or model");
    return ready ? &scene : nullptr;
}

// Steps every clip and recomputes every skeleton and palette (the CPU side of a frame).
void BM_AnimateSkinnedModels(benchmark::State& run)
{
    SkinnedModelsScene* scene = skinnedModelsScene(run);
    if (!scene) return;
    for (auto _ : run) {
        scene->animate();
        for (Sprite3D* sprite : scene->sprites) {
            // No director frame runs in this loop, so the skeleton has to be updated here before
            // the palette is read.
            sprite->getSkeleton()->updateBoneMatrix();
            benchmark::DoNotOptimize(sprite->getMeshByIndex(0)->getSkin()->getMatrixPalette());
        }
    }
    run.SetItemsProcessed(run.iterations() * kModels);
}
BENCHMARK(BM_AnimateSkinnedModels)->Unit(benchmark::kMicrosecond);

// A whole frame: clips stepped, then the director's frame (posing, palettes, 50 mesh
// commands) drawn and finished on the GPU.
void BM_AnimateAndDrawSkinnedModels(benchmark::State& run)
{
    SkinnedModelsScene* scene = skinnedModelsScene(run);
    if (!scene) return;
    for (auto _ : run) {
        scene->animate();
        scene->director->mainLoop();
        // GL may queue the drawing, so without this wait the time could leave out unfinished GPU
        // work.
        glFinish();
    }
    run.SetItemsProcessed(run.iterations() * kModels);
}
BENCHMARK(BM_AnimateAndDrawSkinnedModels)->Unit(benchmark::kMillisecond);

}  // namespace
