/*
 * Registers two hooks with the director's statistics: one makes a new StatsLabels per call, the
 * other purges FontFNT's data and then shuts FreeType down.
 */
#include "text/TextModule.h"

#include "scene/DirectorStats.h"
#include "text/FontFNT.h"
#include "text/FontFreeType.h"
#include "text/StatsLabels.h"

namespace engine {

void installTextModule()
{
    TextLayerHooks hooks;
    hooks.makeStatsDrawer = []() -> std::unique_ptr<StatsDrawer> { return std::make_unique<StatsLabels>(); };
    hooks.purgeCaches = []() {
        FontFNT::purgeCachedData();
        FontFreeType::shutdownFreeType();
    };
    DirectorStats::setTextLayerHooks(std::move(hooks));
}

}  // namespace engine
