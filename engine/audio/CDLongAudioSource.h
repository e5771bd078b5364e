#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio/CDAudioInterruptProtocol.h"

namespace engine {
class Scheduler;
class SoundDecoder;
}

namespace LegacyAudio {

class CDLongAudioSource;

/// Told when a long-audio source changes file or plays to its end (on the GL thread).
class CDLongAudioSourceDelegate {
public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) = 0;
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource*) {}
};

/// One long sound (background music) streamed from its file through an OpenAL source on the
/// shared context, with a thread of its own that keeps four 0.1 s buffers queued. Play,
/// pause, stop, rewind and resume follow a media player: stop keeps the position, rewind
/// restarts from the beginning, and a sound that played to its end starts over on play. A
/// disabled source plays nothing: play does nothing and rewind only goes back to the start.
class CDLongAudioSource : public CDAudioInterruptProtocol {
public:
    /// Buffers queued on the source, and the seconds each holds.
    static constexpr int kBufferCount = 4;
    static constexpr double kBufferSeconds = 0.1;

    explicit CDLongAudioSource(bool backgroundMusic);
    /// Ends the streaming thread and deletes the source and its buffers.
    ~CDLongAudioSource() override;

    CDLongAudioSource(const CDLongAudioSource&) = delete;
    CDLongAudioSource& operator=(const CDLongAudioSource&) = delete;

    /// Loads `path` (a full path); loading the path already loaded pauses and rewinds it. A file
    /// that cannot be opened (one logged line) leaves the source loaded with no player: every
    /// later operation then does nothing.
    void load(const std::string& path);

    /// Plays from the current position (only when enabled).
    void play();
    /// Stops, keeping the position.
    void stop();
    void pause();
    /// Restarts from the beginning and plays.
    void rewind();
    /// Plays again unless stopped.
    void resume();
    /// Whether sound is coming out (false while nothing is loaded).
    bool isPlaying() const;

    /// Seconds into the file; moving it while playing continues from there, with the loops
    /// still owed.
    double currentTime() const;
    void setCurrentTime(double seconds);

    float volume() const { return _volume; }
    void setVolume(float volume);
    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    /// Disabling pauses and rewinds.
    void setEnabled(bool enabled) override;
    /// -1 loops for ever, 0 plays once, n plays n + 1 times. A stream under way takes a new
    /// count at once.
    int numberOfLoops() const { return _numberOfLoops; }
    void setNumberOfLoops(int loops);

    void setDelegate(CDLongAudioSourceDelegate* delegate) { _delegate = delegate; }
    bool isBackgroundMusic() const { return _backgroundMusic; }
    bool isPaused() const { return _paused; }
    bool isStopped() const { return _stopped; }
    const std::string& filePath() const { return _filePath; }
    /// 0 nothing loaded, 1 loaded.
    int state() const { return _state; }
    /// Whether a player exists for the loaded file.
    bool hasPlayer() const { return _decoder != nullptr; }

    /// Set by the manager's resign handling.
    bool systemPaused = false;
    double systemPauseLocation = 0.0;

private:
    void startStream();
    void endStream();
    bool fillBuffer(unsigned buffer);
    void streamThread();
    void applyGain();
    void playerDidFinish();

    std::unique_ptr<engine::SoundDecoder> _decoder;
    unsigned _source = 0;
    unsigned _buffers[kBufferCount] = {};
    std::thread _thread;
    std::mutex _decoderMutex;
    std::atomic<bool> _threadStop{false};
    std::atomic<bool> _atEnd{false};
    std::atomic<bool> _threadDone{false};
    engine::Scheduler* _scheduler = nullptr;
    std::int64_t _startFrame = 0;            // frame the queued audio starts at
    std::atomic<std::int64_t> _playedFrames{0};
    std::atomic<int> _loopsLeft{0};
    std::shared_ptr<CDLongAudioSource*> _alive;

    std::string _filePath;
    CDLongAudioSourceDelegate* _delegate = nullptr;
    float _volume = 1.0f;
    int _numberOfLoops = 0;
    bool _mute = false;
    bool _enabled = true;
    bool _backgroundMusic;
    bool _paused = false;
    bool _stopped = false;
    int _state = 0;
};

}  // namespace LegacyAudio
