#pragma once

#include <cstdint>

namespace LegacyAudio {

class CDAudioManager;
class CDBufferManager;
class CDSoundEngine;

/// The older sound engine's entry point: background music on channel 0 of `CDAudioManager` and
/// short effects on `CDSoundEngine`, which it loads through a `CDBufferManager`. File names are
/// resolved through the file utilities' search paths. The first call creates the whole older
/// engine on the shared OpenAL device. GL thread only.
class SimpleAudioEngine {
public:
    /// What playEffect gives when the file cannot be loaded or the engine refuses.
    static constexpr std::uint32_t kRefusedNotPlayable = 0x0FEEDBAB;

    /// The one engine (created on first call; null when it cannot be allocated).
    static SimpleAudioEngine* getInstance();
    /// Stops everything and releases the engine, its manager and their OpenAL objects.
    static void end();

    virtual ~SimpleAudioEngine();

    virtual void preloadBackgroundMusic(const char* filePath);
    /// Plays the music (looping by default) when the mode lets music play.
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    /// `releaseData` changes nothing.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    /// Clamped to 0..1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    /// Clamped to 0..1.
    virtual void setEffectsVolume(float volume);
    /// Plays an effect; its sound id (the source it plays on) or a refusal value
    /// (kRefusedNotPlayable when the file cannot be loaded, logged once).
    virtual std::uint32_t playEffect(const char* filePath, bool loop = false, float pitch = 1.0f,
                                     float pan = 0.0f, float gain = 1.0f);
    virtual void pauseEffect(std::uint32_t soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(std::uint32_t soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(std::uint32_t soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

    /// Mute and enable of the whole older engine.
    bool mute() const { return _mute; }
    void setMute(bool mute);
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);

    /// The manager, sound engine and buffer manager it works with.
    CDAudioManager* audioManager() const { return _manager; }
    CDSoundEngine* soundEngine() const { return _soundEngine; }

protected:
    SimpleAudioEngine();

private:
    CDAudioManager* _manager = nullptr;
    CDSoundEngine* _soundEngine = nullptr;
    CDBufferManager* _bufferManager = nullptr;
    bool _mute = false;
    bool _enabled = true;
};

}  // namespace LegacyAudio
