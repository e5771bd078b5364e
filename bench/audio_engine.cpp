// The audio engine's start-up latency (play2d until the player's first buffer is on its
// source, with the file preloaded and not) and decoding throughput of a three-minute MP3
// through the engine's decoder against libsndfile alone. OpenAL Soft runs on its null back
// end, so nothing is heard and the machine needs no sound device.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioEngineImpl.h"
#include "platform/SoundDecoder.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace {

using engine::experimental::AudioEngine;

// The static initialiser runs once, on the first call, so every tone file of the process shares
// one directory. Each playing benchmark asks for its tone file before it first touches
// AudioEngine, which puts ALSOFT_DRIVERS in the environment before OpenAL can read it; keep that
// order.
std::string fixtureDirectory()
{
    static const std::string directory = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/audio-bench-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return directory;
}

// A sine tone of `seconds` in `format` (written once per name).
std::string toneFile(const std::string& name, int format, int channels, double seconds)
{
    // The name alone identifies a file: a second call with the same name returns the first file,
    // whatever format, channels or length it asks for. Both effect.wav callers therefore pass
    // equal arguments.
    const std::string path = fixtureDirectory() + "/" + name;
    if (std::filesystem::exists(path)) return path;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // Only whole blocks of 4410 frames are written, so a length that is no multiple of 0.1 s is
    // rounded up. 1.0 s gives 44100 frames in 10 blocks; 180 s gives 7,938,000 frames in 1800.
    const sf_count_t frames = static_cast<sf_count_t>(seconds * 44100);
    std::vector<float> block(4410 * channels);
    for (sf_count_t done = 0; done < frames; done += 4410) {
        for (int i = 0; i < 4410; ++i) {
            // The phase comes from the absolute frame number, so the sine runs on without a jump
            // from one block to the next.
            const float value = 0.5f * std::sin(2.0 * M_PI * 440.0 * (done + i) / 44100.0);
            // Samples are interleaved: in stereo, frame 3 fills block[6] and block[7].
            for (int c = 0; c < channels; ++c) block[i * channels + c] = value;
        }
        sf_writef_float(file, block.data(), 4410);
    }
    // Closing completes the file, so it has to happen before the path is handed to a reader.
    sf_close(file);
    return path;
}

// No main loop runs in this program, so the benchmarks drive the scheduler by hand, for instance
// until the preload callback has set `ready`.
void runSchedulerPass() { engine::Director::getInstance()->getScheduler()->update(1.0f / 60); }

// Waits for the player of `audioId` to start, spinning (the start happens on a worker).
void waitForStart(int audioId)
{
    engine::experimental::AudioEngineImpl* impl = AudioEngine::getImpl();
    while (!impl->isPlayerStarted(audioId)) std::this_thread::yield();
}

void BM_PlayToFirstBuffer_Preloaded(benchmark::State& state)
{
    const std::string path = toneFile("effect.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 1.0);
    bool ready = false;
    AudioEngine::preload(path, [&](bool outcome) { ready = outcome; });
    while (!ready) runSchedulerPass();
    for (auto _ : state) {
        const int audioId = AudioEngine::play2d(path, false, 0.0f);
        waitForStart(audioId);
        // Stopping the player and the scheduler pass after it stay outside the measured time,
        // which covers play2d up to the started player.
        state.PauseTiming();
        AudioEngine::stop(audioId);
        runSchedulerPass();
        state.ResumeTiming();
    }
    AudioEngine::end();
}
BENCHMARK(BM_PlayToFirstBuffer_Preloaded)->Unit(benchmark::kMicrosecond);

void BM_PlayToFirstBuffer_NotPreloaded(benchmark::State& state)
{
    const std::string path = toneFile("effect.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 1.0);
    for (auto _ : state) {
        // Tearing the engine down and setting it up again is not timed, while loading the file is,
        // since the cache is empty at play2d.
        state.PauseTiming();
        AudioEngine::end();   // forget every cache
        AudioEngine::lazyInit();
        state.ResumeTiming();
        const int audioId = AudioEngine::play2d(path, false, 0.0f);
        waitForStart(audioId);
    }
    AudioEngine::end();
}
BENCHMARK(BM_PlayToFirstBuffer_NotPreloaded)->Unit(benchmark::kMicrosecond);

void BM_PlayToFirstBuffer_NotPreloadedStream(benchmark::State& state)
{
    const std::string path = toneFile("music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 30.0);
    for (auto _ : state) {
        state.PauseTiming();
        AudioEngine::end();
        AudioEngine::lazyInit();
        state.ResumeTiming();
        const int audioId = AudioEngine::play2d(path, false, 0.0f);
        waitForStart(audioId);
    }
    AudioEngine::end();
}
BENCHMARK(BM_PlayToFirstBuffer_NotPreloadedStream)->Unit(benchmark::kMicrosecond);

const std::string& threeMinuteMp3()
{
    // The MP3 is encoded on the first call, which both decoding benchmarks make before their timed
    // loop.
    static const std::string path =
        toneFile("three-minutes.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 180.0);
    return path;
}

// Both decode in 0.1 s blocks, as a streaming player does.
constexpr int kBlockFrames = 4410;

void BM_DecodeThreeMinuteMp3_SoundDecoder(benchmark::State& state)
{
    const std::string& path = threeMinuteMp3();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Opening the file is part of the measured time here and in the libsndfile benchmark, so
        // the two stay comparable.
        auto decoder = engine::SoundDecoder::open(path);
        std::vector<std::int16_t> block(kBlockFrames * decoder->format().channels);
        std::int64_t read = 0;
        while ((read = decoder->readFrames(block.data(), kBlockFrames)) > 0) bytes += read * decoder->bytesPerFrame();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecodeThreeMinuteMp3_SoundDecoder)->Unit(benchmark::kMillisecond);

void BM_DecodeThreeMinuteMp3_LibsndfileAlone(benchmark::State& state)
{
    const std::string& path = threeMinuteMp3();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        // libsndfile converts to 16-bit samples, hence the 2 in the byte count: a full stereo
        // block is 4410 * 2 * 2 = 17,640 bytes. A short last block counts only the frames really
        // read.
        std::vector<short> block(kBlockFrames * info.channels);
        sf_count_t read = 0;
        while ((read = sf_readf_short(file, block.data(), kBlockFrames)) > 0) bytes += read * 2 * info.channels;
        sf_close(file);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecodeThreeMinuteMp3_LibsndfileAlone)->Unit(benchmark::kMillisecond);

}  // namespace
