#pragma once

#include <memory>
#include <string>

#include "ui/MoviePlayerBackend.h"

namespace engine::experimental::ui {

class VideoPlayer;

/// The video player's platform half: owns the platform movie player, places its view over the
/// GL view and turns the player's reports into the owner's play events (0 playing, 1 paused,
/// 2 stopped, 3 completed, 4 error). Without a player every operation does nothing.
class UIVideoViewWrapperIos : public MoviePlayerBackend::Observer {
public:
    /// Source kinds of setURL.
    static constexpr int kSourceFile = 0;
    static constexpr int kSourceURL = 1;

    /// A wrapper with no player reporting to `owner` (not retained; may be null), keep-ratio off.
    explicit UIVideoViewWrapperIos(VideoPlayer* owner);
    /// Drops the player as dropPlayer does.
    ~UIVideoViewWrapperIos() override;
    UIVideoViewWrapperIos(const UIVideoViewWrapperIos&) = delete;
    UIVideoViewWrapperIos& operator=(const UIVideoViewWrapperIos&) = delete;

    /// Stores the view rectangle (view points); applies it when a player exists.
    void setFrame(int left, int top, int width, int height);
    /// Replaces the player with one for `url`: a network stream for kind 1, a file path
    /// otherwise. Nothing more when no player can be made.
    void setURL(int videoSource, const std::string& url);
    /// Applies the stored rectangle, then plays.
    void play();
    void pause();
    void stop();
    /// Plays only when the player is paused.
    void resume();
    void seekTo(float seconds);
    void setFullScreenEnabled(bool enabled);
    /// The player's full-screen flag; false without player.
    bool isFullScreenEnabled() const;
    void setVisible(bool visible);
    /// Stores the flag and applies the scaling mode (fit with keep-ratio, else fill).
    void setKeepRatioEnabled(bool enabled);
    bool isKeepRatioEnabled() const { return _keepRatioEnabled; }
    /// The current player, or null.
    MoviePlayerBackend* moviePlayer() const { return _moviePlayer.get(); }

    /// Reports the new state to the owner: stopped 2, playing 0, paused 1; others nothing.
    void playbackStateDidChange() override;
    /// Reports an error as 4, else completion (3) unless the player stands stopped.
    void playbackDidFinish(MoviePlayerBackend::FinishReason reason) override;

private:
    /// Stops and removes the player's view and drops it (the owner stays).
    void dropPlayer();
    void applyScalingMode();
    void report(int event);

    int _left = 0;
    int _top = 0;
    int _width = 0;
    int _height = 0;
    bool _keepRatioEnabled = false;
    VideoPlayer* _videoPlayer = nullptr;
    std::unique_ptr<MoviePlayerBackend> _moviePlayer;
};

}  // namespace engine::experimental::ui
