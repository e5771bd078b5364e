#include "text/TextModule.h"

#include "scene/DirectorStats.h"
#include "text/FontFNT.h"
#include "text/StatsLabels.h"

namespace engine {

void installTextModule()
{
    TextLayerHooks hooks;
    hooks.makeStatsDrawer = []() -> std::unique_ptr<StatsDrawer> { return std::make_unique<StatsLabels>(); };
    hooks.purgeCaches = []() { FontFNT::purgeCachedData(); };
    DirectorStats::setTextLayerHooks(std::move(hooks));
}

}  // namespace engine
