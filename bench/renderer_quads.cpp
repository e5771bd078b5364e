// Renderer cost per quad: many small quad commands sharing one material, batched, transformed
// on the CPU, uploaded and drawn on the headless GL surface.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/BlendFunc.h"
#include "math/Mat4.h"
#include "platform/linux/HeadlessSurface.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/Configuration.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/VertexTypes.h"
#include "scene/Director.h"

namespace {

using namespace engine;

// The surface, renderer and material shared by every run.
struct RendererQuadsScene {
    std::unique_ptr<HeadlessSurface> surface;
    std::unique_ptr<Renderer> renderer;
    GLProgramState* programState = nullptr;
    GLuint texture = 0;
    GLuint otherTexture = 0;

    bool setUp()
    {
        surface = HeadlessSurface::create(512, 512);
        if (!surface) return false;
        Configuration::getInstance()->gatherGPUInfo();
        RenderState::StateBlock::initialize();
        // One unit per pixel, so the quads land on the surface and are really rasterised.
        Mat4 projection;
        Mat4::createOrthographicOffCenter(0, 512, 0, 512, -1024, 1024, &projection);
        Director::getInstance()->loadMatrix(MatrixStackType::PROJECTION, projection);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        programState = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP);
        const unsigned char white[4] = {255, 255, 255, 255};
        glGenTextures(1, &texture);
        GL::bindTexture2D(texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glGenTextures(1, &otherTexture);
        GL::bindTexture2D(otherTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        return programState != nullptr;
    }
};

RendererQuadsScene& rendererQuadsScene()
{
    static RendererQuadsScene scene;
    static const bool ready = scene.setUp();
    if (!ready) std::fprintf(stderr, "renderer_quads: no headless GL surface\n");
    return scene;
}

// Quads of 8 × 8 pixels spread over the surface.
std::vector<V3F_C4B_T2F_Quad> rendererQuadsGrid(std::size_t quadCount)
{
    std::vector<V3F_C4B_T2F_Quad> quads(quadCount);
    for (std::size_t i = 0; i < quadCount; ++i) {
        const float x = float(i % 500);
        const float y = float((i / 500) % 500);
        V3F_C4B_T2F_Quad& q = quads[i];
        q.tl = {Vec3(x, y + 8, 0), Color4B::WHITE, {0, 1}};
        q.bl = {Vec3(x, y, 0), Color4B::WHITE, {0, 0}};
        q.tr = {Vec3(x + 8, y + 8, 0), Color4B::WHITE, {1, 1}};
        q.br = {Vec3(x + 8, y, 0), Color4B::WHITE, {1, 0}};
    }
    return quads;
}

// One frame of `quadCount` one-quad commands (a sprite each); every `materialRun` quads the
// texture changes (0: one material for all).
void rendererQuadsFrames(benchmark::State& state, std::size_t materialRun)
{
    RendererQuadsScene& scene = rendererQuadsScene();
    if (!scene.renderer) {
        state.SkipWithError("no GL surface");
        return;
    }
    const auto quadCount = static_cast<std::size_t>(state.range(0));
    std::vector<V3F_C4B_T2F_Quad> quads = rendererQuadsGrid(quadCount);
    std::vector<QuadCommand> commands(quadCount);
    Mat4 modelView;
    Mat4::createTranslation(1.0f, 2.0f, 0.0f, &modelView);

    for (auto _ : state) {
        scene.renderer->clearDrawStats();
        for (std::size_t i = 0; i < quadCount; ++i) {
            const bool other = materialRun > 0 && (i / materialRun) % 2 == 1;
            commands[i].init(0.0f, other ? scene.otherTexture : scene.texture, scene.programState,
                             BlendFunc::ALPHA_PREMULTIPLIED, &quads[i], 1, modelView, 0);
            scene.renderer->addCommand(&commands[i]);
        }
        scene.renderer->render();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(quadCount));
    state.counters["draw_calls"] = double(scene.renderer->getDrawnBatches());
    state.counters["ns_per_quad"] = benchmark::Counter(
        double(state.iterations()) * double(quadCount),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// All quads share one material: one draw call per 16384 quads.
void BM_RendererBatchedQuads(benchmark::State& state)
{
    rendererQuadsFrames(state, 0);
}
BENCHMARK(BM_RendererBatchedQuads)->Arg(100)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// The material changes after every quad: one draw call per quad (the worst case).
void BM_RendererAlternatingMaterials(benchmark::State& state)
{
    rendererQuadsFrames(state, 1);
}
BENCHMARK(BM_RendererAlternatingMaterials)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
