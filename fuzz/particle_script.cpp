// Particle script chain (lexer, parser, compiler, translators): any bytes must compile to a tree
// or to nothing and translate into a system without crashing, looping or reading past a value
// list; the system built must survive a few frame updates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
        system->startParticleSystem();
        for (int i = 0; i < 3; ++i) system->update(0.1f);
        system->stopParticleSystem();
        system->release();
    }
    Director::getInstance()->getTextureCache()->removeAllTextures();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
