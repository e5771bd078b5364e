#pragma once

#include <string>

#include "base/Clock.h"
#include "media/VideoDecoder.h"
#include "media/VideoFrame.h"

namespace engine::media {

/// Plays a clip against the engine clock (`Clock::current()`): keeps the position, and on each
/// update decodes up to the picture that belongs to it. It draws nothing; the caller shows
/// `frame()`.
class VideoPlayback {
public:
    enum class State { STOPPED, PLAYING, PAUSED };
    /// What an update brought.
    enum class Progress {
        NOTHING,    // the picture shown stays
        NEW_FRAME,  // frame() changed
        FINISHED,   // the clip reached its end: now stopped at the start
        FAILED      // the source cannot be read any further: now stopped, closed
    };

    /// Opens a clip, stopped at its start; false (logged by the decoder) when it cannot be read.
    bool open(const std::string& source, VideoDecoder::SourceKind kind);
    bool isOpen() const { return _decoder.isOpen(); }
    /// Forgets the clip and its picture.
    void close();

    /// Starts or resumes at the current position; nothing without a clip.
    void play();
    /// Holds the position and the picture; nothing unless playing.
    void pause();
    /// Back to the start without a picture.
    void stop();
    /// Moves to `seconds` (clamped to the clip); the picture follows on the next update.
    void seek(double seconds);

    /// Decodes up to the picture of the current position.
    Progress update();

    State state() const { return _state; }
    /// Seconds from the start of the clip.
    double position() const;
    /// Length in seconds as declared; 0 when unknown.
    double duration() const { return _decoder.duration(); }
    /// The picture to show; empty before the first update and after a stop.
    const VideoFrame& frame() const { return _frame; }
    int width() const { return _decoder.width(); }
    int height() const { return _decoder.height(); }

private:
    /// Restarts the position at `seconds` from now.
    void anchorAt(double seconds);
    /// Reads pictures until the look-ahead one is later than `target`.
    Progress catchUp(double target);
    /// Whether the clip is over at `target` (the decoder has nothing left).
    bool endReached(double target) const;

    VideoDecoder _decoder;
    State _state = State::STOPPED;
    VideoFrame _frame;
    VideoFrame _next;  // the picture after the shown one, read ahead
    bool _nextReady = false;
    bool _ended = false;  // the decoder has given its last picture
    double _anchorPosition = 0.0;
    Clock::TimePoint _anchorTime{};
};

}  // namespace engine::media
