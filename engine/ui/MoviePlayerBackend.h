#pragma once

#include <functional>
#include <memory>
#include <string>

#include "math/Rect.h"

namespace engine::experimental::ui {

/// The platform's movie player under the video player's platform half: what the half asks of
/// it, and the two reports it sends back. The Linux player decodes with FFmpeg and shows its
/// pictures over the scene (DecodedMoviePlayer); tests install their own through setFactory.
class MoviePlayerBackend {
public:
    enum class PlaybackState { STOPPED = 0, PLAYING = 1, PAUSED = 2, INTERRUPTED = 3 };
    enum class SourceType { FILE = 1, STREAMING = 2 };
    enum class ScalingMode { ASPECT_FIT = 1, FILL = 3 };
    /// Why playback finished.
    enum class FinishReason { PLAYBACK_ENDED = 0, PLAYBACK_ERROR = 1 };

    /// The receiver of the player's reports.
    class Observer {
    public:
        virtual ~Observer() = default;
        /// The playback state changed (see playbackState()).
        virtual void playbackStateDidChange() = 0;
        /// Playback finished: the clip ended or could not be played.
        virtual void playbackDidFinish(FinishReason reason) = 0;
    };

    using Factory = std::function<std::unique_ptr<MoviePlayerBackend>()>;

    virtual ~MoviePlayerBackend() = default;

    /// A new player from the installed factory (the Linux player by default); null when none
    /// can be made.
    static std::unique_ptr<MoviePlayerBackend> create();
    /// Replaces the factory; an empty one restores the default.
    static void setFactory(Factory factory);

    /// The receiver of the reports (not owned); null for none.
    virtual void setObserver(Observer* observer) = 0;
    /// Loads the clip at `url` (a file path for FILE); problems are reported as a finish with
    /// PLAYBACK_ERROR, from the next frame on, not here.
    virtual void setContent(SourceType type, const std::string& url) = 0;
    /// The rectangle of the player's view, in view points from the top-left corner.
    virtual void setFrame(const Rect& frame) = 0;
    virtual void setScalingMode(ScalingMode mode) = 0;
    virtual void setHidden(bool hidden) = 0;
    /// Shows the view over the GL view (adds it as a platform subview).
    virtual void addToView() = 0;
    /// Takes the view away from over the GL view.
    virtual void removeFromView() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual PlaybackState playbackState() const = 0;
    /// Moves playback to `seconds`.
    virtual void setCurrentPlaybackTime(double seconds) = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual bool isFullscreen() const = 0;
};

}  // namespace engine::experimental::ui
