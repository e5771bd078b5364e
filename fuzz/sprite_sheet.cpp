// Sprite-sheet loader: any property-list text must load what it can as frames and refuse the
// rest without a crash; every frame it keeps must have a polygon whose indices stay inside its
// vertices.
#include "2d/PolygonInfo.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
const char* const kSpriteSheetFuzzNames[] = {"a.png", "b.png", "c.png", "x.9.png", "0"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFileContent(std::string(reinterpret_cast<const char*>(data), size), nullptr);
    for (const char* name : kSpriteSheetFuzzNames) {
        SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (!frame) continue;
        const PolygonInfo::Triangles& triangles = frame->getPolygonInfo().triangles;
        for (std::int64_t i = 0; i < triangles.indexCount; ++i) {
            if (triangles.indices[i] >= triangles.vertCount) std::abort();
        }
    }
    SpriteFrameCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
