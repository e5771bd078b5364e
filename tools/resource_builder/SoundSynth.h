#pragma once

#include "SourceLine.h"

#include <string>
#include <vector>

namespace resource_builder {

/// Synthesises the game's sounds from a sound source and writes them as MP3 files.
///
/// One line per sound:   <name> tone|tune key=value ...
///   tone: notes=C5,E5,G5 (played one after another every step= seconds, or together with
///         chord=1), wave=sine|triangle|square|saw, length= seconds per note, attack=, decay=
///         (fraction of the note), glide= (pitch factor over a note), noise= (0..1),
///         volume= (0..1)
///   tune: a loop: tempo= (beats per minute, one note per half beat), melody= and bass= note
///         lists ('-' rests), chords= (one chord root per bar of 8 notes), volume=
class SoundSynth {
public:
    /// Mono samples at 44100 Hz in -1..1 for one source line; BuildError on a bad setting.
    static std::vector<float> render(const SourceLine& line);
    /// Frequency in Hz of a note name such as "A4", "C#5", "Bb3"; BuildError otherwise.
    static double noteFrequency(const std::string& note, const SourceLine& line);
    /// Writes samples as an MP3 file (libsndfile); OutputError when that fails.
    static void writeMp3(const std::vector<float>& samples, const std::string& path);
    /// Reads the sound source and writes every sound as <directory>/<name>.mp3; returns the names.
    static std::vector<std::string> build(const std::string& sourcePath, const std::string& directory);

    static constexpr int kSampleRate = 44100;
};

}  // namespace resource_builder
