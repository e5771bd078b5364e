#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "scene/StatsDrawer.h"

namespace engine {

class Renderer;

/// The director's statistics: the filtered frame rate and seconds per frame, the draw-call and
/// vertex counts, their texts, and the drawer that shows them in the lower-left corner.
class DirectorStats {
public:
    DirectorStats();
    ~DirectorStats();

    /// Installs what the text layer offers (the statistics drawer and its cache purge).
    static void setTextLayerHooks(TextLayerHooks hooks);
    static const TextLayerHooks& getTextLayerHooks();

    /// The labels are made again at the next `show` (after a new view or design size).
    void markForRebuild() { _rebuildRequested = true; }
    /// One frame: rebuilds the labels when asked, filters the frame rate, rewrites the texts
    /// (the frame rate at most every 0.1 s, the counters when they change) and queues the labels.
    void show(float deltaTime, bool displayed, Renderer* renderer, const Vec2& visibleOrigin, float contentScaleFactor);
    /// Filters the duration of the frame just drawn into the seconds per frame.
    void calculateMPF(double frameSeconds);
    /// Drops the labels (the director's reset).
    void releaseLabels();

    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    const std::string& getFrameRateText() const { return _frameRateText; }
    const std::string& getDrawCallText() const { return _drawCallText; }
    const std::string& getVertexText() const { return _vertexText; }
    /// Whether labels exist to draw the texts.
    bool hasLabels() const { return _drawer != nullptr; }

private:
    void createStatsLabel(const Vec2& visibleOrigin, float contentScaleFactor);

    bool _rebuildRequested = true;
    float _accumulatedTime = 0.0f;
    float _frameRate = 0.0f;
    float _filteredFrameDuration = 0.016f;
    float _filteredSecondsPerFrame = 0.0f;
    float _secondsPerFrame = 1.0f;
    std::size_t _shownDrawCalls = 0;
    std::size_t _shownVertices = 0;
    std::string _frameRateText;
    std::string _drawCallText;
    std::string _vertexText;
    std::unique_ptr<StatsDrawer> _drawer;
};

}  // namespace engine
