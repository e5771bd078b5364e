#include "audio/AudioEngineImpl.h"

#include <AL/al.h>

#include <limits>
#include <vector>

#include "audio/AudioCache.h"
#include "audio/AudioEngine.h"
#include "audio/AudioPlayer.h"
#include "audio/OpenALDevice.h"
#include "base/Log.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "storage/FileUtils.h"

namespace engine {
namespace experimental {

namespace {
namespace audio_engine_impl {

// Audio ids go on counting when an engine ends and another starts: a start that a worker
// posted for a sound of the ended engine must not reach a new sound under the same id.
int s_nextAudioId = 0;

void reportError(const char* function, int audioId)
{
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) log("%s: audio id = %d, error = %x", function, audioId, error);
}

}  // namespace audio_engine_impl
}  // namespace

AudioEngineImpl::AudioEngineImpl() = default;

AudioEngineImpl::~AudioEngineImpl()
{
    if (_scheduler) _scheduler->unschedule(scheduleSelector(&AudioEngineImpl::update), this);
    for (auto& entry : _players) {
        entry.second->stopAndDetach();
        delete entry.second;
    }
    _players.clear();
    if (!_initialised) return;
    alDeleteSources(kSourceCount, _sources);
    // The caches post their unanswered preloads through the scheduler.
    _caches.clear();
    _scheduler->release();
    OpenALDevice::release();
}

bool AudioEngineImpl::init()
{
    if (!OpenALDevice::acquire()) return false;
    alGetError();
    alGenSources(kSourceCount, _sources);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("%s:generating sources fail! error = %x", "bool engine::experimental::AudioEngineImpl::init()",
            error);
        OpenALDevice::release();
        return false;
    }
    _initialised = true;
    for (unsigned source : _sources) _sourceInUse[source] = false;
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    return true;
}

AudioCache* AudioEngineImpl::preload(const std::string& filePath, std::function<void(bool)> callback)
{
    auto found = _caches.find(filePath);
    AudioCache* cache = nullptr;
    if (found != _caches.end()) {
        cache = found->second.get();
    } else {
        auto created = std::make_unique<AudioCache>(_scheduler);
        cache = created.get();
        cache->setFullPath(FileUtils::getInstance()->fullPathForFilename(filePath));
        _caches.emplace(filePath, std::move(created));
        AudioEngine::addTask([cache]() { cache->readDataTask(); });
    }
    if (callback) cache->queueLoadCallback(std::move(callback));
    return cache;
}

int AudioEngineImpl::play2d(const std::string& filePath, bool loop, float volume)
{
    if (!_initialised) return AudioEngine::INVALID_AUDIO_ID;
    unsigned source = 0;
    bool found = false;
    for (unsigned candidate : _sources) {
        if (!_sourceInUse[candidate]) {
            source = candidate;
            found = true;
            break;
        }
    }
    if (!found) return AudioEngine::INVALID_AUDIO_ID;

    AudioCache* cache = preload(filePath, nullptr);
    if (cache->isFailed()) {
        log("AudioEngineImpl::play2d: %s could not be decoded", filePath.c_str());
        return AudioEngine::INVALID_AUDIO_ID;
    }
    auto* player = new AudioPlayer(source, loop, volume);
    const int audioId = audio_engine_impl::s_nextAudioId;
    audio_engine_impl::s_nextAudioId = audioId == std::numeric_limits<int>::max() ? 0 : audioId + 1;
    {
        std::lock_guard<std::mutex> lock(_playersMutex);
        _players[audioId] = player;
    }
    _sourceInUse[source] = true;
    cache->queuePlayCallback([this, cache, audioId]() { _play2d(cache, audioId); });

    // Asked of the scheduler itself: a director reset (restart) drops every schedule, this
    // one included, while sounds still play.
    if (!_scheduler->isScheduled(scheduleSelector(&AudioEngineImpl::update), this)) {
        _scheduler->schedule(scheduleSelector(&AudioEngineImpl::update), this, kUpdateInterval, false);
    }
    return audioId;
}

void AudioEngineImpl::_play2d(AudioCache* cache, int audioId)
{
    std::lock_guard<std::mutex> lock(_playersMutex);
    auto entry = _players.find(audioId);
    if (entry == _players.end()) return;
    AudioPlayer* player = entry->second;
    // A player stopped before its start has given its source back, and another sound may
    // already play on it: it never starts. The update pass deletes it.
    if (player->hasRemoveMark()) return;
    // A cache that failed releases its waiting players through the update pass.
    if (!cache->isReady()) {
        player->setRemoveMark();
        return;
    }
    if (player->play2d(cache)) {
        _scheduler->performFunctionInEngineThread([audioId]() { AudioEngine::markPlaying(audioId); });
    }
}

AudioPlayer* AudioEngineImpl::findPlayer(int audioId) const
{
    auto entry = _players.find(audioId);
    return entry == _players.end() ? nullptr : entry->second;
}

void AudioEngineImpl::releaseSource(AudioPlayer& player)
{
    if (player.hasReleasedSource()) return;
    // The next sound may start on the source at once: none of this player's buffers stay on
    // it, and the player's deletion later leaves it alone.
    player.stopAndDetach();
    player.setSourceReleased();
    _sourceInUse[player.getSource()] = false;
}

void AudioEngineImpl::setVolume(int audioId, float volume)
{
    // A worker starting the player holds the lock from reading the stored volume until the
    // player is ready: the volume is either read by that start or applied here after it.
    std::lock_guard<std::mutex> lock(_playersMutex);
    AudioPlayer* player = findPlayer(audioId);
    if (!player) return;
    player->setVolume(volume);
    if (player->isReady()) {
        alSourcef(player->getSource(), AL_GAIN, volume);
        audio_engine_impl::reportError("void engine::experimental::AudioEngineImpl::setVolume(int, float)",
                                       audioId);
    }
}

bool AudioEngineImpl::pause(int audioId)
{
    AudioPlayer* player = findPlayer(audioId);
    if (!player) return false;
    alGetError();
    alSourcePause(player->getSource());
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    log("%s: audio id = %d, error = %x", "bool engine::experimental::AudioEngineImpl::pause(int)",
        audioId, error);
    return false;
}

bool AudioEngineImpl::resume(int audioId)
{
    AudioPlayer* player = findPlayer(audioId);
    if (!player) return false;
    alGetError();
    alSourcePlay(player->getSource());
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    log("%s: audio id = %d, error = %x", "bool engine::experimental::AudioEngineImpl::resume(int)",
        audioId, error);
    return false;
}

void AudioEngineImpl::stop(int audioId)
{
    // Under the lock a worker starting this player holds, so the start either ends before the
    // stop or sees the mark and does not begin.
    std::lock_guard<std::mutex> lock(_playersMutex);
    AudioPlayer* player = findPlayer(audioId);
    if (!player) return;
    player->stopAndDetach();
    // A player stopped before it started still waits for its cache; the pass deletes it then.
    player->setRemoveMark();
    releaseSource(*player);
}

bool AudioEngineImpl::setCurrentTime(int audioId, float time)
{
    AudioPlayer* player = findPlayer(audioId);
    if (!player || !player->isReady()) return false;
    if (player->isStreaming()) return player->seekTo(time);
    if (time < 0.0f || time >= player->getCache()->getDuration()) return false;
    alGetError();
    alSourcef(player->getSource(), AL_SEC_OFFSET, time);
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    log("%s: audio id = %d, error = %x",
        "bool engine::experimental::AudioEngineImpl::setCurrentTime(int, float)", audioId, error);
    return false;
}

void AudioEngineImpl::setFinishCallback(int audioId,
                                        const std::function<void(int, const std::string&)>& callback)
{
    if (AudioPlayer* player = findPlayer(audioId)) player->setFinishCallback(callback);
}

void AudioEngineImpl::update(float)
{
    // Decide first, act after: a finish callback may start or stop sounds, changing the table.
    std::vector<int> removed;
    std::vector<int> finished;
    for (const auto& entry : _players) {
        if (entry.second->hasRemoveMark()) removed.push_back(entry.first);
        else if (entry.second->hasFinished()) finished.push_back(entry.first);
    }
    for (int audioId : removed) deletePlayer(audioId);
    // A finish callback may end the engine: the pass keeps this back end until it is over and
    // reports nothing more of it once it was ended.
    retain();
    for (int audioId : finished) {
        AudioPlayer* player = findPlayer(audioId);
        // A sound stopped by an earlier callback of this pass is stopped, not finished: the
        // next pass deletes it.
        if (!player || player->hasRemoveMark()) continue;
        releaseSource(*player);
        const AudioPlayer::FinishCallback callback = player->getFinishCallback();
        if (callback) callback(audioId, AudioEngine::filePathOf(audioId));
        if (AudioEngine::getImpl() != this) {
            release();
            return;
        }
        deletePlayer(audioId);
    }
    release();
    if (_players.empty()) {
        _scheduler->unschedule(scheduleSelector(&AudioEngineImpl::update), this);
    }
}

void AudioEngineImpl::deletePlayer(int audioId)
{
    AudioPlayer* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(_playersMutex);
        auto entry = _players.find(audioId);
        if (entry == _players.end()) return;
        player = entry->second;
        _players.erase(entry);
    }
    releaseSource(*player);
    AudioEngine::remove(audioId);
    delete player;
}

bool AudioEngineImpl::isPlayerStarted(int audioId)
{
    std::lock_guard<std::mutex> lock(_playersMutex);
    AudioPlayer* player = findPlayer(audioId);
    return player && player->isReady();
}

float AudioEngineImpl::getSourceGain(int audioId) const
{
    AudioPlayer* player = findPlayer(audioId);
    if (!player) return 0.0f;
    ALfloat gain = 0.0f;
    alGetSourcef(player->getSource(), AL_GAIN, &gain);
    return gain;
}

int AudioEngineImpl::getFreeSourceCount() const
{
    int free = 0;
    for (const auto& entry : _sourceInUse) free += entry.second ? 0 : 1;
    return free;
}

}  // namespace experimental
}  // namespace engine
