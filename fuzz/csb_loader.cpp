// Layout loader: any buffer must either be refused (null) or build a node tree and a timeline
// that can be played, without reading outside the buffer.
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "scene/Node.h"
#include "studio/ActionTimeline.h"
#include "studio/ActionTimelineCache.h"
#include "studio/CSLoader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    using namespace engine::studio;
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    // An aligned copy, as a file read into memory would be.
    std::vector<std::uint8_t> bytes(data, data + size);
    Node* root = CSLoader::getInstance()->createNodeFromCsbData(bytes.data(), bytes.size(), nullptr);
    auto* cache = timeline::ActionTimelineCache::getInstance();
    timeline::ActionTimeline* prototype = cache->loadCsbTimelineData(bytes.data(), bytes.size(), "fuzz");
    if (root != nullptr && prototype != nullptr) {
        timeline::ActionTimeline* action = prototype->clone();
        action->startWithTarget(root);
        action->gotoFrameAndPlay(0, action->getDuration() > 120 ? 120 : action->getDuration(), true);
        for (int i = 0; i < 8; ++i) action->step(1.0f / 20.0f);
    }
    cache->removeTimeline("fuzz");
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
