#pragma once

// Helpers of the audio tests: sound fixtures written with libsndfile, the samples OpenAL Soft's
// wave-file back end wrote, tone measurements, and headless frames.
//
// Every audio test process runs OpenAL Soft on its wave-file back end with a configuration of
// its own (a temporary directory per process), so parallel tests never share an output file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace audio_test {

/// Containers the fixtures are written in (wave files in 16-bit samples unless named).
enum class SoundKind { WAV, OGG, FLAC, MP3, WAV_U8, WAV_24, WAV_FLOAT, WAV_DOUBLE };

/// A sine tone to write.
struct Tone {
    double frequency = 440.0;
    double amplitude = 0.5;    ///< of full scale
    double seconds = 1.0;
    int channels = 1;
    int sampleRate = 44100;
};

/// Writes `tone` to `path` as `kind`; false when libsndfile refuses.
bool writeTone(const std::string& path, SoundKind kind, const Tone& tone);

/// Writes a mono 44.1 kHz wave tone of half full scale named `name` in the fixture directory;
/// its full path (the write is checked by the calling test).
std::string toneFixture(const std::string& name, double frequency, double seconds);

/// Writes raw bytes to `path`.
void writeBytes(const std::string& path, const std::string& bytes);

/// The directory of this process's fixtures (created once).
const std::string& fixtureDirectory();

/// The first channel of what the wave back end wrote since the device was last opened (the
/// device must be closed, so the file is complete), as floats in -1..1.
std::vector<float> readDeviceOutput(int* sampleRate);

/// The samples after the first one above `threshold` (what follows the start of playback).
std::vector<float> fromFirstSound(const std::vector<float>& samples, float threshold = 0.01f);

/// Amplitude of the `frequency` component (Goertzel over all samples).
double toneAmplitude(const std::vector<float>& samples, int sampleRate, double frequency);

/// Frequency estimated from zero crossings.
double zeroCrossingFrequency(const std::vector<float>& samples, int sampleRate);

/// Largest absolute sample.
float peak(const std::vector<float>& samples);

/// A slice [from, to) in seconds.
std::vector<float> slice(const std::vector<float>& samples, int sampleRate, double from, double to);

// The level at which two tones sound together: over windows of `window` seconds stepped through
// the samples, the largest of the smaller of the two tones' amplitudes (a sound that starts a
// little late on a loaded machine still overlaps the other somewhere).
double jointToneAmplitude(const std::vector<float>& samples, int sampleRate, double first, double second,
                          double window = 0.2);

/// Runs headless frames (scheduler passes of 1/60 s) for `seconds` of real time, or until
/// `done` answers true.
void runFrames(double seconds, const std::function<bool()>& done = nullptr);

}  // namespace audio_test
