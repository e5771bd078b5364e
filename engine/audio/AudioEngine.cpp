/*
 * Keeps the books on live sounds in one process-wide EngineState and leaves the playback to
 * AudioEngineImpl. play2d creates the backend on demand, checks the file and the limits, starts
 * the sound and records its id in the instance table, in the list of its file and, where there is
 * one, in its profile usage. remove takes the id out of all of these. The methods that act on an
 * id look up its record first, so an unknown id never reaches the backend. The tables have no
 * lock, so calls must not overlap between threads.
 */
#include "audio/AudioEngine.h"

#include <algorithm>
#include <list>
#include <memory>
#include <new>
#include <unordered_map>

#include "audio/AudioEngineImpl.h"
#include "audio/AudioEngineThreadPool.h"
#include "base/Log.h"
#include "base/Utils.h"
#include "storage/FileUtils.h"

namespace engine {
namespace experimental {

namespace {
namespace audio_engine {

// What the engine keeps about one live id.
struct AudioInstanceRecord {
    // Points at a key of an unordered_map, which stays in place when the table grows. File entries
    // are emptied but not erased, so the pointer holds as long as the record does.
    const std::string* filePath = nullptr;   // key of the file table
    // Null when the sound was started without a profile; such a sound counts only against the
    // engine-wide limit.
    AudioProfileUsage* profileUsage = nullptr;
    float volume = 1.0f;
    bool loop = false;
    float duration = -1.0f;
    // Stays INITIALIZING until markPlaying is called; pause, resume and setCurrentTime do nothing
    // before that.
    AudioInstanceState state = AudioInstanceState::INITIALIZING;
};

struct EngineState {
    AudioEngineImpl* impl = nullptr;
    std::unique_ptr<AudioEngineThreadPool> pool;
    AudioProfileUsage* defaultProfileUsage = nullptr;
    std::unordered_map<int, AudioInstanceRecord> instances;
    std::unordered_map<std::string, std::list<int>> files;
    std::unordered_map<std::string, AudioProfileUsage> profiles;
};

// Built on first use, so it does not depend on the order in which static objects are constructed.
EngineState& state()
{
    static EngineState engineState;
    return engineState;
}

// 1.5 becomes 1 and -0.2 becomes 0. A NaN also ends up as 0, because the comparison in std::max
// fails and the first argument is kept.
float clampVolume(float volume) { return std::min(1.0f, std::max(0.0f, volume)); }

// The pointer is valid only until the id is removed, so callers must not keep it across stop or
// remove.
AudioInstanceRecord* recordOf(int audioId)
{
    auto found = state().instances.find(audioId);
    return found == state().instances.end() ? nullptr : &found->second;
}

// Step 3 of play2d: the usage the start counts against.
AudioProfileUsage* usageFor(const AudioProfile* profile)
{
    // Without a profile the default usage applies, and if that is null too, no profile limits are
    // checked.
    AudioProfileUsage* usage = state().defaultProfileUsage;
    if (profile && (!usage || &usage->profile != profile)) {
        // Usages are found by name, so two profiles with the same name share one count and one
        // delay. The limits are copied on each start, which lets a changed profile take effect at
        // once.
        usage = &state().profiles[profile->name];
        usage->profile.name = profile->name;
        usage->profile.maxInstances = profile->maxInstances;
        usage->profile.minDelay = profile->minDelay;
    }
    return usage;
}

// Step 5 of play2d: whether the profile refuses another start now.
bool profileRefuses(const AudioProfileUsage& usage, const std::string& filePath)
{
    // A maximum of 0 means unlimited. The list holds only live ids, so a stopped sound makes room
    // for another.
    if (usage.profile.maxInstances != 0 && usage.audioIds.size() >= usage.profile.maxInstances) {
        log("Fail to play %s cause by limited max instance of AudioProfile", filePath.c_str());
        return true;
    }
    if (usage.profile.minDelay > 0.0001) {
        const double now = utils::gettime();
        // A calendar clock set back puts the last start in the future: no delay is owed then.
        const double elapsed = now - usage.lastPlayTime;
        // A last start near zero is taken as no start yet. With a delay of 0.5, a start 0.3
        // seconds after the last is refused, and so is one after exactly 0.5.
        if (usage.lastPlayTime > 0.0001 && elapsed >= 0.0 && elapsed <= usage.profile.minDelay) {
            log("Fail to play %s cause by limited minimum delay", filePath.c_str());
            return true;
        }
    }
    return false;
}

// Steps 8 and 9 of play2d.
void recordInstance(int audioId, const std::string& filePath, bool loop, float volume,
                    AudioProfileUsage* usage)
{
    // try_emplace keeps the entry of a file that was played before, along with its other live ids
    // and its key.
    auto file = state().files.try_emplace(filePath).first;
    file->second.push_back(audioId);
    AudioInstanceRecord record;
    record.filePath = &file->first;
    record.volume = volume;
    record.loop = loop;
    if (usage) {
        // Set only after the backend has accepted the sound, so refused or failed starts do not
        // prolong the delay.
        usage->lastPlayTime = utils::gettime();
        usage->audioIds.push_back(audioId);
    }
    record.profileUsage = usage;
    state().instances[audioId] = record;
}

}  // namespace audio_engine
}  // namespace

bool AudioEngine::lazyInit()
{
    using namespace audio_engine;
    EngineState& engine = state();
    if (!engine.impl) {
        auto* impl = new (std::nothrow) AudioEngineImpl();
        if (!impl) return false;
        // The backend is published only once init has succeeded. After a failure the state stays
        // empty and the next call tries again.
        if (!impl->init()) {
            impl->release();
            return false;
        }
        engine.impl = impl;
    }
    // The pool may still be null if memory runs out; that does not fail the start, and addTask
    // checks for it.
    if (!engine.pool) engine.pool.reset(new (std::nothrow) AudioEngineThreadPool());
    return true;
}

void AudioEngine::end()
{
    using namespace audio_engine;
    EngineState& engine = state();
    // Workers first: a decoding task must not outlive the cache it fills.
    engine.pool.reset();
    if (engine.impl) {
        engine.impl->release();
        engine.impl = nullptr;
    }
    // The records go, but file and profile entries stay with empty lists. Profiles also keep their
    // last start time, so a minimum delay still counts after a restart through lazyInit.
    engine.instances.clear();
    for (auto& file : engine.files) file.second.clear();
    for (auto& profile : engine.profiles) profile.second.audioIds.clear();
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume,
                        const AudioProfile* profile)
{
    using namespace audio_engine;
    if (!lazyInit()) return INVALID_AUDIO_ID;
    if (!FileUtils::getInstance()->isFileExist(filePath)) {
        log("AudioEngine::play2d: no sound file %s", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    AudioProfileUsage* usage = usageFor(profile);
    // Counts every recorded id, including paused sounds and those still initializing.
    if (state().instances.size() >= kMaxInstances) {
        log("Fail to play %s cause by limited max instance of AudioEngine", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    if (usage && profileRefuses(*usage, filePath)) return INVALID_AUDIO_ID;

    // Clamped before the start so that the backend and the record hold the same value.
    volume = clampVolume(volume);
    const int audioId = state().impl->play2d(filePath, loop, volume);
    // Nothing has been recorded at this point, so a failed start needs no clean-up.
    if (audioId == INVALID_AUDIO_ID) return INVALID_AUDIO_ID;
    recordInstance(audioId, filePath, loop, volume, usage);
    return audioId;
}

void AudioEngine::remove(int audioId)
{
    using namespace audio_engine;
    AudioInstanceRecord* record = recordOf(audioId);
    if (!record) return;
    // The lists are updated before the erase, because the usage and file pointers are read from
    // the record that the erase destroys.
    if (record->profileUsage) record->profileUsage->audioIds.remove(audioId);
    state().files[*record->filePath].remove(audioId);
    state().instances.erase(audioId);
}

void AudioEngine::stop(int audioId)
{
    if (!audio_engine::recordOf(audioId)) return;
    audio_engine::state().impl->stop(audioId);
    // Has no effect if the id is already gone, so it does not matter whether stopping in the
    // backend removed it first.
    remove(audioId);
}

void AudioEngine::stopAll()
{
    // The ids are copied first because stop erases from the table, which would invalidate the
    // iterator of a loop over it.
    std::vector<int> ids;
    for (const auto& entry : audio_engine::state().instances) ids.push_back(entry.first);
    for (int audioId : ids) stop(audioId);
}

void AudioEngine::setVolume(int audioId, float volume)
{
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    if (!record) return;
    volume = audio_engine::clampVolume(volume);
    // Compared after clamping, so asking for 3 on a sound at full volume does not reach the
    // backend.
    if (volume == record->volume) return;
    audio_engine::state().impl->setVolume(audioId, volume);
    record->volume = volume;
}

float AudioEngine::getVolume(int audioId)
{
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    return record ? record->volume : 0.0f;
}

void AudioEngine::pause(int audioId)
{
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    // Only a playing sound can be paused; a request made while it is still initializing is
    // dropped, not remembered.
    if (!record || record->state != AudioInstanceState::PLAYING) return;
    audio_engine::state().impl->pause(audioId);
    record->state = AudioInstanceState::PAUSED;
}

void AudioEngine::resume(int audioId)
{
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    // Resuming a sound that is not paused changes nothing.
    if (!record || record->state != AudioInstanceState::PAUSED) return;
    audio_engine::state().impl->resume(audioId);
    record->state = AudioInstanceState::PLAYING;
}

bool AudioEngine::setCurrentTime(int audioId, float time)
{
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    // False covers both an unknown id and a sound that has not begun playing; otherwise the
    // backend's answer is passed on.
    if (!record || record->state == AudioInstanceState::INITIALIZING) return false;
    return audio_engine::state().impl->setCurrentTime(audioId, time);
}

void AudioEngine::setFinishCallback(int audioId,
                                    const std::function<void(int, const std::string&)>& callback)
{
    if (!audio_engine::recordOf(audioId)) return;
    audio_engine::state().impl->setFinishCallback(audioId, callback);
}

bool AudioEngine::isLoop(int audioId)
{
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    if (record) return record->loop;
    log("AudioEngine::isLoop-->The audio instance %d is non-existent", audioId);
    return false;
}

AudioInstanceState AudioEngine::getState(int audioId)
{
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    // An unknown id gives the same answer as a sound just started; isPlayingId tells the two
    // apart.
    return record ? record->state : AudioInstanceState::INITIALIZING;
}

// True for each recorded id, so also for paused and initializing sounds.
bool AudioEngine::isPlayingId(int audioId) { return audio_engine::recordOf(audioId) != nullptr; }

unsigned AudioEngine::getPlayingAudioCount()
{
    return static_cast<unsigned>(audio_engine::state().instances.size());
}

void AudioEngine::preload(const std::string& filePath, std::function<void(bool)> callback)
{
    // The result is ignored because the check of impl below covers a failure and still answers the
    // caller.
    lazyInit();
    // A run without a sound device is silent, and its callers still hear back.
    if (!audio_engine::state().impl) {
        if (callback) callback(false);
        return;
    }
    if (!FileUtils::getInstance()->isFileExist(filePath)) {
        log("AudioEngine::preload: no sound file %s", filePath.c_str());
        // Here and above the callback runs before preload returns, so callers must be ready for an
        // immediate answer.
        if (callback) callback(false);
        return;
    }
    audio_engine::state().impl->preload(filePath, std::move(callback));
}

void AudioEngine::addTask(const std::function<void()>& task)
{
    lazyInit();
    audio_engine::EngineState& engine = audio_engine::state();
    // Without a backend or a pool the task is dropped without notice and never runs.
    if (engine.impl && engine.pool) engine.pool->addTask(task);
}

AudioEngineImpl* AudioEngine::getImpl() { return audio_engine::state().impl; }

const std::string& AudioEngine::filePathOf(int audioId)
{
    static const std::string none;
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    // The reference points to the file table's key or to the static empty string, so it stays
    // valid after the id is removed.
    return record ? *record->filePath : none;
}

void AudioEngine::markPlaying(int audioId)
{
    audio_engine::AudioInstanceRecord* record = audio_engine::recordOf(audioId);
    // Only the first change is made here, so a repeated call cannot turn a paused sound back to
    // playing.
    if (record && record->state == AudioInstanceState::INITIALIZING) {
        record->state = AudioInstanceState::PLAYING;
    }
}

}  // namespace experimental
}  // namespace engine
