#include "studio/Timeline.h"

namespace engine::studio::timeline {

Timeline* Timeline::create() { return createAutoreleased<Timeline>(); }

Timeline::~Timeline()
{
    for (Frame* frame : _frames) frame->setTimeline(nullptr);
}

void Timeline::gotoFrame(int frameIndex)
{
    if (_frames.empty()) return;
    ++_jumps;
    _frameReached = static_cast<std::uint32_t>(frameIndex);
    binarySearchKeyFrame(static_cast<std::uint32_t>(frameIndex));
    apply(static_cast<std::uint32_t>(frameIndex));
}

void Timeline::stepToFrame(int frameIndex)
{
    if (_frames.empty()) return;
    const unsigned jumps = _jumps;
    const auto f = static_cast<std::uint32_t>(frameIndex);
    // A step back passes no key frame: the one in force is found as by a jump, and an event
    // frame found there is handed out only when the step lands on it.
    const bool back = f < _frameReached;
    _frameReached = f;
    if (back) findKeyFrame(f, false);
    else updateCurrentKeyFrame(f);
    if (_jumps == jumps) apply(f);
}

void Timeline::addFrame(Frame* frame)
{
    if (frame == nullptr) return;
    _frames.pushBack(frame);
    frame->setTimeline(this);
}

void Timeline::insertFrame(Frame* frame, int index)
{
    if (frame == nullptr) return;
    _frames.insert(index < 0 ? 0 : static_cast<std::size_t>(index), frame);
    frame->setTimeline(this);
}

void Timeline::removeFrame(Frame* frame)
{
    if (frame == nullptr || !_frames.contains(frame)) return;
    if (_currentKeyFrame == frame) _currentKeyFrame = nullptr;
    frame->setTimeline(nullptr);
    _frames.eraseObject(frame);
    // The forward walk starts at _toIndex; past the shorter list it starts again at the first.
    if (_toIndex >= _frames.size()) _toIndex = 0;
}

void Timeline::setNode(Node* node)
{
    _node = node;
    for (Frame* frame : _frames) frame->setNode(node);
}

Timeline* Timeline::clone()
{
    Timeline* copy = Timeline::create();
    if (copy == nullptr) return nullptr;
    copy->setActionTag(_actionTag);
    for (Frame* frame : _frames) copy->addFrame(frame->clone());
    return copy;
}

void Timeline::enterKeyFrame(Frame* frame, Frame* next, int frameIndex)
{
    const bool wasEntering = _entering;
    _entering = true;
    frame->onEnter(next, frameIndex);
    _entering = wasEntering;
}

std::uint32_t Timeline::frameIndexAt(std::size_t position) const
{
    return _frames.at(position)->getFrameIndex();
}

void Timeline::apply(std::uint32_t frameIndex)
{
    if (_currentKeyFrame == nullptr) return;
    const float percent =
        _betweenDuration == 0
            ? 0.0f
            : static_cast<float>(frameIndex - _currentKeyFrameIndex) /
                  static_cast<float>(_betweenDuration);
    _currentKeyFrame->apply(percent);
}

void Timeline::binarySearchKeyFrame(std::uint32_t f) { findKeyFrame(f, true); }

void Timeline::findKeyFrame(std::uint32_t f, bool enterEvents)
{
    const std::size_t n = _frames.size();
    Frame* from = nullptr;
    Frame* to = nullptr;
    bool needEnter = false;
    if (f < frameIndexAt(0)) {
        // 1. Before the first key frame.
        needEnter = _currentKeyFrameIndex >= frameIndexAt(0);
        _fromIndex = _toIndex = 0;
        from = to = _frames.at(0);
        _currentKeyFrameIndex = 0;
        _betweenDuration = frameIndexAt(0);
    } else if (f >= frameIndexAt(n - 1)) {
        // 2. At or after the last key frame.
        _fromIndex = static_cast<std::uint32_t>(n - 1);
        _toIndex = 0;
        from = to = _frames.at(n - 1);
        _currentKeyFrameIndex = frameIndexAt(n - 1);
        _betweenDuration = 0;
    } else {
        // 3. Between two key frames.
        std::size_t target = 0;
        std::ptrdiff_t low = 0;
        std::ptrdiff_t high = static_cast<std::ptrdiff_t>(n) - 1;
        while (low <= high) {
            const std::ptrdiff_t mid = (low + high) / 2;
            const auto m = static_cast<std::size_t>(mid);
            if (frameIndexAt(m) <= f && f < frameIndexAt(m + 1)) {
                target = m;
                break;
            }
            if (frameIndexAt(m) > f) high = mid - 1;
            else low = mid + 1;
        }
        _fromIndex = static_cast<std::uint32_t>(target);
        _toIndex = n == 1 ? _fromIndex : _fromIndex + 1;
        from = _frames.at(_fromIndex);
        to = _frames.at(_toIndex);
        needEnter = target == 0 && _currentKeyFrameIndex < from->getFrameIndex();
        _currentKeyFrameIndex = from->getFrameIndex();
        _betweenDuration = to->getFrameIndex() - from->getFrameIndex();
    }
    // 4. Enter the key frame in force when it changed, and an event frame on the very frame
    //    jumped to on every jump there: each play or loop from it starts a pass that hears it.
    //    Not from inside an entry: a listener that jumps to its own event's frame hears it once.
    const bool eventHere = from->isEnterWhenPassed() && from->getFrameIndex() == f && !_entering;
    if (needEnter || from != _currentKeyFrame || eventHere) {
        _currentKeyFrame = from;
        if (enterEvents || eventHere || !from->isEnterWhenPassed()) {
            enterKeyFrame(_currentKeyFrame, to, static_cast<int>(f));
        }
    }
}

void Timeline::updateCurrentKeyFrame(std::uint32_t f)
{
    const std::size_t n = _frames.size();
    // 1. Still inside the span of the key frame in force.
    if (_currentKeyFrameIndex <= f &&
        static_cast<std::uint64_t>(f) <
            static_cast<std::uint64_t>(_currentKeyFrameIndex) + _betweenDuration) {
        return;
    }
    Frame* from = nullptr;
    Frame* to = nullptr;
    if (f < frameIndexAt(0)) {
        // 2. Before the first key frame.
        from = to = _frames.at(0);
        _currentKeyFrameIndex = 0;
        _betweenDuration = frameIndexAt(0);
    } else {
        // 3. Clamp to the last key frame.
        if (f >= frameIndexAt(n - 1)) {
            f = frameIndexAt(n - 1);
            if (_currentKeyFrameIndex >= f) return;
        }
        // 4. Walk forward (wrapping) to the key frame in force, entering passed event frames.
        for (std::size_t steps = 0; steps <= n; ++steps) {
            _fromIndex = _toIndex;
            from = _frames.at(_fromIndex);
            _currentKeyFrameIndex = from->getFrameIndex();
            _toIndex = _fromIndex + 1 >= n ? 0 : _fromIndex + 1;
            to = _frames.at(_toIndex);
            if (f == from->getFrameIndex() ||
                (from->getFrameIndex() < f && f < to->getFrameIndex())) {
                break;
            }
            if (from->isEnterWhenPassed()) {
                const unsigned jumps = _jumps;
                enterKeyFrame(from, to, static_cast<int>(from->getFrameIndex()));
                // The event's listener jumped this track elsewhere: the walk is over.
                if (_jumps != jumps) return;
            }
        }
        // 5. The last key frame tweens towards itself.
        if (_fromIndex == n - 1) to = from;
        _betweenDuration = to->getFrameIndex() - from->getFrameIndex();
    }
    // 6. Enter the key frame in force.
    _currentKeyFrame = from;
    enterKeyFrame(_currentKeyFrame, to, static_cast<int>(f));
}

}  // namespace engine::studio::timeline
