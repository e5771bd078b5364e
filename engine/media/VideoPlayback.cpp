/*
 * Plays a video against the clock. The position is an anchor plus the time elapsed since it was
 * set, and each update decodes until the next picture lies in the future, holding that one back.
 * Stopping, seeking and pausing move the anchor.
 */
#include "media/VideoPlayback.h"

#include <algorithm>

namespace engine::media {

bool VideoPlayback::open(const std::string& source, VideoDecoder::SourceKind kind)
{
    close();
    return _decoder.open(source, kind);
}

void VideoPlayback::close()
{
    // The decoder closes first so that stop() skips its rewinding seek.
    _decoder.close();
    stop();
}

void VideoPlayback::play()
{
    if (!_decoder.isOpen() || _state == State::PLAYING) return;
    // Restarts the clock at the kept position, so time spent paused or stopped does not count.
    anchorAt(_anchorPosition);
    _state = State::PLAYING;
}

void VideoPlayback::pause()
{
    if (_state != State::PLAYING) return;
    // Must precede the state change: position() adds elapsed time only while PLAYING.
    anchorAt(position());
    _state = State::PAUSED;
}

void VideoPlayback::stop()
{
    _state = State::STOPPED;
    _frame = VideoFrame();
    _next = VideoFrame();
    _nextReady = false;
    _ended = false;
    anchorAt(0.0);
    if (_decoder.isOpen()) _decoder.seek(0.0);
}

void VideoPlayback::seek(double seconds)
{
    if (!_decoder.isOpen()) return;
    const double length = duration();
    // With an unknown length (0), only the lower bound applies.
    const double target = std::max(0.0, length > 0.0 ? std::min(seconds, length) : seconds);
    anchorAt(target);
    _decoder.seek(target);
    // The held-back picture predates the seek; emptying _frame as well makes catchUp() show the
    // first new one at once.
    _nextReady = false;
    _ended = false;
    _frame = VideoFrame();
}

double VideoPlayback::position() const
{
    if (_state != State::PLAYING) return _anchorPosition;
    return _anchorPosition + std::max(0.0, Clock::secondsBetween(_anchorTime, Clock::current().now()));
}

VideoPlayback::Progress VideoPlayback::update()
{
    // A paused video still passes, so a seek made during a pause shows its picture.
    if (_state == State::STOPPED || !_decoder.isOpen()) return Progress::NOTHING;
    const double target = position();
    const Progress progress = catchUp(target);
    if (progress == Progress::FAILED) {
        _decoder.close();
        stop();
        return progress;
    }
    if (_state == State::PLAYING && endReached(target)) {
        stop();
        return Progress::FINISHED;
    }
    return progress;
}

void VideoPlayback::anchorAt(double seconds)
{
    _anchorPosition = seconds;
    _anchorTime = Clock::current().now();
}

VideoPlayback::Progress VideoPlayback::catchUp(double target)
{
    Progress progress = Progress::NOTHING;
    for (;;) {
        if (!_nextReady && !_ended) {
            switch (_decoder.readFrame(_next)) {
            case VideoDecoder::ReadResult::FRAME: _nextReady = true; break;
            case VideoDecoder::ReadResult::END: _ended = true; break;
            case VideoDecoder::ReadResult::ERROR: return Progress::FAILED;
            }
        }
        // The first picture after a stop or seek shows at once, even when it starts later.
        const bool due = _nextReady && (_next.time <= target || _frame.empty());
        if (!due) return progress;
        // Overdue pictures are replaced within the same call: with times 0.04, 0.08 and 0.12 and
        // target 0.10, 0.08 stays shown and 0.12 waits in _next.
        std::swap(_frame, _next);
        _nextReady = false;
        progress = Progress::NEW_FRAME;
    }
}

bool VideoPlayback::endReached(double target) const
{
    if (!_ended || _nextReady) return false;
    const double length = duration();
    // A known length keeps the last picture up until that time; otherwise playback ends once the
    // last picture has been taken.
    return length <= 0.0 || target >= length;
}

}  // namespace engine::media
