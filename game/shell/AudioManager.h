#pragma once

#include <string>
#include <vector>

namespace game {

/// Owns the engine's audio ids of the game: the one background track and the running effects.
/// An effect id leaves the list when its sound finishes; a refused start is never listed.
class AudioManager {
public:
    /// The instance, created on first use.
    static AudioManager* getInstance();

    virtual ~AudioManager() = default;
    virtual float getMusicVolume() const { return _musicVolume; }
    /// Stores the volume and applies it to the playing track (0 while muted).
    virtual void setMusicVolume(float volume);
    virtual float getEffectsVolume() const { return _effectsVolume; }
    /// Stores the volume and applies it to every running effect (0 while muted).
    virtual void setEffectsVolume(float volume);
    virtual bool isMuted() const { return _muted; }
    /// Mutes or unmutes both volumes.
    virtual void setMuted(bool muted);

    /// Starts decoding a file ahead of its first play.
    void preload(const std::string& file);
    /// Starts the background track; a request for the track already playing keeps it running,
    /// one the engine refused is started afresh.
    /// A start time other than 0 is applied as soon as the engine has started the track.
    void playBackgroundMusic(const std::string& file, bool loop, float volume, float startTime);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// Stops the track and clears the playing mark (the id stays).
    void stopBackgroundMusic();
    /// Starts an effect; its id, or -1 when the engine refused it.
    int playEffect(const std::string& file, bool loop, float volume);

    /// Called when an instance ends: forgets a finished effect or a finished one-shot track.
    void onAudioFinished(int id, const std::string& file);

    int getMusicId() const { return _musicId; }
    bool isMusicPlaying() const { return _musicPlaying; }
    const std::string& getCurrentMusicFile() const { return _currentMusicFile; }
    const std::vector<int>& getEffectIds() const { return _effectIds; }

    /// Forgets every id and restores the initial values (tests, after the engine ended).
    void reset();

private:
    AudioManager() = default;
    void watchFinish(int id);
    /// The engine refuses a seek or a pause until an instance has started, a frame or more
    /// after play2d: applies the seek and the pause asked for meanwhile to music `id` on the
    /// first frame it plays (nothing once another track took its place or it ended).
    void applyWhenStarted(int id);

    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    bool _muted = false;
    int _musicId = -1;
    std::string _currentMusicFile;
    bool _musicPlaying = false;
    float _seekOnStart = 0.0f;
    bool _pauseOnStart = false;
    std::vector<int> _effectIds;
};

}  // namespace game
