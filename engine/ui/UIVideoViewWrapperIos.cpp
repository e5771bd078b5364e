/*
 * Drives one platform movie player on behalf of a VideoPlayer and passes the player's state
 * changes back as play events. setURL builds a fresh player each time, while the frame and the
 * keep-ratio flag live in the wrapper so that they outlast any single player. Calls go down
 * through null-checked forwards; reports come up through the observer methods, which exist only
 * while the observer link is set.
 */
#include "ui/UIVideoViewWrapperIos.h"

#include "ui/VideoPlayer.h"

namespace engine::experimental::ui {

UIVideoViewWrapperIos::UIVideoViewWrapperIos(VideoPlayer* owner) : _videoPlayer(owner) {}

UIVideoViewWrapperIos::~UIVideoViewWrapperIos()
{
    dropPlayer();
    _videoPlayer = nullptr;
}

void UIVideoViewWrapperIos::setFrame(int left, int top, int width, int height)
{
    _left = left;
    _top = top;
    _width = width;
    _height = height;
    // The rectangle is kept even without a player, and play applies it later, so setFrame may come
    // before setURL.
    if (_moviePlayer) _moviePlayer->setFrame(Rect(float(left), float(top), float(width), float(height)));
}

void UIVideoViewWrapperIos::setURL(int videoSource, const std::string& url)
{
    // The old player goes before the new one is requested, so a failed creation leaves the wrapper
    // with none.
    dropPlayer();
    _moviePlayer = MoviePlayerBackend::create();
    if (!_moviePlayer) return;
    // Any kind other than kSourceURL is treated as a file.
    const auto type = videoSource == kSourceURL ? MoviePlayerBackend::SourceType::STREAMING
                                                : MoviePlayerBackend::SourceType::FILE;
    _moviePlayer->setContent(type, url);
    // A new player knows nothing of an earlier setKeepRatioEnabled, so the stored flag is applied
    // again.
    applyScalingMode();
    _moviePlayer->addToView();
    // Observing starts last, so state changes during the setup above do not reach the owner.
    _moviePlayer->setObserver(this);
}

void UIVideoViewWrapperIos::play()
{
    if (!_moviePlayer) return;
    // setURL does not place the view, which makes this the point where a new player receives the
    // stored rectangle.
    _moviePlayer->setFrame(Rect(float(_left), float(_top), float(_width), float(_height)));
    _moviePlayer->play();
}

void UIVideoViewWrapperIos::pause()
{
    if (_moviePlayer) _moviePlayer->pause();
}

void UIVideoViewWrapperIos::stop()
{
    if (_moviePlayer) _moviePlayer->stop();
}

void UIVideoViewWrapperIos::resume()
{
    // A stopped or already playing player is left alone; starting from stopped takes play.
    if (_moviePlayer && _moviePlayer->playbackState() == MoviePlayerBackend::PlaybackState::PAUSED) {
        _moviePlayer->play();
    }
}

void UIVideoViewWrapperIos::seekTo(float seconds)
{
    if (_moviePlayer) _moviePlayer->setCurrentPlaybackTime(double(seconds));
}

void UIVideoViewWrapperIos::setFullScreenEnabled(bool enabled)
{
    if (_moviePlayer) _moviePlayer->setFullscreen(enabled);
}

bool UIVideoViewWrapperIos::isFullScreenEnabled() const
{
    return _moviePlayer && _moviePlayer->isFullscreen();
}

void UIVideoViewWrapperIos::setVisible(bool visible)
{
    if (_moviePlayer) _moviePlayer->setHidden(!visible);
}

void UIVideoViewWrapperIos::setKeepRatioEnabled(bool enabled)
{
    _keepRatioEnabled = enabled;
    applyScalingMode();
}

void UIVideoViewWrapperIos::playbackStateDidChange()
{
    if (!_moviePlayer) return;
    switch (_moviePlayer->playbackState()) {
    case MoviePlayerBackend::PlaybackState::STOPPED: report(int(VideoPlayer::EventType::STOPPED)); break;
    case MoviePlayerBackend::PlaybackState::PLAYING: report(int(VideoPlayer::EventType::PLAYING)); break;
    case MoviePlayerBackend::PlaybackState::PAUSED: report(int(VideoPlayer::EventType::PAUSED)); break;
    // Other player states have no matching play event and are swallowed.
    default: break;
    }
}

void UIVideoViewWrapperIos::playbackDidFinish(MoviePlayerBackend::FinishReason reason)
{
    if (!_moviePlayer) return;
    if (reason == MoviePlayerBackend::FinishReason::PLAYBACK_ERROR) {
        report(int(VideoPlayer::EventType::ERROR));
    } else if (_moviePlayer->playbackState() != MoviePlayerBackend::PlaybackState::STOPPED) {
        report(int(VideoPlayer::EventType::COMPLETED));
    }
}

void UIVideoViewWrapperIos::dropPlayer()
{
    if (!_moviePlayer) return;
    // The observer is removed before stop; otherwise replacing a video would send the owner a
    // STOPPED event for the old one.
    _moviePlayer->setObserver(nullptr);
    _moviePlayer->stop();
    _moviePlayer->removeFromView();
    _moviePlayer.reset();
}

void UIVideoViewWrapperIos::applyScalingMode()
{
    if (!_moviePlayer) return;
    _moviePlayer->setScalingMode(_keepRatioEnabled ? MoviePlayerBackend::ScalingMode::ASPECT_FIT
                                                   : MoviePlayerBackend::ScalingMode::FILL);
}

void UIVideoViewWrapperIos::report(int event)
{
    // The owner may be null, in which case events are dropped.
    if (_videoPlayer) _videoPlayer->onPlayEvent(event);
}

}  // namespace engine::experimental::ui
