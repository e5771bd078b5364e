#pragma once

#include <functional>
#include <memory>
#include <string>

#include "math/Vec2.h"

namespace engine {

class Renderer;

/// Draws the director's three statistics texts. The director knows only this interface; the
/// text layer supplies the implementation (atlas labels over a digit sheet) through
/// `DirectorStats::setTextLayerHooks`, so the scene layer never includes the text layer.
class StatsDrawer {
public:
    virtual ~StatsDrawer() = default;
    /// Makes the three labels at `visibleOrigin` (vertices on top, then draw calls, then frame
    /// rate at the origin) with the given texts; false when the digit sheet cannot be decoded.
    virtual bool build(const Vec2& visibleOrigin, float contentScaleFactor, const std::string& frameRateText,
                       const std::string& drawCallText, const std::string& vertexText) = 0;
    /// Shows the texts and queues the labels (vertices, draw calls, frame rate) for drawing.
    virtual void draw(Renderer* renderer, const std::string& frameRateText, const std::string& drawCallText,
                      const std::string& vertexText) = 0;
};

/// What the scene layer asks of the text layer, installed by the text layer.
struct TextLayerHooks {
    /// Makes a statistics drawer; empty: the statistics are counted but not drawn.
    std::function<std::unique_ptr<StatsDrawer>()> makeStatsDrawer;
    /// Releases the text caches (parsed bitmap fonts); run by `Director::reset`.
    std::function<void()> purgeCaches;
};

}  // namespace engine
