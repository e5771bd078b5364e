/*
 * Plays a decoded clip as an overlay above the scene. updateOverlay() drives it: it advances the
 * playback, uploads a new picture into the texture and turns the end of the clip or a failure into
 * a finish report. overlayTexture() and overlayFrame() then answer what to draw and where. The
 * observer is called in the middle of this work and may replay, stop or delete the player, so
 * finish() checks what is left before it goes on.
 */
#include "ui/DecodedMoviePlayer.h"

#include <algorithm>

#include "base/Ref.h"
#include "platform/GLView.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"

namespace engine::experimental::ui {

namespace {
namespace decoded_movie_player {

/// The largest rectangle of the shape `picture` centred inside `frame`.
Rect fitInside(const Rect& frame, float pictureWidth, float pictureHeight)
{
    if (pictureWidth <= 0.0f || pictureHeight <= 0.0f) return frame;
    // The smaller ratio wins, so neither side overflows: a 1920x1080 picture in an 800x600 frame
    // gets min(0.417, 0.556), becomes 800x450 and sits 75 above the frame's origin.
    const float scale = std::min(frame.size.width / pictureWidth, frame.size.height / pictureHeight);
    const Size fitted(pictureWidth * scale, pictureHeight * scale);
    return Rect(frame.origin.x + (frame.size.width - fitted.width) / 2,
                frame.origin.y + (frame.size.height - fitted.height) / 2, fitted.width, fitted.height);
}

}  // namespace decoded_movie_player
}  // namespace

DecodedMoviePlayer::~DecodedMoviePlayer()
{
    *_alive = false;
    // The flag is already false here, so a finish() still on the stack learns through its own copy
    // that the members are gone.
    removeFromView();
    safeRelease(_texture);
}

void DecodedMoviePlayer::setContent(SourceType type, const std::string& url)
{
    stop();
    const auto kind = type == SourceType::STREAMING ? media::VideoDecoder::SourceKind::NETWORK
                                                    : media::VideoDecoder::SourceKind::FILE;
    // A failure is only noted here; the next updateOverlay() reports it, so no finish reaches the
    // observer from inside setContent().
    _openFailed = !_playback.open(url, kind);
}

void DecodedMoviePlayer::addToView()
{
    engine::ui::ViewOverlay::getInstance().add(this);
}

void DecodedMoviePlayer::removeFromView()
{
    engine::ui::ViewOverlay::getInstance().remove(this);
}

void DecodedMoviePlayer::play()
{
    // While the end of the clip is reported the state still says playing: a play then (a clip
    // played in a loop) starts it again.
    if (!_playback.isOpen() || (_state == PlaybackState::PLAYING && !_finishing)) return;
    _finishing = false;
    _playback.play();
    changeState(PlaybackState::PLAYING);
}

void DecodedMoviePlayer::pause()
{
    if (_state != PlaybackState::PLAYING) return;
    _playback.pause();
    changeState(PlaybackState::PAUSED);
}

void DecodedMoviePlayer::stop()
{
    _playback.stop();
    // Hides the picture but keeps the texture, which a next clip of the same size can reuse.
    _hasPicture = false;
    if (_state != PlaybackState::STOPPED) changeState(PlaybackState::STOPPED);
}

void DecodedMoviePlayer::updateOverlay()
{
    if (_openFailed) {
        // Cleared before the report, because the observer may delete the player or set another
        // clip whose own failure must stay noted.
        _openFailed = false;
        finish(FinishReason::PLAYBACK_ERROR);
        return;
    }
    switch (_playback.update()) {
    case media::VideoPlayback::Progress::NOTHING: break;
    case media::VideoPlayback::Progress::NEW_FRAME: uploadPicture(); break;
    case media::VideoPlayback::Progress::FINISHED: finish(FinishReason::PLAYBACK_ENDED); break;
    case media::VideoPlayback::Progress::FAILED: finish(FinishReason::PLAYBACK_ERROR); break;
    }
}

Texture2D* DecodedMoviePlayer::overlayTexture() const
{
    return _hasPicture && !_hidden ? _texture : nullptr;
}

Rect DecodedMoviePlayer::overlayFrame() const
{
    Rect frame = _frame;
    if (_fullscreen) {
        const GLView* view = Director::getInstance()->getOpenGLView();
        frame = view ? Rect(Vec2::ZERO, view->getFrameSize()) : _frame;
    }
    // Before the first upload there is no picture shape to fit, so the whole frame is the answer.
    if (_scalingMode != ScalingMode::ASPECT_FIT || !_texture) return frame;
    return decoded_movie_player::fitInside(frame, float(_texture->getPixelsWide()),
                                           float(_texture->getPixelsHigh()));
}

void DecodedMoviePlayer::changeState(PlaybackState state)
{
    _state = state;
    if (_observer) _observer->playbackStateDidChange();
}

void DecodedMoviePlayer::finish(FinishReason reason)
{
    _playback.stop();
    _hasPicture = false;
    // The report comes while the state still says how playback went; the observer may delete
    // this player from it.
    const std::shared_ptr<bool> alive = _alive;
    _finishing = true;
    if (_observer) _observer->playbackDidFinish(reason);
    // The shared flag is tested first, since _finishing is gone with a deleted player. A play()
    // from the report has cleared _finishing, and returning keeps its PLAYING state from being
    // overwritten below.
    if (!*alive || !_finishing) return;  // deleted, or played again
    _finishing = false;
    _state = PlaybackState::STOPPED;
}

void DecodedMoviePlayer::uploadPicture()
{
    const media::VideoFrame& picture = _playback.frame();
    if (picture.empty()) return;
    const bool sameSize = _texture && _texture->getPixelsWide() == picture.width &&
                          _texture->getPixelsHigh() == picture.height;
    if (sameSize) {
        _hasPicture = _texture->updateWithData(picture.rgba.data(), 0, 0, picture.width, picture.height);
        return;
    }
    safeRelease(_texture);
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return;
    const Size size(float(picture.width), float(picture.height));
    if (!texture->initWithData(picture.rgba.data(), std::int64_t(picture.rgba.size()),
                               Texture2D::PixelFormat::RGBA8888, picture.width, picture.height, size)) {
        texture->release();
        return;
    }
    // The reference that came with creation passes to the member without a retain; the destructor
    // gives it back.
    _texture = texture;
    _hasPicture = true;
}

}  // namespace engine::experimental::ui
