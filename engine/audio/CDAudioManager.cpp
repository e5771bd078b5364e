/*
 * Holds the one shared manager, which owns the effect engine and two long-audio channels and lets
 * the mode decide whether background music may start. Mute and enabled changes fan out from here
 * to the engine and both channels. When the application resigns, the channels are stopped
 * according to the resign behaviour, and becoming active again applies the mode anew before it
 * restarts those that were playing. Calls for background music need a live manager, since they go
 * straight to channel 0.
 */
#include "audio/CDAudioManager.h"

#include "audio/CDSoundEngine.h"
#include "base/NotificationCenter.h"
#include "platform/ApplicationProtocol.h"

namespace LegacyAudio {

namespace {
namespace audio_manager {

CDAudioManager* g_sharedManager = nullptr;
bool g_configured = false;
// The configured mode outlives end(), so a manager created afterwards starts in the same mode.
int g_configuredMode = CDAudioManager::kAMM_FxPlusMusicIfNoOtherAudio;
int g_state = CDAudioManager::kAMStateUninitialised;

// The session category of each mode and whether it lets background music play.
struct ModeEntry {
    int mode;
    const char* category;
    bool willPlayBackgroundMusic;
};
// kAMM_FxPlusMusicIfNoOtherAudio has no row, so the values setMode() assigns before its search
// stand for it.
constexpr ModeEntry kModes[] = {
    {CDAudioManager::kAMM_FxOnly, "Ambient", false},
    {CDAudioManager::kAMM_FxPlusMusic, "SoloAmbient", true},
    {CDAudioManager::kAMM_MediaPlayback, "Playback", true},
    {CDAudioManager::kAMM_PlayAndRecord, "PlayAndRecord", true},
};

}  // namespace audio_manager
}  // namespace

CDAudioManager* CDAudioManager::sharedManager()
{
    using namespace audio_manager;
    if (!g_sharedManager) {
        g_sharedManager = new CDAudioManager(g_configured ? g_configuredMode : kAMM_FxPlusMusicIfNoOtherAudio);
        g_state = kAMStateInitialised;
        // Posted once the pointer and the state are set, so an observer that calls sharedManager()
        // gets this manager instead of creating a second one.
        engine::__NotificationCenter::getInstance()->postNotification("kCDN_AudioManagerInitialised");
    }
    return g_sharedManager;
}

int CDAudioManager::sharedManagerState() { return audio_manager::g_state; }

void CDAudioManager::configure(int mode)
{
    audio_manager::g_configuredMode = mode;
    audio_manager::g_configured = true;
}

void CDAudioManager::initAsynchronously(int mode)
{
    // Once a manager exists the call is dropped whole: after creation in mode 2, a call with mode
    // 0 changes neither the manager's mode nor the configured one.
    if (audio_manager::g_state != kAMStateUninitialised) return;
    audio_manager::g_state = kAMStateInitialising;
    configure(mode);
    sharedManager();
}

void CDAudioManager::end()
{
    using namespace audio_manager;
    if (!g_sharedManager) return;
    g_sharedManager->release();
    g_sharedManager = nullptr;
    g_state = kAMStateUninitialised;
}

CDAudioManager::CDAudioManager(int mode)
{
    setMode(mode);
    _soundEngine = std::make_unique<CDSoundEngine>();
    for (int i = 0; i < kChannelCount; ++i) {
        _channels[i] = std::make_unique<CDLongAudioSource>(i == kBackgroundMusicChannel);
    }
    // Channel 0 alone gets this delegate, so the end of a sound on channel 1 does not run the
    // music completion listener.
    backgroundMusic()->setDelegate(this);
}

CDAudioManager::~CDAudioManager()
{
    stopBackgroundMusic();
    // The application observers were registered with this object as target; they must go before it
    // does, or a later notification would call into a destroyed manager.
    engine::__NotificationCenter::getInstance()->removeAllObservers(this);
    for (auto& channel : _channels) channel.reset();
    _soundEngine.reset();
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel) const
{
    return channel >= 0 && channel < kChannelCount ? _channels[channel].get() : nullptr;
}

CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& path, int channel)
{
    // An index outside 0..1 gives null, and nothing is loaded.
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source) source->load(path);
    return source;
}

void CDAudioManager::setMode(int mode)
{
    using namespace audio_manager;
    _mode = mode;
    // Mode 2, and any unknown mode, plays music only when no other program plays audio.
    _audioSessionCategory = isOtherAudioPlaying() ? "Ambient" : "SoloAmbient";
    // These are the fallback values, replaced below when the mode has a row. As
    // isOtherAudioPlaying() returns false, mode 2 ends with "SoloAmbient" and music allowed, while
    // mode 0 ends with "Ambient" and music refused.
    _willPlayBackgroundMusic = !isOtherAudioPlaying();
    for (const ModeEntry& entry : kModes) {
        if (entry.mode == mode) {
            _audioSessionCategory = entry.category;
            _willPlayBackgroundMusic = entry.willPlayBackgroundMusic;
        }
    }
}

void CDAudioManager::setMute(bool mute)
{
    // A muted channel keeps streaming at gain 0, so after unmuting the music is heard from where
    // it has got to by then, not from where it was muted.
    if (mute == _mute) return;
    _mute = mute;
    _soundEngine->setMute(mute);
    for (auto& channel : _channels) channel->setMute(mute);
}

void CDAudioManager::setEnabled(bool enabled)
{
    // Disabling sends each channel back to its start; enabling again only lifts the refusal to
    // play and restarts nothing.
    if (enabled == _enabled) return;
    _enabled = enabled;
    _soundEngine->setEnabled(enabled);
    for (auto& channel : _channels) channel->setEnabled(enabled);
}

void CDAudioManager::preloadBackgroundMusic(const std::string& path) { backgroundMusic()->load(path); }

void CDAudioManager::playBackgroundMusic(const std::string& path, bool loop)
{
    backgroundMusic()->load(path);
    // A count of -1 repeats without end, because the stream counts down positive values only; 0
    // plays the file once.
    backgroundMusic()->setNumberOfLoops(loop ? -1 : 0);
    if (_willPlayBackgroundMusic && !_mute) backgroundMusic()->play();
}

void CDAudioManager::stopBackgroundMusic() { backgroundMusic()->stop(); }
void CDAudioManager::pauseBackgroundMusic() { backgroundMusic()->pause(); }
void CDAudioManager::rewindBackgroundMusic() { backgroundMusic()->rewind(); }
bool CDAudioManager::isBackgroundMusicPlaying() const { return backgroundMusic()->isPlaying(); }

void CDAudioManager::resumeBackgroundMusic()
{
    if (_willPlayBackgroundMusic && !_mute && backgroundMusic()->isPaused()) backgroundMusic()->resume();
}

void CDAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener)
{
    _completionListener = std::move(listener);
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource*)
{
    // The listener may end the engine, and this manager with it: it runs from a copy.
    const std::function<void()> listener = _completionListener;
    if (listener) listener();
}

void CDAudioManager::setResignBehavior(int behavior, bool autoHandle)
{
    // The observers are added at most once. A later call with autoHandle false does not remove
    // them; it only changes the behaviour they apply.
    if (!_isObservingAppEvents && autoHandle) {
        auto* notifications = engine::__NotificationCenter::getInstance();
        using engine::callFuncOSelector;
        notifications->addObserver(this, callFuncOSelector(&CDAudioManager::onWillResignActive),
                                   engine::ApplicationProtocol::kWillResignActiveNotification, nullptr);
        notifications->addObserver(this, callFuncOSelector(&CDAudioManager::onDidBecomeActive),
                                   engine::ApplicationProtocol::kDidBecomeActiveNotification, nullptr);
        notifications->addObserver(this, callFuncOSelector(&CDAudioManager::onWillTerminate),
                                   engine::ApplicationProtocol::kWillTerminateNotification, nullptr);
        _isObservingAppEvents = true;
    }
    _resignBehavior = behavior;
}

void CDAudioManager::applicationWillResignActive()
{
    _resigned = true;
    _audioSessionCategory = "Ambient";
    for (auto& channel : _channels) {
        if (_resignBehavior == kAMRBStopPlay) {
            // Has to be read before stop(), after which no channel counts as playing. Storing
            // false as well clears a mark left from an earlier resign.
            channel->systemPaused = channel->isPlaying();
            if (channel->systemPaused) channel->systemPauseLocation = channel->currentTime();
            channel->stop();
        } else if (_resignBehavior == kAMRBStop) {
            channel->stop();
        }
    }
}

void CDAudioManager::applicationDidBecomeActive()
{
    // A become-active notification with no resign before it, or a repeated one, does nothing.
    if (!_resigned) return;
    _resigned = false;
    // Restores the category that resigning replaced with "Ambient" and settles again whether music
    // may play, which the next check relies on.
    setMode(_mode);
    if (_resignBehavior != kAMRBStopPlay || !_willPlayBackgroundMusic) return;
    for (auto& channel : _channels) {
        if (!channel->systemPaused) continue;
        // Stopping kept the position, so playing continues where the application left off.
        channel->play();
        // play() clears the mark itself, but it returns early on a disabled channel; this line
        // covers that case.
        channel->systemPaused = false;
    }
}

void CDAudioManager::applicationWillTerminate() { stopBackgroundMusic(); }

}  // namespace LegacyAudio
