/*
 * Keeps the ids that AudioEngine hands out for one music track and a list of effects, so that
 * volume and mute changes reach sounds already running. Started sounds get a finish callback that
 * leads to onAudioFinished, where ended ids are dropped. A seek or pause asked for before the
 * music has started waits in _seekOnStart and _pauseOnStart until a per-frame task, registered
 * under this manager, applies it.
 */
#include "AudioManager.h"

#include "audio/AudioEngine.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

#include <algorithm>

namespace game {

using engine::experimental::AudioEngine;

AudioManager* AudioManager::getInstance()
{
    static AudioManager* instance = new AudioManager();
    return instance;
}

void AudioManager::reset()
{
    // The per-frame task captures this manager, so it is removed before the fields return to their
    // initial values.
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    *this = AudioManager();
}

void AudioManager::setMusicVolume(float volume)
{
    _musicVolume = volume;
    if (_musicPlaying) {
        AudioEngine::setVolume(_musicId, _muted ? 0.0f : volume);
    }
}

void AudioManager::setEffectsVolume(float volume)
{
    _effectsVolume = volume;
    for (int id : _effectIds) {
        AudioEngine::setVolume(id, _muted ? 0.0f : volume);
    }
}

void AudioManager::setMuted(bool muted)
{
    if (muted == _muted) {
        return;
    }
    _muted = muted;
    // The setters choose between 0 and the stored volume by _muted, so the flag has to change
    // first. With a stored volume of 0.6, muting sends 0 to the engine but keeps 0.6, which
    // unmuting sends again.
    setMusicVolume(_musicVolume);
    setEffectsVolume(_effectsVolume);
}

void AudioManager::preload(const std::string& file)
{
    AudioEngine::preload(file);
}

void AudioManager::playBackgroundMusic(const std::string& file, bool loop, float volume,
                                       float startTime)
{
    // A paused track still counts as playing, so asking for it again returns here and leaves it
    // paused.
    if (_musicPlaying && _currentMusicFile == file) {
        return;
    }
    if (_musicPlaying) {
        if (_musicId != -1) {
            AudioEngine::stop(_musicId);
        }
        _musicPlaying = false;
    }
    _musicId = AudioEngine::play2d(file, loop, volume);
    // A refused start plays nothing: the next request for the track tries again.
    _musicPlaying = _musicId != AudioEngine::INVALID_AUDIO_ID;
    _currentMusicFile = file;
    // Requests left waiting by the previous track must not reach the new one.
    _seekOnStart = 0.0f;
    _pauseOnStart = false;
    if (startTime != 0.0f && !AudioEngine::setCurrentTime(_musicId, startTime)) {
        _seekOnStart = startTime;
        applyWhenStarted(_musicId);
    }
    watchFinish(_musicId);
}

void AudioManager::applyWhenStarted(int id)
{
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // One task at a time serves both requests. If a track starts with a seek to 12 and is paused
    // before it runs, the second call replaces the task, and the new one still finds the seek in
    // the field and applies both.
    scheduler->unscheduleUpdate(this);
    scheduler->schedulePerFrame(
        [this, id, scheduler](float) {
            if (id == _musicId && AudioEngine::isPlayingId(id) &&
                AudioEngine::getState(id) == engine::experimental::AudioInstanceState::INITIALIZING) {
                return;  // not started yet
            }
            if (id == _musicId) {
                if (_seekOnStart != 0.0f) AudioEngine::setCurrentTime(id, _seekOnStart);
                if (_pauseOnStart) AudioEngine::pause(id);
            }
            _seekOnStart = 0.0f;
            _pauseOnStart = false;
            scheduler->unscheduleUpdate(this);
        },
        this, 0, false);
}

void AudioManager::pauseBackgroundMusic()
{
    if (_musicId != -1) {
        AudioEngine::pause(_musicId);
        if (AudioEngine::isPlayingId(_musicId) &&
            AudioEngine::getState(_musicId) == engine::experimental::AudioInstanceState::INITIALIZING) {
            _pauseOnStart = true;
            applyWhenStarted(_musicId);
        }
    }
}

void AudioManager::resumeBackgroundMusic()
{
    // Cancels a pause that is still waiting, so a track paused and resumed before its start plays
    // on. The task itself stays, as a seek may also be waiting.
    _pauseOnStart = false;
    if (_musicId != -1) {
        AudioEngine::resume(_musicId);
    }
}

void AudioManager::stopBackgroundMusic()
{
    if (_musicId != -1) {
        AudioEngine::stop(_musicId);
    }
    _musicPlaying = false;
}

int AudioManager::playEffect(const std::string& file, bool loop, float volume)
{
    const int id = AudioEngine::play2d(file, loop, volume);
    if (id == AudioEngine::INVALID_AUDIO_ID) {
        return id;  // nothing started, so nothing will finish: the id is not kept
    }
    _effectIds.push_back(id);
    watchFinish(id);
    return id;
}

void AudioManager::watchFinish(int id)
{
    if (id == AudioEngine::INVALID_AUDIO_ID) {
        return;
    }
    AudioEngine::setFinishCallback(id, [this](int finished, const std::string& file) {
        onAudioFinished(finished, file);
    });
}

void AudioManager::onAudioFinished(int id, const std::string&)
{
    if (id == _musicId) {
        // Resetting the id to -1 makes later pause, resume and stop calls skip the engine. A
        // looping track keeps its id and its playing mark.
        if (!AudioEngine::isLoop(id)) {
            _musicPlaying = false;
            _musicId = -1;
        }
        return;
    }
    auto found = std::find(_effectIds.begin(), _effectIds.end(), id);
    if (found != _effectIds.end()) {
        _effectIds.erase(found);
    }
}

}  // namespace game
