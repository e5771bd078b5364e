// Particle script chain (lexer, parser, compiler, translators): any bytes must compile to a tree
// or to nothing and translate into a system without crashing, looping or reading past a value
// list; the system built must survive a few frames of every technique (emitters, affectors,
// observers and their handlers at work), a restart and a stop, with a small particle budget.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/script/PUScriptCompiler.h"
#include "particle3d/pu/script/PUTranslateManager.h"
#include "platform/linux/HeadlessSurface.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"

namespace {

// A GL context for the renderers a script may create, made once.
bool scriptFuzzContext() {
    static std::unique_ptr<engine::HeadlessSurface> surface = [] {
        auto made = engine::HeadlessSurface::create(16, 16);
        if (made) made->makeCurrent();
        return made;
    }();
    return surface != nullptr;
}

// Small quotas keep every input fast whatever the script asks for.
constexpr unsigned kParticleBudget = 64;
constexpr unsigned kEmittedEmitterBudget = 8;
constexpr unsigned kEmittedTechniqueBudget = 4;

// The techniques of a system, retained, with their quotas cut to the budget.
std::vector<engine::PUParticleSystem3D*> budgetedTechniques(engine::PUParticleSystem3D* system) {
    std::vector<engine::PUParticleSystem3D*> techniques;
    for (engine::Node* child : system->getChildren()) {
        auto* technique = dynamic_cast<engine::PUParticleSystem3D*>(child);
        if (!technique) continue;
        technique->retain();
        technique->setParticleQuota(std::min(technique->getParticleQuota(), kParticleBudget));
        technique->setEmittedEmitterQuota(std::min(technique->getEmittedEmitterQuota(), kEmittedEmitterBudget));
        technique->setEmittedSystemQuota(std::min(technique->getEmittedSystemQuota(), kEmittedTechniqueBudget));
        techniques.push_back(technique);
    }
    return techniques;
}

// One frame as the scheduler would run it: the system node, then each technique.
void runFrames(engine::PUParticleSystem3D* system, const std::vector<engine::PUParticleSystem3D*>& techniques,
               int frames) {
    for (int i = 0; i < frames; ++i) {
        system->update(0.1f);
        for (engine::PUParticleSystem3D* technique : techniques) technique->update(0.1f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    if (!scriptFuzzContext()) return 0;
    // A compiler of its own per input, so that the process-wide cache does not grow.
    PUScriptCompiler compiler;
    bool first = false;
    const PUAbstractNodeList* nodes =
        compiler.compileText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.pu", first);
    if (nodes) {
        PUParticleSystem3D* system = PUParticleSystem3D::create();
        system->retain();
        PUTranslateManager::getInstance()->translateParticleSystem(system, nodes);
        const std::vector<PUParticleSystem3D*> techniques = budgetedTechniques(system);
        system->startParticleSystem();
        runFrames(system, techniques, 4);
        system->startParticleSystem();  // a restart takes everything back first
        runFrames(system, techniques, 2);
        system->stopParticleSystem();
        runFrames(system, techniques, 2);
        for (PUParticleSystem3D* technique : techniques) technique->release();
        system->release();
    }
    Director::getInstance()->getTextureCache()->removeAllTextures();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
