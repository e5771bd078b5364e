#pragma once

#include "scene/Node.h"

#include <string>

namespace engine {
class Label;
}

namespace game {

/// The banner that tells the outcome of a purchase: one line of white text on a grey strip
/// across the top of the screen. It fades in, stays two seconds, fades out and leaves the
/// scene. One banner exists for the run; a new message replaces the one showing and restarts
/// its time.
class TipsTop : public engine::Node {
public:
    /// Local z-order of the banner in the display scene's content node (above every layer).
    static constexpr int kZOrder = 12001;
    /// Seconds from `show` until the banner starts to fade out.
    static constexpr float kShowSeconds = 2.0f;
    /// Seconds of each fade.
    static constexpr float kFadeSeconds = 0.3f;

    /// The banner, made on the first call and kept for the run.
    static TipsTop* getInstance();

    bool init() override;

    /// Shows `text` in the banner: over the display scene's content when a display scene
    /// exists, else over the running scene.
    void show(const std::string& text);
    /// Starts the fade out at once; the banner then leaves the scene.
    void hideNow();

    engine::Label* getLabel() const { return label; }
    /// The height of the strip: one line of text and 12 points.
    float getStripHeight() const { return stripHeight; }

private:
    TipsTop() = default;

    engine::Label* label = nullptr;
    float stripHeight = 0;
};

}  // namespace game
