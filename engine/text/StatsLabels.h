#pragma once

#include "scene/StatsDrawer.h"

namespace engine {

class LabelAtlas;

/// The director's statistics drawn with three atlas labels over the built-in digit sheet
/// (cells of 12 × 32 pixels from '.'), stacked in the lower-left corner of the visible area.
class StatsLabels : public StatsDrawer {
public:
    StatsLabels() = default;
    ~StatsLabels() override;
    StatsLabels(const StatsLabels&) = delete;
    StatsLabels& operator=(const StatsLabels&) = delete;

    /// Decodes the digit sheet into the texture cache (key "/cc_fps_images") as RGBA4444 and makes
    /// the labels; false (nothing made) when the sheet cannot be decoded.
    bool build(const Vec2& visibleOrigin, float contentScaleFactor, const std::string& frameRateText,
               const std::string& drawCallText, const std::string& vertexText) override;
    /// Sets the texts and visits the labels (vertices, draw calls, frame rate) with the identity.
    void draw(Renderer* renderer, const std::string& frameRateText, const std::string& drawCallText,
              const std::string& vertexText) override;

    LabelAtlas* getFrameRateLabel() const { return _frameRateLabel; }
    LabelAtlas* getDrawCallLabel() const { return _drawCallLabel; }
    LabelAtlas* getVertexLabel() const { return _vertexLabel; }

    /// Key of the digit sheet in the texture cache.
    static constexpr const char* kTextureKey = "/cc_fps_images";

private:
    void releaseLabels();

    LabelAtlas* _frameRateLabel = nullptr;
    LabelAtlas* _drawCallLabel = nullptr;
    LabelAtlas* _vertexLabel = nullptr;
};

}  // namespace engine
