// TMX map parser: any text must either be refused or give layers whose tile arrays hold exactly
// one id per cell (or none at all), never more cells than the documented limit.
#include "2d/TMXMapInfo.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (TMXMapInfo* info = TMXMapInfo::createWithXML(text, "/nonexistent-tmx-fuzz")) {
        for (TMXLayerInfo* layer : info->getLayers()) {
            const std::size_t tiles = layer->tiles.size();
            if (tiles != 0 && tiles != layer->cellCount()) std::abort();
            if (tiles > TMXMapInfo::kMaxLayerCells) std::abort();
        }
        for (TMXTilesetInfo* tileset : info->getTilesets()) (void)tileset->getRectForGID(tileset->firstGid + 7);
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
