// JSON layout path of the layout loader: any text must either give no tree (null) or build a
// node tree, without a crash, whatever its members hold or however deep it nests.
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "scene/Node.h"
#include "studio/ActionTimelineCache.h"
#include "studio/CSLoader.h"
#include "studio/JsonReadScope.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    using namespace engine::studio;
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        JsonReadScope scope("fuzz.json");
        Node* root = CSLoader::getInstance()->loadJsonContent(text);
        if (root != nullptr) root->getChildrenCount();
    }
    auto* cache = timeline::ActionTimelineCache::getInstance();
    cache->loadJsonTimelineContent("fuzz.json", text);
    cache->removeTimeline("fuzz.json");
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
