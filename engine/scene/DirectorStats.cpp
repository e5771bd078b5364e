/*
 * Smooths the frame timings, turns them and the renderer's counters into texts, and passes the
 * texts to a drawer made by the text layer's hook. `calculateMPF` supplies the seconds per frame
 * that the next text rewrite in `show` prints. Without a hook the texts are still kept up to date
 * and only the drawing is left out.
 */
#include "scene/DirectorStats.h"

#include "base/StringUtils.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {
namespace director_stats {

TextLayerHooks& hooks()
{
    // Built on first use, so hooks installed during static initialisation find it ready.
    static TextLayerHooks installed;
    return installed;
}

}  // namespace director_stats
}  // namespace

DirectorStats::DirectorStats() = default;
DirectorStats::~DirectorStats() = default;

void DirectorStats::setTextLayerHooks(TextLayerHooks hooks)
{
    director_stats::hooks() = std::move(hooks);
}

const TextLayerHooks& DirectorStats::getTextLayerHooks()
{
    return director_stats::hooks();
}

void DirectorStats::createStatsLabel(const Vec2& visibleOrigin, float contentScaleFactor)
{
    // Placeholders fill only empty texts, so a rebuild keeps the values shown.
    if (_frameRateText.empty()) _frameRateText = "00.0";
    if (_drawCallText.empty()) _drawCallText = "000";
    if (_vertexText.empty()) _vertexText = "00000";
    _drawer.reset();
    const TextLayerHooks& installed = director_stats::hooks();
    if (!installed.makeStatsDrawer) return;
    std::unique_ptr<StatsDrawer> drawer = installed.makeStatsDrawer();
    // A drawer whose `build` fails is dropped here.
    if (drawer && drawer->build(visibleOrigin, contentScaleFactor, _frameRateText, _drawCallText, _vertexText)) {
        _drawer = std::move(drawer);
    }
}

void DirectorStats::show(float deltaTime, bool displayed, Renderer* renderer, const Vec2& visibleOrigin,
                         float contentScaleFactor)
{
    if (_rebuildRequested) {
        createStatsLabel(visibleOrigin, contentScaleFactor);
        _rebuildRequested = false;
    }
    _accumulatedTime += deltaTime;
    if (!displayed || !renderer) return;

    // One tenth new, nine tenths old: 0.026 s after 0.016 s gives 0.017 s, about 58.8 frames per
    // second.
    _filteredFrameDuration = deltaTime * 0.1f + _filteredFrameDuration * 0.9f;
    _frameRate = 1.0f / _filteredFrameDuration;
    if (_accumulatedTime > 0.1f) {
        _frameRateText = StringUtils::format("%.1f / %.3f", _frameRate, _secondsPerFrame);
        _accumulatedTime = 0.0f;
    }
    const auto drawCalls = static_cast<std::size_t>(renderer->getDrawnBatches());
    // Both shown counts start at 0, so the placeholder stays until a count other than 0 arrives.
    if (drawCalls != _shownDrawCalls) {
        _drawCallText = StringUtils::format("GL calls:%6lu", static_cast<unsigned long>(drawCalls));
        _shownDrawCalls = drawCalls;
    }
    const auto vertices = static_cast<std::size_t>(renderer->getDrawnVertices());
    if (vertices != _shownVertices) {
        _vertexText = StringUtils::format("GL verts:%6lu", static_cast<unsigned long>(vertices));
        _shownVertices = vertices;
    }
    if (_drawer) _drawer->draw(renderer, _frameRateText, _drawCallText, _vertexText);
}

void DirectorStats::calculateMPF(double frameSeconds)
{
    _filteredSecondsPerFrame = static_cast<float>(frameSeconds) * 0.1f + _filteredSecondsPerFrame * 0.9f;
    _secondsPerFrame = _filteredSecondsPerFrame;
}

void DirectorStats::releaseLabels()
{
    _drawer.reset();
    _rebuildRequested = true;
}

}  // namespace engine
