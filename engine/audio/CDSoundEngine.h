#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/CDAudioInterruptProtocol.h"

namespace engine {
class Scheduler;
}

namespace LegacyAudio {

class CDSoundSource;
struct CDBufferLoadRequest;

/// The older engine's sound-effect player: a growable table of OpenAL buffers indexed by sound
/// id, up to 32 sources on the shared OpenAL context, and source groups that hand their sources
/// out round-robin. A sound id's play result is the OpenAL source it plays on, or a refusal
/// value. Everything runs on the GL thread.
///
/// The master gain scales every effect source (not the listener, which the newer engine shares).
class CDSoundEngine : public CDAudioInterruptProtocol {
public:
    /// The engine, its group or the sound cannot play now.
    static constexpr std::uint32_t kRefusedNotPlayable = 0x0FEEDBAB;
    /// No source could be had, or OpenAL failed to play.
    static constexpr std::uint32_t kRefusedNoSource = 0x0FEEDFAC;
    /// Most sources, and the buffer slots made at start.
    static constexpr int kMaxSources = 32;
    static constexpr int kInitialBufferTotal = 64;
    /// Largest PCM a sound file may decode to; longer files are refused.
    static constexpr std::int64_t kMaxSoundBytes = 64 * 1024 * 1024;

    /// Buffer states.
    enum BufferState { kBufferEmpty = 0, kBufferLoaded = 1, kBufferFailed = 2 };

    /// Stores the mixer rate used by engines created later (kept for callers; OpenAL Soft
    /// mixes at the device's rate).
    static void setMixerSampleRate(float rate);

    /// Takes the shared OpenAL device, generates 64 buffers and up to 32 sources in one group.
    CDSoundEngine();
    /// Stops and deletes every source and buffer and gives the device back.
    ~CDSoundEngine() override;

    CDSoundEngine(const CDSoundEngine&) = delete;
    CDSoundEngine& operator=(const CDSoundEngine&) = delete;

    /// Replaces the source groups (stopping every sound) with groups of the given sizes; false
    /// when the sizes add up to more than the sources.
    bool defineSourceGroups(const std::vector<int>& sizes);

    /// Decodes a whole sound file into the id's buffer; false (one logged line) when the file
    /// is missing, cannot be decoded or OpenAL refuses it.
    bool loadBuffer(int soundId, const std::string& filePath);
    /// Uploads PCM into the id's buffer, growing the table by multiples of 16; false for a
    /// negative id, no data, or an OpenAL error (the buffer is then marked failed).
    bool loadBufferFromData(int soundId, const void* data, int format, int size, int frequency);
    /// Loads the requests in order on a thread of its own, moving `asynchLoadProgress` from 0 to
    /// 1, then posts "kCDN_AsynchLoadComplete" on the GL thread. A load still running is
    /// finished first.
    void loadBuffersAsynchronously(std::vector<CDBufferLoadRequest> requests);
    /// Progress of the asynchronous loads, 0..1.
    float asynchLoadProgress() const { return _asynchLoadProgress.load(); }
    void setAsynchLoadProgress(float progress) { _asynchLoadProgress.store(progress); }
    /// Detaches the id's buffer from every source and replaces it with a fresh empty one.
    bool unloadBuffer(int soundId);
    /// Whether the id names a loaded buffer.
    bool validateBufferId(int soundId) const;
    /// Duration, size and rate of a loaded buffer; -1 for an invalid id.
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;

    /// Plays a loaded sound on the next source of the group; the source name, or a refusal.
    /// A gain (or master gain) below 0 plays it silent.
    std::uint32_t playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                            bool loop);
    /// A source of the group, locked for the caller, with the sound attached (pitch 1, pan 0,
    /// gain 1, not looping); null when not functioning, no source is free or the sound cannot
    /// be attached. The object must be destroyed before the engine.
    std::unique_ptr<CDSoundSource> soundSourceForSound(int soundId, int sourceGroupId);
    /// Stop, pause, or resume (only a paused one) the source of a play result.
    void stopSound(std::uint32_t sourceId);
    void pauseSound(std::uint32_t sourceId);
    void resumeSound(std::uint32_t sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    /// Group switches: a non-interruptible group never cuts a playing source off; a disabled
    /// group refuses new sounds.
    void setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible);
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId) const;

    /// The master gain (the remembered one while muted) and its change.
    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    /// Disabling stops every sound.
    void setEnabled(bool enabled) override;

    /// Whether OpenAL was usable at start; the last OpenAL error recorded.
    bool functioning() const { return _functioning; }
    int lastErrorCode() const { return _lastErrorCode; }
    bool getGainWorks() const { return _getGainWorks; }
    int sourceTotal() const { return _sourceTotal; }
    int sourceGroupTotal() const { return static_cast<int>(_sourceGroups.size()); }
    int bufferTotal() const { return static_cast<int>(_buffers.size()); }

private:
    friend class CDSoundSource;
    struct BufferInfo {
        unsigned buffer = 0;
        int state = kBufferEmpty;
        int format = 0;
        int size = 0;
        int frequency = 0;
    };
    struct SourceInfo {
        bool usable = false;
        unsigned source = 0;
        unsigned attachedBuffer = 0;
        float gain = 1.0f;   // the effect's own gain, before the master gain
    };
    struct SourceGroup {
        int startIndex = 0;
        int currentIndex = 0;
        bool enabledFlag = false;   // set: the group refuses new sounds
        bool nonInterruptible = false;
        std::vector<int> sourceStatuses;   // engine source index << 1, bit 0 = locked
    };

    bool initOpenAL();
    void generateBuffers(int first, int last);
    void generateSources();
    void testGetGain();
    bool setUpSourceGroups(const std::vector<int>& sizes);
    bool resizeBuffers(int count);
    int sourceIndexForSourceGroup(int sourceGroupId);
    int sourceIndexOf(std::uint32_t sourceId) const;
    void applyGain(const SourceInfo& info) const;
    void recordError();
    void lockSource(int sourceIndex, bool lock);
    bool soundSourceAttachToBuffer(CDSoundSource* source, int soundId);
    void soundSourcePreRelease(CDSoundSource* source);
    float sourceGain(int sourceIndex) const { return _sources[sourceIndex].gain; }
    void setSourceGain(int sourceIndex, float gain);
    void joinLoader();

    std::vector<BufferInfo> _buffers;
    std::vector<SourceInfo> _sources;
    int _sourceTotal = 0;
    std::vector<SourceGroup> _sourceGroups;
    float _masterGain = 1.0f;
    float _preMuteGain = 1.0f;
    bool _mute = false;
    bool _enabled = true;
    std::atomic<int> _lastErrorCode{0};   // also written by the loading thread
    bool _functioning = false;
    bool _deviceTaken = false;
    bool _getGainWorks = false;
    mutable std::recursive_mutex _bufferLoadMutex;   // buffer table, shared with the loader
    std::atomic<float> _asynchLoadProgress{0.0f};
    std::thread _loaderThread;
    engine::Scheduler* _loaderScheduler = nullptr;   // retained while the loader may post to it
};

}  // namespace LegacyAudio
