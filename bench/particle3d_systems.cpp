// 3D particles at scale: a 5,000-particle billboard technique with three affectors (update
// alone, and update plus the director's drawn frame), and ribbon trails behind 50 to 400
// particles (updated and drawn), to show the trails' cost growing linearly with the count.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>

#include "base/Log.h"
#include "particle3d/pu/PUColorAffector.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PULinearForceAffector.h"
#include "particle3d/pu/PUParticle3DQuadRender.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUPointEmitter.h"
#include "particle3d/pu/PURibbonTrailRender.h"
#include "particle3d/pu/PUVortexAffector.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/ProgramOptions.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// Sets up the director on the first call and returns the same one afterwards. A failed set-up is
// remembered too: the static then holds null, later calls do not try again, and each benchmark has
// to test for it.
Director* headlessDirector() {
    static Director* director = [] {
        setLogListener([](const std::string&) {});
        ProgramOptions& run = ProgramOptions::current();
        // The mode and size are set before the view is created, because create() is given nothing
        // but a name.
        run.displayMode = ProgramOptions::DisplayMode::HEADLESS;
        run.width = 256;
        run.height = 256;
        Director* d = Director::getInstance();
        GLViewImpl* view = GLViewImpl::create("particle3d-bench");
        // The cast gives both return statements the type Director*; a bare nullptr would make the
        // lambda's return type ambiguous.
        if (!view) return static_cast<Director*>(nullptr);
        d->setOpenGLView(view);
        // The design size equals the surface size, so one scene unit is one pixel and (128, 128)
        // is the centre, where makeSystem puts its technique.
        view->setDesignResolutionSize(256, 256, ResolutionPolicy::EXACT_FIT);
        return d;
    }();
    return director;
}

/// A system of one technique emitting `quota` particles with a long life, filled up front.
PUParticleSystem3D* makeSystem(unsigned quota, PURender* render, bool affectors, float speed) {
    // The outer system is only the parent; quota, emitter, affectors and render all belong to the
    // technique, its single child. techniqueOf() relies on this shape.
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    technique->setPosition3D(Vec3(128.0f, 128.0f, 0.0f));
    technique->setParticleQuota(quota);
    technique->setDefaultParticleWidth(4.0f);
    technique->setDefaultParticleHeight(4.0f);
    PUPointEmitter* emitter = PUPointEmitter::create();
    // The rate equals the quota and emission is forced, so the particles come out together instead
    // of over a second. run() counts on this, as it gives the system only two frames after
    // starting it.
    emitter->setEmissionRate(new PUDynamicAttributeFixed(static_cast<float>(quota)));
    emitter->setForceEmission(true);
    // Long enough that no particle expires while measuring, which keeps the load constant: at 1/60
    // s a step, 1e6 s is 60 million steps.
    emitter->setTimeToLive(new PUDynamicAttributeFixed(1e6f));
    emitter->setVelocity(new PUDynamicAttributeFixed(speed));
    emitter->setAngle(new PUDynamicAttributeFixed(180.0f));
    technique->addEmitter(emitter);
    if (affectors) {
        PULinearForceAffector* gravity = PULinearForceAffector::create();
        gravity->setForceVector(Vec3(0.0f, -9.8f, 0.0f));
        technique->addAffector(gravity);
        PUVortexAffector* vortex = PUVortexAffector::create();
        vortex->setRotationVector(Vec3(0.0f, 0.0f, 1.0f));
        technique->addAffector(vortex);
        PUColorAffector* colour = PUColorAffector::create();
        colour->addColor(0.0f, Vec4(1.0f, 0.5f, 0.0f, 1.0f));
        colour->addColor(1.0f, Vec4(0.2f, 0.2f, 1.0f, 0.0f));
        technique->addAffector(colour);
    }
    technique->setRender(render);
    system->addChild(technique);
    return system;
}

/// Puts `system` alone in a new running scene and runs it until every particle is alive.
void run(Director* director, PUParticleSystem3D* system) {
    // The new scene takes the place of the one an earlier benchmark left, so only one system is
    // updated and drawn at a time. The first loop brings the scene on before the system is
    // started, and the next two let it emit.
    Scene* scene = Scene::create();
    scene->addChild(system);
    director->replaceScene(scene);
    director->mainLoop();
    system->startParticleSystem();
    director->mainLoop();
    director->mainLoop();
}

// The cast is unchecked and child 0 must exist, so this is only for systems built by makeSystem().
PUParticleSystem3D* techniqueOf(PUParticleSystem3D* system) {
    return static_cast<PUParticleSystem3D*>(system->getChildren().at(0));
}

void BM_BillboardsUpdate(benchmark::State& state) {
    Director* director = headlessDirector();
    if (!director) return state.SkipWithError("no GL surface");
    PUParticleSystem3D* system = makeSystem(5000, PUParticle3DQuadRender::create(), true, 20.0f);
    run(director, system);
    PUParticleSystem3D* technique = techniqueOf(system);
    for (auto _ : state) {
        // Steps the technique directly with a fixed time, leaving out the parent, the scene and
        // all drawing.
        technique->update(kFrame);
    }
    // Read after the loop, and shown so that a run which did not reach its 5,000 particles can be
    // told apart. The item rate is based on this count, not on the quota.
    state.counters["alive"] = technique->getAliveParticleCount();
    state.SetItemsProcessed(state.iterations() * technique->getAliveParticleCount());
}
BENCHMARK(BM_BillboardsUpdate)->Unit(benchmark::kMicrosecond);

void BM_BillboardsFrame(benchmark::State& state) {
    Director* director = headlessDirector();
    if (!director) return state.SkipWithError("no GL surface");
    PUParticleSystem3D* system = makeSystem(5000, PUParticle3DQuadRender::create(), true, 20.0f);
    run(director, system);
    for (auto _ : state) {
        director->mainLoop();
        // GL calls may return before the drawing is done; waiting here charges each frame's
        // drawing to its own iteration.
        glFinish();
    }
    state.counters["alive"] = techniqueOf(system)->getAliveParticleCount();
}
BENCHMARK(BM_BillboardsFrame)->Unit(benchmark::kMillisecond);

void BM_RibbonTrailsFrame(benchmark::State& state) {
    Director* director = headlessDirector();
    if (!director) return state.SkipWithError("no GL surface");
    PURibbonTrailRender* render = PURibbonTrailRender::create();
    render->setTrailLength(40.0f);
    render->setTrailWidth(2.0f);
    const auto count = static_cast<unsigned>(state.range(0));
    // No affectors, so the time that changes with the count comes from the particles and their
    // trails.
    PUParticleSystem3D* system = makeSystem(count, render, false, 30.0f);
    run(director, system);
    for (auto _ : state) {
        director->mainLoop();
        glFinish();
    }
    state.counters["alive"] = techniqueOf(system)->getAliveParticleCount();
    // Hands the particle count to Complexity() below, which fits a growth curve through the four
    // sizes; without an N for each run there would be nothing to fit against.
    state.SetComplexityN(count);
}
BENCHMARK(BM_RibbonTrailsFrame)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
