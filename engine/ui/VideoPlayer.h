#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/PlatformViewWidget.h"

namespace engine::experimental::ui {

class UIVideoViewWrapperIos;

/// A widget that plays a video clip in its rectangle. The pictures are drawn by the platform's
/// movie player over the scene (above every node), following the widget's place on screen;
/// playback runs on the engine clock. Events report playing, pausing, stopping, the end of the
/// clip and clips that cannot be played.
class VideoPlayer : public PlatformViewWidget {
public:
    enum class EventType { PLAYING = 0, PAUSED = 1, STOPPED = 2, COMPLETED = 3, ERROR = 4 };
    using EventCallback = std::function<void(Ref*, EventType)>;

    /// A player without a clip, autoreleased; null on failure.
    static VideoPlayer* create();

    VideoPlayer();
    ~VideoPlayer() override;
    bool init() override;
    std::string getDescription() const override { return "VideoPlayer"; }

    /// Plays the file `fileName` (resolved through the file search paths) from now on; a missing
    /// or unreadable file gives an ERROR event on the next frame.
    void setFileName(const std::string& fileName);
    const std::string& getFileName() const { return _fileName; }
    /// Plays the network stream at `url` (http or https) from now on.
    void setURL(const std::string& url);
    const std::string& getURL() const { return _url; }

    /// Starts (or restarts after a stop or the end) playback; nothing without a clip.
    void play();
    /// Holds the picture; nothing unless playing. (While the node enters or leaves the scene,
    /// the pause and resume that every node receives act on its timers and actions instead.)
    void pause() override;
    /// Continues after a pause; nothing otherwise.
    void resume() override;
    /// Ends playback: the picture goes and the next play starts from the beginning.
    void stop();
    /// Moves playback to `seconds` from the start.
    void seekTo(float seconds);
    /// Whether the last event was PLAYING.
    bool isPlaying() const { return _isPlaying; }

    /// Keeps the picture's shape inside the rectangle (true) or stretches it over it (false).
    void setKeepAspectRatioEnabled(bool enabled);
    bool isKeepAspectRatioEnabled() const { return _keepAspectRatioEnabled; }
    /// Shows the picture over the whole view.
    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const;

    /// Receives every event (replaces the previous callback; empty for none).
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }
    /// Called by the platform half with an EventType value; unknown values are ignored.
    virtual void onPlayEvent(int event);

    void onEnter() override;
    void onExit() override;

protected:
    void setPlatformViewFrame(const Rect& frame) override;
    void setPlatformViewVisible(bool visible) override;
    engine::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(engine::ui::Widget* model) override;

private:
    enum class Source { NONE, FILE, URL };
    /// Hands the current source to the platform half.
    void applySource();

    std::unique_ptr<UIVideoViewWrapperIos> _videoView;
    Source _source = Source::NONE;
    std::string _fileName;
    std::string _url;
    bool _isPlaying = false;
    bool _keepAspectRatioEnabled = false;
    bool _fullScreenEnabled = false;
    bool _changingScene = false;  // inside onEnter/onExit: pause and resume are the node's
    EventCallback _eventCallback;
};

}  // namespace engine::experimental::ui
