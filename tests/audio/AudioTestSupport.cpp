/*
 * Sends the audio tests' sound to a wave file instead of a sound card, and writes the tones they
 * play and measures what came out. One static object owns a temporary directory that holds the
 * OpenAL Soft configuration, the recording and the fixtures. A test writes a tone, lets runFrames
 * drive the scheduler while it plays, then reads the recording back as one channel of floats. The
 * engine is ended before that read, so that the device has closed its file. The measuring
 * functions work on plain sample vectors and keep no state.
 */
#include "audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace audio_test {

namespace {

// Points OpenAL Soft at its wave-file back end before any test opens a device.
struct WaveBackEnd {
    std::string directory;
    std::string outputPath;

    WaveBackEnd()
    {
        char pattern[] = "/tmp/audio-tests-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        // The fresh name keeps concurrent test runs apart.
        directory = mkdtemp(pattern);
        outputPath = directory + "/device-output.wav";
        const std::string config = directory + "/alsoft.conf";
        // The unnamed stream closes at the end of this statement, so the configuration is complete
        // on disk before the environment points to it.
        std::ofstream(config) << "[general]\ndrivers = wave\nchannels = stereo\n"
                                 "sample-type = int16\n[wave]\nfile = "
                              << outputPath << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    // Runs at normal process exit. A child process that leaves through _exit skips it, and so
    // leaves the parent's directory in place.
    ~WaveBackEnd()
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

WaveBackEnd& backEnd()
{
    static WaveBackEnd waveBackEnd;
    return waveBackEnd;
}

// Constructed before main, so the environment is set before OpenAL reads it.
const WaveBackEnd& g_installed = backEnd();

int formatOf(SoundKind kind)
{
    switch (kind) {
    case SoundKind::WAV: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundKind::OGG: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundKind::FLAC: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundKind::MP3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case SoundKind::WAV_U8: return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    case SoundKind::WAV_24: return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case SoundKind::WAV_FLOAT: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case SoundKind::WAV_DOUBLE: return SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    }
    return 0;
}

}  // namespace

const std::string& fixtureDirectory() { return backEnd().directory; }

std::string toneFixture(const std::string& name, double frequency, double seconds)
{
    Tone tone;
    tone.frequency = frequency;
    tone.seconds = seconds;
    const std::string path = fixtureDirectory() + "/" + name;
    EXPECT_TRUE(writeTone(path, SoundKind::WAV, tone));
    return path;
}

bool writeTone(const std::string& path, SoundKind kind, const Tone& tone)
{
    SF_INFO info{};
    info.samplerate = tone.sampleRate;
    info.channels = tone.channels;
    info.format = formatOf(kind);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // The cast drops any fraction of a frame. A caller that needs an exact count adds a tiny
    // excess to the seconds, as 524289 / 44100.0 + 1e-9 does.
    const sf_count_t frames = static_cast<sf_count_t>(tone.seconds * tone.sampleRate);
    std::vector<float> samples(static_cast<std::size_t>(frames * tone.channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        const float value = static_cast<float>(
            tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * i / tone.sampleRate));
        for (int c = 0; c < tone.channels; ++c) samples[i * tone.channels + c] = value;
    }
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<float> readDeviceOutput(int* sampleRate)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(backEnd().outputPath.c_str(), SFM_READ, &info);
    // On failure sampleRate stays as the caller set it, so callers start it at 0.
    if (!file) return {};
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    std::vector<float> first;
    for (sf_count_t i = 0; i < read; ++i) first.push_back(interleaved[i * info.channels]);
    *sampleRate = info.samplerate;
    return first;
}

// The first sample above the threshold is kept as element 0; a recording with none gives an empty
// vector.
std::vector<float> fromFirstSound(const std::vector<float>& samples, float threshold)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold) return std::vector<float>(samples.begin() + i, samples.end());
    }
    return {};
}

double toneAmplitude(const std::vector<float>& samples, int sampleRate, double frequency)
{
    if (samples.empty()) return 0.0;
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
    double previous = 0.0, beforePrevious = 0.0;
    for (float sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    // Rounding can leave the power slightly below zero, which would make the square root NaN.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / samples.size();
}

double zeroCrossingFrequency(const std::vector<float>& samples, int sampleRate)
{
    if (samples.size() < 2) return 0.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
    }
    // A period has two crossings: 220 of them in 11025 samples at 44100 Hz give 110 * 4 = 440 Hz.
    return crossings / 2.0 * sampleRate / samples.size();
}

float peak(const std::vector<float>& samples)
{
    float largest = 0.0f;
    for (float sample : samples) largest = std::max(largest, std::fabs(sample));
    return largest;
}

// Times are in seconds and must not be negative, since they become unsigned indices. A range past
// the end is cut short or empty.
std::vector<float> slice(const std::vector<float>& samples, int sampleRate, double from, double to)
{
    const std::size_t begin = std::min(samples.size(), static_cast<std::size_t>(from * sampleRate));
    const std::size_t end = std::min(samples.size(), static_cast<std::size_t>(to * sampleRate));
    return std::vector<float>(samples.begin() + begin, samples.begin() + std::max(begin, end));
}

double jointToneAmplitude(const std::vector<float>& samples, int sampleRate, double first, double second,
                          double window)
{
    if (sampleRate <= 0) return 0.0;
    const double seconds = double(samples.size()) / sampleRate;
    double best = 0.0;
    for (double from = 0.0; from + window <= seconds; from += window / 4) {
        const std::vector<float> part = slice(samples, sampleRate, from, from + window);
        // The weaker tone scores the window, so a high result needs both tones in the same window.
        best = std::max(best, std::min(toneAmplitude(part, sampleRate, first), toneAmplitude(part, sampleRate, second)));
    }
    return best;
}

void runFrames(double seconds, const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    while (std::chrono::steady_clock::now() < until) {
        scheduler->update(1.0f / 60);
        // Checked after the update, so a condition met by this frame returns without another
        // sleep. A timeout is not reported; callers test their condition again.
        if (done && done()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

}  // namespace audio_test
