#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "audio/AudioCache.h"
#include "audio/AudioEngine.h"
#include "audio/AudioEngineImpl.h"
#include "audio/AudioEngineThreadPool.h"
#include "audio/AudioLogCapture.h"
#include "audio/AudioPlayer.h"
#include "audio/AudioTestSupport.h"
#include "base/Clock.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

using namespace audio_test;
using engine::experimental::AudioCache;
using engine::experimental::AudioEngine;
using engine::experimental::AudioEngineImpl;
using engine::experimental::AudioEngineThreadPool;
using engine::experimental::AudioInstanceState;
using engine::experimental::AudioPlayer;
using engine::experimental::AudioProfile;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance(); }
    void TearDown() override { AudioEngine::end(); }

    // A tone file in the fixture directory, written once per name.
    static std::string toneFile(const std::string& name, const Tone& tone, SoundKind kind = SoundKind::WAV)
    {
        const std::string path = fixtureDirectory() + "/" + name;
        EXPECT_TRUE(writeTone(path, kind, tone));
        return path;
    }

    static std::string tone440(double seconds = 1.0)
    {
        Tone tone;
        tone.seconds = seconds;
        return toneFile("engine-440-" + std::to_string(seconds) + ".wav", tone);
    }

    // Frames until the id's player has started.
    static void waitUntilPlaying(int audioId)
    {
        runFrames(3.0, [audioId] { return AudioEngine::getState(audioId) == AudioInstanceState::PLAYING; });
        ASSERT_EQ(AudioEngine::getState(audioId), AudioInstanceState::PLAYING);
    }

    // Ends the engine (closing the device) and gives what the device wrote, from the first sound.
    static std::vector<float> recordedOutput(int* sampleRate)
    {
        AudioEngine::end();
        return fromFirstSound(readDeviceOutput(sampleRate));
    }
};

}  // namespace

TEST_F(AudioEngineTest, plays_a_440_hz_tone_at_its_frequency_and_level)
{
    const int audioId = AudioEngine::play2d(tone440(), false, 1.0f);
    ASSERT_NE(audioId, AudioEngine::INVALID_AUDIO_ID);
    waitUntilPlaying(audioId);
    runFrames(0.4);

    int rate = 0;
    const std::vector<float> output = recordedOutput(&rate);
    const std::vector<float> playing = slice(output, rate, 0.05, 0.3);
    ASSERT_FALSE(playing.empty());
    EXPECT_NEAR(zeroCrossingFrequency(playing, rate), 440.0, 5.0);
    // A centred mono source reaches each stereo channel at about -3 dB.
    EXPECT_NEAR(toneAmplitude(playing, rate, 440.0), 0.5 * 0.707, 0.08);
}

TEST_F(AudioEngineTest, volume_scales_the_level_and_pause_and_resume_stop_and_restart_the_sound)
{
    const int audioId = AudioEngine::play2d(tone440(2.0), false, 0.5f);
    waitUntilPlaying(audioId);
    runFrames(0.3);
    AudioEngine::pause(audioId);
    EXPECT_EQ(AudioEngine::getState(audioId), AudioInstanceState::PAUSED);
    runFrames(0.3);
    AudioEngine::resume(audioId);
    EXPECT_EQ(AudioEngine::getState(audioId), AudioInstanceState::PLAYING);
    runFrames(0.3);

    int rate = 0;
    const std::vector<float> output = recordedOutput(&rate);
    EXPECT_NEAR(toneAmplitude(slice(output, rate, 0.05, 0.25), rate, 440.0), 0.25 * 0.707, 0.05);
    // The device's clock runs with the test's: the pause lies somewhere in 0.3 s to 0.7 s and
    // holds at least a stretch of silence; sound comes back after it.
    bool silentStretch = false;
    for (double from = 0.25; from < 0.8; from += 0.05) {
        if (peak(slice(output, rate, from, from + 0.1)) < 0.001f) silentStretch = true;
    }
    EXPECT_TRUE(silentStretch);
    EXPECT_GT(peak(slice(output, rate, 0.75, 1.0)), 0.1f);
}

TEST_F(AudioEngineTest, the_volume_set_last_is_the_gain_even_while_a_worker_starts_the_player)
{
    // play2d holds the volume to 0..1 as setVolume does.
    for (const auto& [asked, held] : {std::pair{1.5f, 1.0f}, std::pair{-0.5f, 0.0f}}) {
        const int audioId = AudioEngine::play2d(tone440(0.1), false, asked);
        EXPECT_EQ(AudioEngine::getVolume(audioId), held) << asked;
        AudioEngine::stop(audioId);
    }
    // Each sound's file is new, so its player starts on a decoding worker while this thread keeps
    // changing the volume.
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const std::string path = toneFile("race-" + std::to_string(trial) + ".wav", Tone{440.0, 0.5, 0.05});
        const int audioId = AudioEngine::play2d(path, false, 1.0f);
        ASSERT_NE(audioId, AudioEngine::INVALID_AUDIO_ID);
        AudioEngineImpl* impl = AudioEngine::getImpl();
        // A seek succeeds once the player has started; it does not wait for the worker.
        for (int turn = 0; !impl->setCurrentTime(audioId, 0.0f) && turn < 20000000; ++turn) {
            AudioEngine::setVolume(audioId, turn % 2 == 0 ? 0.25f : 0.75f);
        }
        ASSERT_TRUE(impl->isPlayerStarted(audioId));
        EXPECT_EQ(impl->getSourceGain(audioId), AudioEngine::getVolume(audioId));
        AudioEngine::stop(audioId);
    }
}

TEST_F(AudioEngineTest, a_sound_stopped_before_its_worker_starts_it_never_plays_on_the_source_it_gave_back)
{
    // A decoded sound, so that the next play starts at once.
    const int warm = AudioEngine::play2d(tone440(0.5), false, 1.0f);
    waitUntilPlaying(warm);
    AudioEngine::stop(warm);
    AudioEngineImpl* impl = AudioEngine::getImpl();
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        // A new file decodes on a worker; the sound is stopped before it starts, and the next
        // sound takes the source it gave back.
        const std::string path = toneFile("stopped-early-" + std::to_string(trial) + ".wav", Tone{440.0, 0.5, 5.0});
        const int stopped = AudioEngine::play2d(path, false, 0.0f);
        ASSERT_NE(stopped, AudioEngine::INVALID_AUDIO_ID);
        AudioEngine::stop(stopped);
        const int playing = AudioEngine::play2d(tone440(0.5), false, 0.5f);
        ASSERT_TRUE(impl->isPlayerStarted(playing));
        // The worker starts the players of the file in the order they were asked for: once this
        // one has started, the stopped one has had its turn.
        const int later = AudioEngine::play2d(path, false, 0.25f);
        for (int turn = 0; !impl->isPlayerStarted(later) && turn < 2000; ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(impl->isPlayerStarted(later));
        EXPECT_EQ(impl->getSourceGain(playing), 0.5f);
        EXPECT_FALSE(impl->isPlayerStarted(stopped));
        AudioEngine::stop(playing);
        AudioEngine::stop(later);
    }
}

TEST_F(AudioEngineTest, a_start_reported_after_the_engine_ended_never_marks_a_sound_of_the_next_engine)
{
    // The first sound starts on a worker, which posts its start to the GL thread; the engine
    // ends before that message is delivered.
    const int first = AudioEngine::play2d(toneFile("ended-first.wav", Tone{440.0, 0.5, 0.2}));
    ASSERT_NE(first, AudioEngine::INVALID_AUDIO_ID);
    for (int turn = 0; !AudioEngine::getImpl()->isPlayerStarted(first) && turn < 20000000; ++turn) {
    }
    AudioEngine::end();
    const int second = AudioEngine::play2d(toneFile("ended-second.wav", Tone{440.0, 0.5, 11.0}));
    ASSERT_NE(second, AudioEngine::INVALID_AUDIO_ID);
    engine::Director::getInstance()->getScheduler()->update(1.0f / 60);
    if (AudioEngine::getState(second) == AudioInstanceState::PLAYING) {
        EXPECT_TRUE(AudioEngine::getImpl()->isPlayerStarted(second)) << "playing only once started";
    }
    // Once it plays, a seek is taken at once.
    waitUntilPlaying(second);
    EXPECT_TRUE(AudioEngine::setCurrentTime(second, 5.0f));
}

TEST_F(AudioEngineTest, two_sounds_mix_in_the_output)
{
    Tone high;
    high.frequency = 660.0;
    const int low = AudioEngine::play2d(tone440(), false, 0.5f);
    const int other = AudioEngine::play2d(toneFile("engine-660.ogg", high, SoundKind::OGG), false, 0.5f);
    waitUntilPlaying(low);
    waitUntilPlaying(other);
    runFrames(0.3);

    int rate = 0;
    const std::vector<float> output = recordedOutput(&rate);
    EXPECT_GT(jointToneAmplitude(output, rate, 440.0, 660.0), 0.1);
}

TEST_F(AudioEngineTest, a_finished_sound_calls_back_on_the_gl_thread_and_frees_its_id_and_source)
{
    const std::string path = tone440(0.1);
    const int audioId = AudioEngine::play2d(path);
    ASSERT_NE(audioId, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getState(audioId), AudioInstanceState::INITIALIZING);
    EXPECT_FALSE(AudioEngine::setCurrentTime(audioId, 0.05f));

    int calledWith = -1;
    std::string calledPath;
    std::thread::id calledOn;
    bool loopInside = true;
    AudioEngine::setFinishCallback(audioId, [&](int id, const std::string& file) {
        calledWith = id;
        calledPath = file;
        calledOn = std::this_thread::get_id();
        loopInside = AudioEngine::isLoop(id);
    });
    runFrames(3.0, [&] { return calledWith != -1; });

    EXPECT_EQ(calledWith, audioId);
    EXPECT_EQ(calledPath, path);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_FALSE(loopInside);
    EXPECT_FALSE(AudioEngine::isPlayingId(audioId));
    EXPECT_EQ(AudioEngine::getImpl()->getFreeSourceCount(), AudioEngineImpl::kSourceCount);
    EXPECT_EQ(AudioEngine::getImpl()->getPlayerCount(), 0u);
}

TEST_F(AudioEngineTest, the_twenty_fifth_sound_is_refused_until_one_stops)
{
    const std::string path = tone440();
    std::vector<int> ids;
    for (unsigned i = 0; i < AudioEngine::kMaxInstances; ++i) {
        ids.push_back(AudioEngine::play2d(path, true, 0.01f));
        ASSERT_NE(ids.back(), AudioEngine::INVALID_AUDIO_ID);
    }
    AudioLogCapture logs;
    EXPECT_EQ(AudioEngine::play2d(path, true), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(logs.countContaining("cause by limited max instance of AudioEngine"), 1);

    AudioEngine::stop(ids.front());
    EXPECT_NE(AudioEngine::play2d(path, true, 0.01f), AudioEngine::INVALID_AUDIO_ID);
    runFrames(0.2);
    EXPECT_EQ(AudioEngine::getImpl()->getPlayerCount(), AudioEngine::kMaxInstances);
}

TEST_F(AudioEngineTest, profiles_limit_instances_and_the_delay_between_starts)
{
    const std::string path = tone440();
    AudioProfile pair{"pair", 2, 0.0};
    AudioLogCapture logs;
    EXPECT_NE(AudioEngine::play2d(path, true, 0.01f, &pair), AudioEngine::INVALID_AUDIO_ID);
    const int second = AudioEngine::play2d(path, true, 0.01f, &pair);
    EXPECT_NE(second, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d(path, true, 0.01f, &pair), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(logs.countContaining("cause by limited max instance of AudioProfile"), 1);
    AudioEngine::stop(second);
    EXPECT_NE(AudioEngine::play2d(path, true, 0.01f, &pair), AudioEngine::INVALID_AUDIO_ID);

    AudioProfile spaced{"spaced", 0, 0.5};
    EXPECT_NE(AudioEngine::play2d(path, false, 0.01f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d(path, false, 0.01f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(logs.countContaining("cause by limited minimum delay"), 1);
}

TEST_F(AudioEngineTest, a_profiles_delay_between_starts_survives_the_calendar_clock_going_back)
{
    engine::ManualClock clock{engine::Clock::TimePoint{},
                              engine::Clock::WallTimePoint{std::chrono::seconds(1'000'000)}};
    engine::ScopedClock installed{clock};
    const std::string path = tone440();
    AudioProfile spaced{"spaced-clock", 0, 0.5};
    EXPECT_NE(AudioEngine::play2d(path, false, 0.01f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    // The clock is set back an hour (by the user, or by a time server): the last start lies in
    // the future, and the delay since it cannot hold back the next start for that hour.
    clock.setWallTime(engine::Clock::WallTimePoint{std::chrono::seconds(1'000'000 - 3600)});
    EXPECT_NE(AudioEngine::play2d(path, false, 0.01f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(AudioEngine::play2d(path, false, 0.01f, &spaced), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioEngineTest, bad_sound_files_fail_with_one_line_and_never_keep_a_source)
{
    const std::string directory = fixtureDirectory();
    writeBytes(directory + "/engine-empty.wav", "");
    writeBytes(directory + "/engine-corrupt.ogg", std::string(3000, '\x13'));
    Tone tone;
    writeTone(directory + "/engine-header.wav", SoundKind::WAV, tone);
    writeBytes(directory + "/engine-header.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
    const char* names[] = {"engine-missing.wav", "engine-empty.wav", "engine-corrupt.ogg",
                           "engine-header.wav"};
    const int healthy = AudioEngine::play2d(tone440(), true, 0.01f);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = directory + "/" + name;
        AudioLogCapture logs;
        int outcome = -2;
        AudioEngine::preload(path, [&](bool ready) { outcome = ready ? 1 : 0; });
        const int first = AudioEngine::play2d(path);
        // A wall-clock limit: under a loaded machine the decoder's thread may take seconds.
        runFrames(20.0, [&] { return outcome != -2 && !AudioEngine::isPlayingId(first); });
        EXPECT_EQ(outcome, 0);
        EXPECT_FALSE(AudioEngine::isPlayingId(first));
        EXPECT_EQ(AudioEngine::play2d(path), AudioEngine::INVALID_AUDIO_ID);
        EXPECT_GE(logs.countContaining(name), 1);
        EXPECT_LE(logs.countContaining(name), 3);   // the failure, then each refused play
    }
    runFrames(0.2);
    EXPECT_EQ(AudioEngine::getImpl()->getFreeSourceCount(), AudioEngineImpl::kSourceCount - 1);
    EXPECT_TRUE(AudioEngine::isPlayingId(healthy));
}

// play2d checks the cache before it queues its start: a decode failing in between must still
// reach the player, which otherwise stays "playing" on its source for good.
TEST_F(AudioEngineTest, a_start_queued_after_its_decode_failed_still_runs)
{
    const std::string path = fixtureDirectory() + "/cache-failed.wav";
    writeBytes(path, "RIFF");
    for (const bool decodeFirst : {true, false}) {
        SCOPED_TRACE(decodeFirst ? "queued after the failure" : "queued before the failure");
        AudioLogCapture logs;
        AudioCache cache(engine::Director::getInstance()->getScheduler());
        cache.setFullPath(path);
        if (decodeFirst) cache.readDataTask();
        int runs = 0;
        bool readyWhenRun = true;
        cache.queuePlayCallback([&] {
            ++runs;
            readyWhenRun = cache.isReady();
        });
        if (!decodeFirst) cache.readDataTask();
        EXPECT_TRUE(cache.isFailed());
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(readyWhenRun);
        EXPECT_EQ(logs.countContaining("cache-failed.wav"), 1);
    }
}

// Without a sound device the engine runs silent, and a preload still answers. The device is the
// wave back end writing into the fixture directory: a folder in its output file's place keeps it
// from opening. In a child process, which learns once per run that no device opens.
TEST_F(AudioEngineTest, without_a_device_a_preload_answers_false_at_once)
{
    const std::string sound = tone440();
    EXPECT_EXIT(
        {
            const std::string output = fixtureDirectory() + "/device-output.wav";
            std::error_code ignored;
            std::filesystem::remove(output, ignored);
            std::filesystem::create_directory(output, ignored);
            int answer = -1;
            AudioEngine::preload(sound, [&](bool ready) { answer = ready ? 1 : 0; });
            const bool silent = AudioEngine::play2d(sound) == AudioEngine::INVALID_AUDIO_ID;
            std::filesystem::remove(output, ignored);
            ::_exit(answer == 0 && silent ? 0 : 1);   // no exit handlers: the parent owns the run
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AudioEngineTest, a_preload_whose_decode_had_not_begun_when_the_engine_ended_answers_false)
{
    // Every worker is busy for a while, so the decodes wait in the queue when the engine ends.
    ASSERT_TRUE(AudioEngine::lazyInit());
    for (int i = 0; i < AudioEngineThreadPool::kThreadCount; ++i) {
        AudioEngine::addTask([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    }
    std::vector<bool> answers;
    for (const char* name : {"engine-ended-a.wav", "engine-ended-b.wav"}) {
        AudioEngine::preload(toneFile(name, Tone{}), [&](bool ready) { answers.push_back(ready); });
    }
    AudioEngine::end();
    runFrames(1.0, [&] { return answers.size() == 2; });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(AudioEngineTest, a_long_sound_streams_seeks_near_its_end_and_finishes)
{
    Tone tone;
    tone.seconds = 13.0;   // above 1 MiB of 16-bit mono: streamed
    const std::string path = toneFile("engine-long.flac", tone, SoundKind::FLAC);
    const int audioId = AudioEngine::play2d(path);
    waitUntilPlaying(audioId);
    EXPECT_FALSE(AudioEngine::setCurrentTime(audioId, 13.0f));
    EXPECT_FALSE(AudioEngine::setCurrentTime(audioId, -1.0f));
    ASSERT_TRUE(AudioEngine::setCurrentTime(audioId, 12.2f));

    bool finished = false;
    AudioEngine::setFinishCallback(audioId, [&](int, const std::string&) { finished = true; });
    runFrames(4.0, [&] { return finished; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(AudioEngine::getImpl()->getFreeSourceCount(), AudioEngineImpl::kSourceCount);
}

TEST_F(AudioEngineTest, a_looping_stream_seeked_near_its_end_wraps_to_its_start_and_plays_on)
{
    Tone tone;
    tone.seconds = 13.0;
    const int audioId = AudioEngine::play2d(toneFile("engine-wrap.wav", tone), true);
    waitUntilPlaying(audioId);
    ASSERT_TRUE(AudioEngine::setCurrentTime(audioId, 12.8f));
    bool finished = false;
    AudioEngine::setFinishCallback(audioId, [&](int, const std::string&) { finished = true; });
    runFrames(1.0);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(AudioEngine::isPlayingId(audioId));

    // The queued audio, the last 0.2 s of the file, then its start again: no silence between.
    int rate = 0;
    const std::vector<float> output = recordedOutput(&rate);
    for (double from = 0.0; from < 0.8; from += 0.1) {
        EXPECT_GT(peak(slice(output, rate, from, from + 0.1)), 0.1f) << from;
    }
}

TEST_F(AudioEngineTest, a_stream_seeked_while_the_end_of_its_file_plays_goes_on_from_the_new_time)
{
    // A player of its own on a source of the test's, slowed to a quarter of its pitch: the
    // three 0.1 s buffers queued when the file has been read to its end take 0.6 s to play.
    ASSERT_TRUE(AudioEngine::lazyInit());
    Tone tone;
    tone.seconds = 13.0;
    AudioCache cache(engine::Director::getInstance()->getScheduler());
    cache.setFullPath(toneFile("engine-seek-tail.wav", tone));
    cache.readDataTask();
    ASSERT_TRUE(cache.isStreaming());
    ALuint source = 0;
    alGenSources(1, &source);
    {
        AudioPlayer player(source, false, 1.0f);
        ASSERT_TRUE(player.play2d(&cache));
        alSourcef(source, AL_PITCH, 0.25f);
        ASSERT_TRUE(player.seekTo(12.95f));
        // The file is read to its end once a played buffer stays on the queue, unrefilled,
        // for longer than the streaming thread sleeps.
        const auto processed = [source] {
            ALint count = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &count);
            return count;
        };
        auto since = std::chrono::steady_clock::now();
        const auto deadline = since + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline) {
            if (processed() == 0) since = std::chrono::steady_clock::now();
            else if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(200)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(processed(), 0);
        ASSERT_FALSE(player.hasFinished());

        ASSERT_TRUE(player.seekTo(1.0f));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING);
        EXPECT_FALSE(player.hasFinished());
        player.stopAndDetach();
    }
    alDeleteSources(1, &source);
}

TEST_F(AudioEngineTest, stopping_a_looping_stream_ends_its_thread_and_frees_the_player_at_once)
{
    Tone tone;
    tone.seconds = 13.0;
    const std::string path = toneFile("engine-loop.flac", tone, SoundKind::FLAC);
    const int audioId = AudioEngine::play2d(path, true);
    waitUntilPlaying(audioId);
    runFrames(0.3);
    AudioEngine::stop(audioId);
    EXPECT_FALSE(AudioEngine::isPlayingId(audioId));
    EXPECT_EQ(AudioEngine::getImpl()->getFreeSourceCount(), AudioEngineImpl::kSourceCount);
    runFrames(0.1);
    EXPECT_EQ(AudioEngine::getImpl()->getPlayerCount(), 0u);
}

TEST_F(AudioEngineTest, preload_reports_on_the_gl_thread_and_at_once_when_already_decoded)
{
    const std::string path = tone440();
    std::vector<bool> outcomes;
    AudioEngine::preload(path, [&](bool ready) { outcomes.push_back(ready); });
    AudioEngine::preload(path, [&](bool ready) { outcomes.push_back(ready); });
    runFrames(2.0, [&] { return outcomes.size() == 2; });
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));

    AudioEngine::preload(path, [&](bool ready) { outcomes.push_back(ready); });
    EXPECT_EQ(outcomes.size(), 3u);
    AudioEngine::preload(fixtureDirectory() + "/never-written.wav",
                         [&](bool ready) { outcomes.push_back(ready); });
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true, true, false}));
}

TEST_F(AudioEngineTest, a_cache_streams_from_one_byte_above_one_mebibyte_of_pcm)
{
    ASSERT_TRUE(AudioEngine::lazyInit());
    struct Case {
        const char* name;
        int frames;   // 16-bit mono: two bytes each
        bool streams;
    };
    const Case cases[] = {{"at-limit.wav", 524288, false}, {"above-limit.wav", 524289, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tone tone;
        tone.seconds = c.frames / 44100.0 + 1e-9;
        const std::string path = toneFile(c.name, tone);
        AudioCache cache(engine::Director::getInstance()->getScheduler());
        cache.setFullPath(path);
        cache.readDataTask();
        EXPECT_TRUE(cache.isReady());
        EXPECT_EQ(cache.getDataSize(), c.frames * 2);
        EXPECT_EQ(cache.isStreaming(), c.streams);
    }
}

TEST_F(AudioEngineTest, a_finish_callback_may_start_the_next_sound)
{
    const std::string path = tone440(0.1);
    std::vector<int> finished;
    std::function<void(int, const std::string&)> chain = [&](int id, const std::string& file) {
        finished.push_back(id);
        if (finished.size() < 3) {
            const int next = AudioEngine::play2d(file);
            AudioEngine::setFinishCallback(next, chain);
        }
    };
    AudioEngine::setFinishCallback(AudioEngine::play2d(path), chain);
    runFrames(4.0, [&] { return finished.size() == 3; });
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_LT(finished[0], finished[1]);
    EXPECT_LT(finished[1], finished[2]);
    runFrames(0.1);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0u);
    EXPECT_EQ(AudioEngine::getImpl()->getFreeSourceCount(), AudioEngineImpl::kSourceCount);
}

TEST_F(AudioEngineTest, a_sound_on_the_source_a_stream_gave_back_plays_on_once_the_stream_is_deleted)
{
    Tone tone;
    tone.seconds = 13.0;
    const std::string stream = toneFile("engine-handover.flac", tone, SoundKind::FLAC);
    const std::string next = tone440();
    bool decoded = false;
    AudioEngine::preload(next, [&](bool ready) { decoded = ready; });
    runFrames(3.0, [&] { return decoded; });
    ASSERT_TRUE(decoded);

    // The stream gives its source back by a stop or by playing to its end; the next sound (a
    // decoded loop, which never ends by itself) starts at once on that source.
    struct Case {
        const char* name;
        bool stopped;
    };
    for (const Case& c : {Case{"stopped", true}, Case{"finished", false}}) {
        SCOPED_TRACE(c.name);
        const int streamId = AudioEngine::play2d(stream);
        waitUntilPlaying(streamId);
        int nextId = AudioEngine::INVALID_AUDIO_ID;
        const auto startNext = [&] { nextId = AudioEngine::play2d(next, true); };
        if (c.stopped) {
            AudioEngine::stop(streamId);
            startNext();
        } else {
            ASSERT_TRUE(AudioEngine::setCurrentTime(streamId, 12.8f));
            AudioEngine::setFinishCallback(streamId, [&](int, const std::string&) { startNext(); });
            runFrames(3.0, [&] { return nextId != AudioEngine::INVALID_AUDIO_ID; });
        }
        ASSERT_TRUE(AudioEngine::getImpl()->isPlayerStarted(nextId));
        runFrames(0.3);   // the update passes delete the stream's player meanwhile
        EXPECT_TRUE(AudioEngine::isPlayingId(nextId));
        EXPECT_EQ(AudioEngine::getImpl()->getPlayerCount(), 1u);
        AudioEngine::stop(nextId);
        runFrames(0.1);
    }
}

TEST_F(AudioEngineTest, a_sound_stopped_by_another_sounds_finish_callback_is_not_reported_finished)
{
    // Two equal sounds started together end in the same update pass; whichever calls back
    // first stops the other, which must then stay silent like any stopped sound.
    const std::string path = tone440(0.1);
    bool decoded = false;
    AudioEngine::preload(path, [&](bool ready) { decoded = ready; });
    runFrames(3.0, [&] { return decoded; });
    ASSERT_TRUE(decoded);
    const int first = AudioEngine::play2d(path);
    const int second = AudioEngine::play2d(path);
    std::vector<std::pair<int, std::string>> calls;
    AudioEngine::setFinishCallback(first, [&](int id, const std::string& file) {
        calls.emplace_back(id, file);
        AudioEngine::stop(second);
    });
    AudioEngine::setFinishCallback(second, [&](int id, const std::string& file) {
        calls.emplace_back(id, file);
        AudioEngine::stop(first);
    });
    runFrames(3.0, [&] { return AudioEngine::getPlayingAudioCount() == 0; });
    runFrames(0.1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, path);
    EXPECT_EQ(AudioEngine::getImpl()->getPlayerCount(), 0u);
    EXPECT_EQ(AudioEngine::getImpl()->getFreeSourceCount(), AudioEngineImpl::kSourceCount);
}

TEST_F(AudioEngineTest, a_stream_whose_file_changed_after_its_decode_ends_instead_of_reading_the_new_layout)
{
    // Decoded as mono; by the time it plays, the file under the same name is stereo (an update
    // replaced it). The stream reads only what the decode described.
    Tone tone;
    tone.seconds = 13.0;
    const std::string path = toneFile("engine-swapped.wav", tone);
    bool decoded = false;
    AudioEngine::preload(path, [&](bool ready) { decoded = ready; });
    runFrames(3.0, [&] { return decoded; });
    ASSERT_TRUE(decoded);
    tone.channels = 2;
    ASSERT_TRUE(writeTone(path, SoundKind::WAV, tone));

    AudioLogCapture logs;
    const int audioId = AudioEngine::play2d(path);
    waitUntilPlaying(audioId);
    bool finished = false;
    AudioEngine::setFinishCallback(audioId, [&](int, const std::string&) { finished = true; });
    runFrames(3.0, [&] { return finished; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(logs.countContaining(path), 1);
}

TEST_F(AudioEngineTest, a_finish_callback_may_end_the_engine)
{
    // The closing jingle's end shuts the sound down; another sound ending in the same pass
    // is left to the ended engine.
    const std::string path = tone440(0.1);
    bool ended = false;
    const int jingle = AudioEngine::play2d(path);
    const int other = AudioEngine::play2d(path);
    ASSERT_GE(jingle, 0);
    ASSERT_GE(other, 0);
    AudioEngine::setFinishCallback(jingle, [&](int, const std::string&) {
        ended = true;
        AudioEngine::end();
    });
    runFrames(3.0, [&] { return ended; });
    ASSERT_TRUE(ended);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0u);
    EXPECT_GE(AudioEngine::play2d(path), 0) << "the next sound starts afresh";
}

TEST_F(AudioEngineTest, sounds_started_after_a_director_restart_that_music_played_through_still_finish)
{
    // The music plays on through the restart; the effects after it end and give their sources
    // back as before.
    const int music = AudioEngine::play2d(tone440(), true, 0.01f);
    ASSERT_GE(music, 0);
    waitUntilPlaying(music);
    engine::Director* director = engine::Director::getInstance();
    director->restart();
    director->mainLoop();
    ASSERT_TRUE(AudioEngine::isPlayingId(music));

    bool finished = false;
    const int effect = AudioEngine::play2d(tone440(0.1));
    ASSERT_GE(effect, 0);
    AudioEngine::setFinishCallback(effect, [&](int, const std::string&) { finished = true; });
    runFrames(3.0, [&] { return finished; });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(AudioEngine::isPlayingId(effect));
    EXPECT_EQ(AudioEngine::getImpl()->getFreeSourceCount(), AudioEngineImpl::kSourceCount - 1);
}
