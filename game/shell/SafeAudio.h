#pragma once

#include <cstdint>
#include <string>

namespace game {

/// The game's sound facade: applies the player's sound and music switches, throttles the
/// sounds that come in bursts and plays every sound name from the file name + ".mp3".
class SafeAudio {
public:
    /// Throttle windows of the burst sounds, in milliseconds.
    static constexpr std::uint64_t kFallWindow = 100;
    static constexpr std::uint64_t kClearWindow = 30;
    static constexpr std::uint64_t kCreateWindow = 30;

    /// The instance; creation preloads every sound of the preload list.
    static SafeAudio* getInstance();
    virtual ~SafeAudio() = default;

    /// Plays a sound by name; its audio id, -1 when sounds are off or it did not start.
    static int playEffect(const std::string& name);
    /// The same on the instance.
    int playEffectFile(const std::string& name);
    /// The burst sounds, each played at most once per window; the id, -1 when skipped.
    int playFallSound();
    int playClearSound();
    int playCreateSound();

    /// Plays a music track by name.
    static void playMusicByName(const std::string& name);
    /// Starts the track at 0.5 (music on) or 0 (music off); kept paused while music is paused.
    void playMusic(const std::string& name);
    void pauseMusic();
    void resumeMusic();
    /// Flips the music switch; the volume becomes 1 (on) or 0 (off).
    void toggleMusic();
    void stopMusic();

    float getMusicVolume() const { return _musicVolume; }
    bool isMusicPaused() const { return _musicPaused; }

    /// Forgets the throttle times (a fresh process; tests).
    static void resetThrottles();

    /// The names preloaded at creation, in order.
    static const char* const kPreloadOrder[];
    static const std::size_t kPreloadCount;

private:
    SafeAudio();

    float _musicVolume = 1.0f;
    bool _musicPaused = false;
};

/// The sound switches shown by the menu, copied from the player record.
struct SoundFlags {
    bool soundOn = true;
    bool musicOn = true;
};
SoundFlags& soundFlags();

/// Copies the record's switches into the flags and returns the sound facade.
SafeAudio* initSoundSettings();
/// Plays a game sound by name.
int playEffect(const std::string& name);
/// Flips the sound switch in the flags and in the player record.
void toggleSound();

}  // namespace game
