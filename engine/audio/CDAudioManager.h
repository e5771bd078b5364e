#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/CDLongAudioSource.h"
#include "base/Ref.h"

namespace LegacyAudio {

class CDSoundEngine;

/// The older engine's manager: its mode (which decides whether background music may play),
/// the sound-effect engine, and two long-audio channels of which channel 0 plays the background
/// music. It can follow the application: with a resign behaviour and automatic handling, the
/// notifications the platform view posts stop and restart the channels.
///
/// Created on first use of `sharedManager` and kept until `end`. GL thread only.
class CDAudioManager : public engine::Ref, public CDLongAudioSourceDelegate {
public:
    /// Modes (`setMode`).
    enum Mode {
        kAMM_FxOnly = 0,
        kAMM_FxPlusMusic = 1,
        kAMM_FxPlusMusicIfNoOtherAudio = 2,
        kAMM_MediaPlayback = 3,
        kAMM_PlayAndRecord = 4,
    };
    /// Resign behaviours (`setResignBehavior`).
    enum ResignBehavior {
        kAMRBDoNothing = 0,
        kAMRBStopPlay = 1,   ///< stop each channel, remembering whether and where it played
        kAMRBStop = 2,       ///< stop every channel
    };
    /// Manager states (`sharedManagerState`).
    enum ManagerState { kAMStateUninitialised = 0, kAMStateInitialising = 1, kAMStateInitialised = 2 };

    /// Channel indexes.
    static constexpr int kBackgroundMusicChannel = 0;
    static constexpr int kChannelCount = 2;

    /// The manager, created (mode as configured, else 2) on first use; posts
    /// "kCDN_AudioManagerInitialised" then.
    static CDAudioManager* sharedManager();
    static int sharedManagerState();
    /// The mode the manager is created in.
    static void configure(int mode);
    /// Creates the manager (in this system: at once, on the calling thread).
    static void initAsynchronously(int mode);
    /// Releases the manager and everything it owns.
    static void end();

    CDSoundEngine* soundEngine() const { return _soundEngine.get(); }
    CDLongAudioSource* backgroundMusic() const { return _channels[kBackgroundMusicChannel].get(); }
    CDLongAudioSource* audioSourceForChannel(int channel) const;
    /// Loads `path` on a channel and returns it.
    CDLongAudioSource* audioSourceLoad(const std::string& path, int channel);

    /// Applies a mode; picks the category and whether background music will play.
    void setMode(int mode);
    int mode() const { return _mode; }
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }
    /// Whether another program is playing audio (never known here: false).
    bool isOtherAudioPlaying() const { return false; }

    bool mute() const { return _mute; }
    void setMute(bool mute);
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);

    void preloadBackgroundMusic(const std::string& path);
    /// Loads channel 0 and plays it when the mode lets music play and the manager is not muted.
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    /// Called (GL thread) when channel 0 plays to its end; it may end the engine.
    void setBackgroundMusicCompletionListener(std::function<void()> listener);

    /// Stores the behaviour; with `autoHandle`, starts following the application's resign,
    /// become-active and terminate notifications.
    void setResignBehavior(int behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) override;

private:
    explicit CDAudioManager(int mode);
    ~CDAudioManager() override;

    void onWillResignActive(engine::Ref*) { applicationWillResignActive(); }
    void onDidBecomeActive(engine::Ref*) { applicationDidBecomeActive(); }
    void onWillTerminate(engine::Ref*) { applicationWillTerminate(); }

    std::unique_ptr<CDSoundEngine> _soundEngine;
    std::unique_ptr<CDLongAudioSource> _channels[kChannelCount];
    std::string _audioSessionCategory;
    int _mode = kAMM_FxPlusMusicIfNoOtherAudio;
    std::function<void()> _completionListener;
    bool _willPlayBackgroundMusic = false;
    bool _mute = false;
    bool _enabled = true;
    bool _resigned = false;
    bool _isObservingAppEvents = false;
    int _resignBehavior = kAMRBDoNothing;
};

}  // namespace LegacyAudio
