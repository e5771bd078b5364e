/*
 * Passes a video widget's clip, playback commands and rectangle on to a platform-side view, and
 * turns the integer events coming back into the playing flag and the listener call. That view is
 * made in init, so the methods forwarding to it need a successful init first. The chosen source is
 * remembered, which lets a clone be given the same clip; until there is one, playback commands are
 * dropped.
 */
#include "ui/VideoPlayer.h"

#include <cmath>

#include "storage/FileUtils.h"
#include "ui/UIVideoViewWrapperIos.h"

namespace engine::experimental::ui {

VideoPlayer* VideoPlayer::create()
{
    return createAutoreleased<VideoPlayer>();
}

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::init()
{
    if (!Widget::init()) return false;
    _videoView = std::make_unique<UIVideoViewWrapperIos>(this);
    return true;
}

void VideoPlayer::setFileName(const std::string& fileName)
{
    _fileName = fileName;
    _source = Source::FILE;
    applySource();
}

void VideoPlayer::setURL(const std::string& url)
{
    _url = url;
    _source = Source::URL;
    applySource();
}

void VideoPlayer::applySource()
{
    // A new source starts out as not playing; the flag rises again when onPlayEvent receives
    // PLAYING.
    _isPlaying = false;
    if (_source == Source::URL) {
        _videoView->setURL(UIVideoViewWrapperIos::kSourceURL, _url);
    } else {
        const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(_fileName);
        // A name the search paths cannot resolve is passed on as given, so the platform half still
        // receives the requested name instead of an empty one.
        _videoView->setURL(UIVideoViewWrapperIos::kSourceFile, fullPath.empty() ? _fileName : fullPath);
    }
    _videoView->setKeepRatioEnabled(_keepAspectRatioEnabled);
    _videoView->setFullScreenEnabled(_fullScreenEnabled);
    updatePlatformViewVisibility();
}

void VideoPlayer::play()
{
    if (_source != Source::NONE) _videoView->play();
}

void VideoPlayer::pause()
{
    if (_changingScene) {
        Widget::pause();
    } else if (_source != Source::NONE) {
        _videoView->pause();
    }
}

void VideoPlayer::resume()
{
    if (_changingScene) {
        Widget::resume();
    } else if (_source != Source::NONE) {
        _videoView->resume();
    }
}

void VideoPlayer::stop()
{
    if (_source != Source::NONE) _videoView->stop();
}

void VideoPlayer::seekTo(float seconds)
{
    if (_source != Source::NONE) _videoView->seekTo(seconds);
}

void VideoPlayer::setKeepAspectRatioEnabled(bool enabled)
{
    _keepAspectRatioEnabled = enabled;
    _videoView->setKeepRatioEnabled(enabled);
}

void VideoPlayer::setFullScreenEnabled(bool enabled)
{
    _fullScreenEnabled = enabled;
    _videoView->setFullScreenEnabled(enabled);
}

bool VideoPlayer::isFullScreenEnabled() const
{
    // Asks the platform half, unlike the aspect ratio getter, which returns the widget's own
    // field.
    return _videoView->isFullScreenEnabled();
}

void VideoPlayer::onPlayEvent(int event)
{
    // The range check comes before the cast: 0 to 4 pass, while -1 or 5 return with the playing
    // flag untouched.
    if (event < int(EventType::PLAYING) || event > int(EventType::ERROR)) return;
    const auto type = EventType(event);
    // Set before the listener runs, so isPlaying already agrees with the event inside the
    // callback. Event 0 gives true; 1 to 4 give false.
    _isPlaying = type == EventType::PLAYING;
    if (!_eventCallback) return;
    // The callback may release the last reference to this player.
    retain();
    _eventCallback(this, type);
    // May destroy this player, so no member may be touched after it.
    release();
}

void VideoPlayer::onEnter()
{
    // The flag has to be up around the base call, because the node's own resume arrives from
    // inside it.
    _changingScene = true;
    PlatformViewWidget::onEnter();
    _changingScene = false;
}

void VideoPlayer::onExit()
{
    _changingScene = true;
    PlatformViewWidget::onExit();
    _changingScene = false;
}

void VideoPlayer::setPlatformViewFrame(const Rect& frame)
{
    _videoView->setFrame(int(std::lround(frame.origin.x)), int(std::lround(frame.origin.y)),
                         int(std::lround(frame.size.width)), int(std::lround(frame.size.height)));
}

void VideoPlayer::setPlatformViewVisible(bool visible)
{
    _videoView->setVisible(visible);
}

engine::ui::Widget* VideoPlayer::createCloneInstance()
{
    return VideoPlayer::create();
}

void VideoPlayer::copySpecialProperties(engine::ui::Widget* model)
{
    auto* player = dynamic_cast<VideoPlayer*>(model);
    if (!player) return;
    // The settings go first because applySource sends them again along with the source. A model
    // without a clip matches neither source test below and leaves the clone without one.
    setKeepAspectRatioEnabled(player->_keepAspectRatioEnabled);
    setFullScreenEnabled(player->_fullScreenEnabled);
    _eventCallback = player->_eventCallback;
    if (player->_source == Source::FILE) setFileName(player->_fileName);
    if (player->_source == Source::URL) setURL(player->_url);
}

}  // namespace engine::experimental::ui
