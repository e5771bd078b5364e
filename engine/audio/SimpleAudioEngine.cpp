/*
 * Offers music and effects through one lazily created object that forwards to three collaborators.
 * Music calls go to the audio manager; effect calls take a file name, resolve it, turn it into a
 * buffer id through the buffer manager and then play that id on the sound engine. The id
 * playEffect returns is what the single-effect pause, resume and stop calls expect. The instance
 * also controls the audio manager's lifetime: destroying it ends the manager, so pointers obtained
 * from it must not be used after end.
 */
#include "audio/SimpleAudioEngine.h"

#include <algorithm>
#include <new>
#include <string>

#include "audio/CDAudioManager.h"
#include "audio/CDBufferManager.h"
#include "audio/CDSoundEngine.h"
#include "storage/FileUtils.h"

namespace LegacyAudio {

namespace {
namespace simple_audio_engine {

SimpleAudioEngine* g_instance = nullptr;

// The resolved path; a name that cannot be resolved (already logged) stays as given.
std::string fullPath(const char* filePath)
{
    // A null name becomes an empty path, because building a std::string from null is undefined.
    if (!filePath) return std::string();
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(filePath);
    return path.empty() ? std::string(filePath) : path;
}

// Limits a volume to 0..1: 1.7 gives 1 and -0.2 gives 0. NaN also gives 0, because std::max keeps
// its first argument when the comparison fails.
float clampVolume(float volume) { return std::min(1.0f, std::max(0.0f, volume)); }

}  // namespace simple_audio_engine
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    // A failed allocation leaves the pointer null, so the next call tries again.
    if (!simple_audio_engine::g_instance) simple_audio_engine::g_instance = new (std::nothrow) SimpleAudioEngine();
    return simple_audio_engine::g_instance;
}

void SimpleAudioEngine::end()
{
    // Deleting null does nothing, so end may be called before getInstance or twice in a row. A
    // later getInstance builds a new engine.
    delete simple_audio_engine::g_instance;
    simple_audio_engine::g_instance = nullptr;
}

// Members are initialised in the order the class declares them, and each of these needs the one
// before: the manager supplies the sound engine, which the buffer manager is built on.
SimpleAudioEngine::SimpleAudioEngine()
    : _manager(CDAudioManager::sharedManager()),
      _soundEngine(_manager->soundEngine()),
      _bufferManager(new CDBufferManager(_soundEngine))
{
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    // The buffer manager was built on the manager's sound engine, so it goes first, before the
    // manager is ended.
    delete _bufferManager;
    CDAudioManager::end();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath)
{
    _manager->preloadBackgroundMusic(simple_audio_engine::fullPath(filePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop)
{
    _manager->playBackgroundMusic(simple_audio_engine::fullPath(filePath), loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool) { _manager->stopBackgroundMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { _manager->pauseBackgroundMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { _manager->resumeBackgroundMusic(); }
void SimpleAudioEngine::rewindBackgroundMusic() { _manager->rewindBackgroundMusic(); }
bool SimpleAudioEngine::willPlayBackgroundMusic() { return _manager->willPlayBackgroundMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return _manager->isBackgroundMusicPlaying(); }
float SimpleAudioEngine::getBackgroundMusicVolume() { return _manager->backgroundMusic()->volume(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    _manager->backgroundMusic()->setVolume(simple_audio_engine::clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume() { return _soundEngine->masterGain(); }

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    _soundEngine->setMasterGain(simple_audio_engine::clampVolume(volume));
}

std::uint32_t SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan,
                                            float gain)
{
    const int soundId = _bufferManager->bufferForFile(simple_audio_engine::fullPath(filePath), true);
    // No buffer means nothing to play, so the sound engine is not asked. Otherwise its own result
    // is passed on unchanged, refusals included.
    if (soundId == -1) return kRefusedNotPlayable;
    return _soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::pauseEffect(std::uint32_t soundId) { _soundEngine->pauseSound(soundId); }
void SimpleAudioEngine::pauseAllEffects() { _soundEngine->pauseAllSounds(); }
void SimpleAudioEngine::resumeEffect(std::uint32_t soundId) { _soundEngine->resumeSound(soundId); }
void SimpleAudioEngine::resumeAllEffects() { _soundEngine->resumeAllSounds(); }
void SimpleAudioEngine::stopEffect(std::uint32_t soundId) { _soundEngine->stopSound(soundId); }
void SimpleAudioEngine::stopAllEffects() { _soundEngine->stopAllSounds(); }

void SimpleAudioEngine::preloadEffect(const char* filePath)
{
    // The buffer id is dropped, so a failed load is not reported to the caller.
    _bufferManager->bufferForFile(simple_audio_engine::fullPath(filePath), true);
}

void SimpleAudioEngine::unloadEffect(const char* filePath)
{
    // Resolved the same way as in playEffect and preloadEffect, so the same name leads to the same
    // buffer entry while it resolves to the same path.
    _bufferManager->releaseBufferForFile(simple_audio_engine::fullPath(filePath));
}

void SimpleAudioEngine::setMute(bool mute)
{
    if (mute == _mute) return;
    _mute = mute;
    _manager->setMute(mute);
}

void SimpleAudioEngine::setEnabled(bool enabled)
{
    if (enabled == _enabled) return;
    _enabled = enabled;
    _manager->setEnabled(enabled);
}

}  // namespace LegacyAudio
