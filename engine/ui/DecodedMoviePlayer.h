#pragma once

#include <memory>

#include "media/VideoPlayback.h"
#include "ui/MoviePlayerBackend.h"
#include "ui/ViewOverlay.h"

namespace engine {
class Texture2D;
}

namespace engine::experimental::ui {

/// The Linux movie player: decodes the clip with FFmpeg (media::VideoPlayback) on the engine
/// clock and shows each picture through the view overlay, over the scene at the view's
/// rectangle (fitted inside it, keeping the picture's shape, in ASPECT_FIT mode; the whole view
/// in full screen). Its state and pictures advance in the scheduler's update.
///
/// At the end of the clip it reports a finish while still playing and then stops without a
/// state report, unless it was played again from that report; a clip that cannot be opened or
/// read reports a finish with PLAYBACK_ERROR.
class DecodedMoviePlayer : public MoviePlayerBackend, public engine::ui::OverlayContent {
public:
    DecodedMoviePlayer() = default;
    ~DecodedMoviePlayer() override;
    DecodedMoviePlayer(const DecodedMoviePlayer&) = delete;
    DecodedMoviePlayer& operator=(const DecodedMoviePlayer&) = delete;

    void setObserver(Observer* observer) override { _observer = observer; }
    void setContent(SourceType type, const std::string& url) override;
    void setFrame(const Rect& frame) override { _frame = frame; }
    void setScalingMode(ScalingMode mode) override { _scalingMode = mode; }
    void setHidden(bool hidden) override { _hidden = hidden; }
    void addToView() override;
    void removeFromView() override;
    void play() override;
    void pause() override;
    void stop() override;
    PlaybackState playbackState() const override { return _state; }
    void setCurrentPlaybackTime(double seconds) override { _playback.seek(seconds); }
    void setFullscreen(bool fullscreen) override { _fullscreen = fullscreen; }
    bool isFullscreen() const override { return _fullscreen; }

    void updateOverlay() override;
    Texture2D* overlayTexture() const override;
    Rect overlayFrame() const override;

    /// Seconds from the start of the clip.
    double currentPlaybackTime() const { return _playback.position(); }

private:
    void changeState(PlaybackState state);
    /// Reports a finish, then stops quietly.
    void finish(FinishReason reason);
    /// Uploads the playback's current picture into the texture.
    void uploadPicture();

    media::VideoPlayback _playback;
    Observer* _observer = nullptr;
    Texture2D* _texture = nullptr;  // retained
    bool _hasPicture = false;
    bool _openFailed = false;
    bool _finishing = false;  // the finish is being reported
    Rect _frame;
    ScalingMode _scalingMode = ScalingMode::FILL;
    PlaybackState _state = PlaybackState::STOPPED;
    bool _hidden = false;
    bool _fullscreen = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // false once destroyed
};

}  // namespace engine::experimental::ui
