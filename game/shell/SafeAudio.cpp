/*
 * Plays effects and music through AudioManager while honouring the switches in the User record.
 * Effects check the sound switch before each start, and the three burst sounds first pass a time
 * window kept in one shared set of timestamps. Music is started even when switched off, at volume
 * zero, so that the switch only has to change the volume. A separate pair of flags mirrors the
 * switches for the menu and has to be filled by initSoundSettings before it is relied on.
 */
#include "SafeAudio.h"

#include "shell/AudioManager.h"
#include "shell/Tools.h"
#include "shell/User.h"

namespace game {

const char* const SafeAudio::kPreloadOrder[] = {
    "lobby", "gameplay", "onclick", "move", "dialog_show", "win", "lose", "fall",
    "ingridient", "zoom_in", "sound_create", "effect_combo_good", "effect_combo_great",
    "effect_combo_amazing", "effect_combo_perfect", "fantastic", "effect_combo_unbelievable",
    "bonustime", "sfx_board_special_bomb", "super_4_activate_blitz", "crystal_5", "super55",
    "magic_cube_active", "clear1", "jewel_score", "fall", "unlockbooster", "choosebooster",
    "getgems",
};
// The header declares the array without a bound, so its size can be taken only here, below the
// definition. It counts entries, not distinct names.
const std::size_t SafeAudio::kPreloadCount = std::size(SafeAudio::kPreloadOrder);

namespace {
namespace safe_audio {

constexpr const char* kExtension = ".mp3";
constexpr float kMusicOnVolume = 0.5f;
constexpr float kToggledOnVolume = 1.0f;

// Last-played times of the burst sounds, shared by the whole program.
struct Throttles {
    // Each sound has its own time, so a clear sound does not hold back a fall sound.
    std::uint64_t fall = 0;
    std::uint64_t clear = 0;
    std::uint64_t create = 0;
};

Throttles& throttles()
{
    static Throttles times;
    return times;
}

// True (and the time noted) when a sound last played at `last` may play again now.
bool mayPlay(std::uint64_t& last, std::uint64_t window)
{
    const std::uint64_t now = Tools::getCurrentMillis();
    // The wall clock can be set back. Without this the sound would stay silent until the clock
    // caught up with the old time; now it waits one window at most.
    if (now < last) {
        last = now;
    }
    // The window's end is still refused: with last 1000 and window 100, a call at 1100 is skipped
    // and one at 1101 plays.
    if (now <= last + window) {
        return false;
    }
    last = now;
    return true;
}

}  // namespace safe_audio
}  // namespace

SafeAudio::SafeAudio()
{
    for (const char* name : kPreloadOrder) {
        AudioManager::getInstance()->preload(std::string(name) + safe_audio::kExtension);
    }
}

SafeAudio* SafeAudio::getInstance()
{
    // Allocated once and not destroyed at exit, so no destructor runs after AudioManager may have
    // gone.
    static SafeAudio* instance = new SafeAudio();
    return instance;
}

void SafeAudio::resetThrottles()
{
    safe_audio::throttles() = {};
}

int SafeAudio::playEffect(const std::string& name)
{
    return getInstance()->playEffectFile(name);
}

int SafeAudio::playEffectFile(const std::string& name)
{
    if (!User::getInstance()->soundEnabled) {
        return -1;
    }
    return AudioManager::getInstance()->playEffect(name + safe_audio::kExtension, false, 1.0f);
}

int SafeAudio::playFallSound()
{
    return safe_audio::mayPlay(safe_audio::throttles().fall, kFallWindow) ? playEffectFile("fall")
                                                                          : -1;
}

int SafeAudio::playClearSound()
{
    return safe_audio::mayPlay(safe_audio::throttles().clear, kClearWindow)
               ? playEffectFile("clear1")
               : -1;
}

int SafeAudio::playCreateSound()
{
    return safe_audio::mayPlay(safe_audio::throttles().create, kCreateWindow)
               ? playEffectFile("sound_create")
               : -1;
}

void SafeAudio::playMusicByName(const std::string& name)
{
    getInstance()->playMusic(name);
}

void SafeAudio::playMusic(const std::string& name)
{
    _musicVolume = User::getInstance()->musicEnabled ? safe_audio::kMusicOnVolume : 0.0f;
    AudioManager* manager = AudioManager::getInstance();
    manager->playBackgroundMusic(name + safe_audio::kExtension, true, _musicVolume, 0.0f);
    // The new track has just been started, so a pause requested earlier must be applied again.
    if (_musicPaused) {
        manager->pauseBackgroundMusic();
    }
}

void SafeAudio::pauseMusic()
{
    _musicPaused = true;
    AudioManager::getInstance()->pauseBackgroundMusic();
}

void SafeAudio::resumeMusic()
{
    _musicPaused = false;
    AudioManager::getInstance()->resumeBackgroundMusic();
}

void SafeAudio::toggleMusic()
{
    User* user = User::getInstance();
    user->musicEnabled = !user->musicEnabled;
    // The game-wide copy follows, so the menu built next shows the switch as it now stands.
    soundFlags().musicOn = user->musicEnabled;
    // A toggle gives full volume, whereas the next playMusic goes back to 0.5.
    _musicVolume = user->musicEnabled ? safe_audio::kToggledOnVolume : 0.0f;
    AudioManager::getInstance()->setMusicVolume(_musicVolume);
}

// The pause flag is left alone: a track started after pauseMusic and stopMusic still begins
// paused.
void SafeAudio::stopMusic()
{
    AudioManager::getInstance()->stopBackgroundMusic();
}

SoundFlags& soundFlags()
{
    static SoundFlags flags;
    return flags;
}

SafeAudio* initSoundSettings()
{
    soundFlags().soundOn = User::getInstance()->soundEnabled;
    soundFlags().musicOn = User::getInstance()->musicEnabled;
    return SafeAudio::getInstance();
}

int playEffect(const std::string& name)
{
    return SafeAudio::playEffect(name);
}

void toggleSound()
{
    // Flips the flag and copies it to the record, the reverse of toggleMusic. The flag must
    // therefore match the record beforehand, which initSoundSettings ensures.
    soundFlags().soundOn = !soundFlags().soundOn;
    User::getInstance()->soundEnabled = soundFlags().soundOn;
}

}  // namespace game
