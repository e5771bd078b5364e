// Cost of applying a program state once per draw: with unchanged uniforms every write should
// end in the program's uniform cache (one comparison, no GL call); with changing ones each
// write reaches GL.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "math/Mat4.h"
#include "math/Vec4.h"
#include "platform/linux/HeadlessSurface.h"
#include "renderer/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "scene/Director.h"

namespace {

using namespace engine;

// CC_MVPMatrix is used without a declaration here, so the engine has to supply it when it builds
// the program.
constexpr const char* kProgramStateBenchVertex = R"(
attribute vec4 a_position;
uniform mat4 u_model;
void main() { gl_Position = CC_MVPMatrix * u_model * a_position; }
)";

constexpr const char* kProgramStateBenchFragment = R"(
uniform vec4 u_tint;
uniform float u_strength;
void main() { gl_FragColor = u_tint * u_strength; }
)";

// The surface and the state shared by every run.
struct ProgramStateBenchScene {
    std::unique_ptr<HeadlessSurface> surface;
    GLProgramState* state = nullptr;

    // The surface comes first, because the GPU query and the shader build need a current GL
    // context. Returns false when the surface or the program cannot be made, and `state` then
    // stays null.
    bool setUp()
    {
        surface = HeadlessSurface::create(64, 64);
        if (!surface) return false;
        Configuration::getInstance()->gatherGPUInfo();
        GLProgram* program =
            GLProgram::createWithByteArrays(kProgramStateBenchVertex, kProgramStateBenchFragment);
        if (!program) return false;
        state = GLProgramState::create(program);
        // The scene keeps a plain pointer, so it holds its own reference to the state between
        // runs.
        state->retain();
        state->setUniformMat4("u_model", Mat4::IDENTITY);
        state->setUniformVec4("u_tint", Vec4(1, 0.5f, 0.25f, 1));
        return true;
    }
};

ProgramStateBenchScene* programStateBenchScene()
{
    static ProgramStateBenchScene scene;
    // Set-up is tried once per process; after a failure every later call returns null, and the
    // benchmarks skip themselves.
    static const bool ready = scene.setUp();
    return ready ? &scene : nullptr;
}

void BM_ApplyUnchangedUniforms(benchmark::State& run)
{
    ProgramStateBenchScene* scene = programStateBenchScene();
    if (!scene) {
        run.SkipWithError("no GL context");
        return;
    }
    // Nothing is set between passes, so after the first one each apply meets the values already
    // written.
    for (auto _ : run) scene->state->apply(Mat4::IDENTITY);
}
BENCHMARK(BM_ApplyUnchangedUniforms);

void BM_ApplyChangingUniforms(benchmark::State& run)
{
    ProgramStateBenchScene* scene = programStateBenchScene();
    if (!scene) {
        run.SkipWithError("no GL context");
        return;
    }
    float strength = 0.0f;
    for (auto _ : run) {
        // Each pass needs a value unlike the last. Adding 1 to a float ensures that up to
        // 16,777,216, where whole numbers stop being exact.
        strength += 1.0f;
        scene->state->setUniformFloat("u_strength", strength);
        scene->state->apply(Mat4::IDENTITY);
    }
    // Lets queued GL work finish, outside the timed loop, before another benchmark starts.
    glFinish();
}
BENCHMARK(BM_ApplyChangingUniforms);

}  // namespace
