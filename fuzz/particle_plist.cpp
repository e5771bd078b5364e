// Particle property-list loader: any bytes must either be refused or give a system whose budget
// stays within the documented cap; a loaded system must survive a few simulation steps (with
// whatever texture the list names or embeds) without reading outside its particle arrays.
#include "2d/ParticleSystemQuad.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "base/AutoreleasePool.h"
#include "platform/linux/HeadlessSurface.h"
#include "scene/Director.h"
#include "renderer/TextureCache.h"
#include "storage/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A GL context for texture creation, made once.
bool particleFuzzContext()
{
    static std::unique_ptr<engine::HeadlessSurface> surface = [] {
        auto made = engine::HeadlessSurface::create(16, 16);
        if (made) made->makeCurrent();
        return made;
    }();
    return surface != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    if (!particleFuzzContext()) return 0;
    const ValueMap keys = PropertyList::parseValueMap(reinterpret_cast<const char*>(data), size, "fuzz.plist");
    auto* system = new ParticleSystemQuad();
    if (system->initWithDictionary(keys, "")) {
        if (system->getTotalParticles() > ParticleSystem::kMaxParticleCount) std::abort();
        for (int i = 0; i < 4; ++i) system->update(0.25f);
        if (system->getParticleCount() > system->getTotalParticles()) std::abort();
    }
    system->release();
    Director::getInstance()->getTextureCache()->removeAllTextures();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
