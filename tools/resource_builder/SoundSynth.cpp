/*
 * Turns each line of a sound source into mono samples and writes them as an MP3 file. The build
 * loop renders a line, checks its settings, claims the file name and then encodes. Rendering picks
 * a voice, tone or tune, which reads its settings and adds its notes one by one into a single
 * float buffer, where overlapping notes sum. The sum may exceed full scale until the whole buffer
 * is scaled at the end. The settings check relies on rendering having already asked for the keys
 * it knows.
 */
#include "SoundSynth.h"

#include "BuildError.h"
#include "BuildOutputs.h"
#include "PictureFiles.h"
#include "WrittenFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace resource_builder {

namespace {
namespace sound_synth {

// Empty text gives an empty list and a trailing comma adds nothing, but an empty item in the
// middle is kept: "A4,,B4" gives three.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream parts(text);
    std::string item;
    while (std::getline(parts, item, ',')) items.push_back(item);
    return items;
}

// One oscillator sample at phase p (in cycles).
double wave(const std::string& shape, double p)
{
    const double f = p - std::floor(p);
    if (shape == "triangle") return 4 * std::fabs(f - 0.5) - 1;
    if (shape == "square") return f < 0.5 ? 0.6 : -0.6;
    if (shape == "saw") return (2 * f - 1) * 0.7;
    return std::sin(2 * M_PI * f);
}

// Cheap deterministic noise in -1..1.
double noise(unsigned& state)
{
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 23) - 1.0;
}

// Adds one note to `out` at `start` (samples): oscillator, glide, noise, attack/decay envelope.
void addNote(std::vector<float>& out, std::size_t start, double frequency, double seconds,
             const std::string& shape, double attack, double glide, double noiseAmount, double volume)
{
    const auto length = std::size_t(seconds * SoundSynth::kSampleRate);
    if (out.size() < start + length) out.resize(start + length, 0.0f);
    // Seeded from the pitch, so a note sounds the same on every build.
    unsigned state = unsigned(frequency * 1000);
    double phase = 0;
    double filtered = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double u = double(i) / double(length);
        const double f = frequency * std::pow(glide, u);
        // Summing the phase step by step keeps the wave continuous while the glide changes the
        // frequency; with glide 2, A4 climbs from 440 towards 880 Hz.
        phase += f / SoundSynth::kSampleRate;
        // One-pole low-pass: moves 35% of the way to the new noise value, which dulls the hiss.
        filtered += (noise(state) - filtered) * 0.35;
        const double body = wave(shape, phase) * (1 - noiseAmount) + filtered * noiseAmount * 1.6;
        // Rises linearly to 1 at the attack point, then decays to about 0.015 at the end (exp(-4)
        // times 0.8). The tiny term keeps the divisor above zero when attack is 1.
        const double envelope = u < attack ? u / attack : std::exp(-4.0 * (u - attack) / (1 - attack + 1e-9)) * (1 - u * 0.2);
        out[start + i] += float(body * envelope * volume);
    }
}

std::vector<float> renderTone(const SourceLine& line)
{
    const std::vector<std::string> notes = splitList(line.text("notes", "A4"));
    const double step = line.number_("step", 0.07);
    const double length = line.number_("length", 0.2);
    const bool chord = line.integer("chord", 0) != 0;
    const std::string shape = line.text("wave", "sine");
    if (shape != "sine" && shape != "triangle" && shape != "square" && shape != "saw") {
        throw BuildError(line.where() + "no wave '" + shape + "' (sine, triangle, square or saw)");
    }
    const double attack = std::clamp(line.number_("attack", 0.02), 0.001, 0.9);
    const double glide = line.number_("glide", 1.0);
    const double noiseAmount = std::clamp(line.number_("noise", 0.0), 0.0, 1.0);
    // Chord notes sound together, so each is lowered by the root of their count: four notes at 0.6
    // get 0.3 each.
    const double volume = line.number_("volume", 0.6) / (chord ? std::sqrt(double(notes.size())) : 1.0);
    if (length <= 0 || length > 10 || step < 0 || step > 10 || glide <= 0) throw BuildError(line.where() + "length, step or glide out of range");
    std::vector<float> out;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::size_t start = chord ? 0 : std::size_t(i * step * SoundSynth::kSampleRate);
        addNote(out, start, SoundSynth::noteFrequency(notes[i], line), length, shape, attack, glide, noiseAmount, volume);
    }
    return out;
}

std::vector<float> renderTune(const SourceLine& line)
{
    const double tempo = line.number_("tempo", 110);
    if (tempo < 30 || tempo > 300) throw BuildError(line.where() + "tempo out of 30..300");
    // Half a beat: at tempo 120 a note slot lasts 0.25 s.
    const double noteSeconds = 30.0 / tempo;
    const std::vector<std::string> melody = splitList(line.text("melody"));
    const std::vector<std::string> bass = splitList(line.text("bass"));
    const std::vector<std::string> chords = splitList(line.text("chords"));
    const double volume = line.number_("volume", 0.5);
    if (melody.empty()) throw BuildError(line.where() + "a tune needs melody=");
    std::vector<float> out(std::size_t(melody.size() * noteSeconds * SoundSynth::kSampleRate), 0.0f);
    // Computed from the index, not by adding up slot lengths, so rounding down never accumulates.
    const auto at = [noteSeconds](std::size_t i) { return std::size_t(i * noteSeconds * SoundSynth::kSampleRate); };
    for (std::size_t i = 0; i < melody.size(); ++i) {
        if (melody[i] != "-") addNote(out, at(i), SoundSynth::noteFrequency(melody[i], line), noteSeconds * 1.6, "triangle", 0.03, 1.0, 0, volume * 0.55);
        if (!bass.empty() && bass[i % bass.size()] != "-") {
            addNote(out, at(i), SoundSynth::noteFrequency(bass[i % bass.size()], line), noteSeconds * 0.9, "sine", 0.02, 1.0, 0, volume * 0.6);
        }
        // Soft off-beat hi-hat.
        if (i % 2 == 1) addNote(out, at(i), 8000, 0.04, "sine", 0.01, 1.0, 1.0, volume * 0.12);
    }
    // Pad chords (major triads on each root), one per bar of 8 notes.
    for (std::size_t bar = 0; bar < chords.size() && bar * 8 < melody.size(); ++bar) {
        // Chords do not repeat as the bass does and have no rest: '-' fails as a note name.
        const double root = SoundSynth::noteFrequency(chords[bar], line);
        for (const double ratio : {1.0, 1.26, 1.498}) {
            addNote(out, at(bar * 8), root * ratio, noteSeconds * 8, "sine", 0.3, 1.0, 0, volume * 0.12);
        }
    }
    // The last melody note rings for 1.6 slots and a pad lasts a full bar even when the melody
    // ends inside it; both tails are cut here.
    out.resize(std::size_t(melody.size() * noteSeconds * SoundSynth::kSampleRate));  // an exact loop
    return out;
}

}  // namespace sound_synth
}  // namespace

double SoundSynth::noteFrequency(const std::string& note, const SourceLine& line)
{
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw BuildError(line.where() + "'" + note + "' is not a note");
    int semitone = kSemitones[note[0] - 'A'];
    std::size_t at = 1;
    if (note[at] == '#') { ++semitone; ++at; }
    else if (note[at] == 'b') { --semitone; ++at; }
    // Exactly one digit must be left. The length is compared first, so "C#" fails before its
    // missing octave is looked at.
    if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') throw BuildError(line.where() + "'" + note + "' is not a note");
    const int octave = note[at] - '0';
    // C#5 gives 12 + 1 - 9 = 4 semitones above A4, about 554.4 Hz; Bb3 gives -12 + 10 - 9 = -11,
    // about 233.1 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::vector<float> SoundSynth::render(const SourceLine& line)
{
    if (line.words.size() != 2) throw BuildError(line.where() + "expected: <name> tone|tune key=value ...");
    std::vector<float> samples;
    if (line.words[1] == "tone") samples = sound_synth::renderTone(line);
    else if (line.words[1] == "tune") samples = sound_synth::renderTune(line);
    else throw BuildError(line.where() + "no voice '" + line.words[1] + "'");
    // Normalise peaks above 0.9 so nothing clips.
    float peak = 0;
    for (const float s : samples) peak = std::max(peak, std::fabs(s));
    // One factor for all samples keeps the balance of the notes; a peak of 1.8 halves everything,
    // one of 0.9 or less changes nothing.
    if (peak > 0.9f) for (float& s : samples) s *= 0.9f / peak;
    return samples;
}

void SoundSynth::writeMp3(const std::vector<float>& samples, const std::string& path)
{
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    BuildOutputs::write(path, [&](const std::string& temporary) {
        SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
        if (!file) throw OutputError(path + ": cannot be written as MP3 (" + sf_strerror(nullptr) + ")");
        const sf_count_t written = sf_write_float(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
        // Checked after closing, so the handle is released on both paths.
        if (written != sf_count_t(samples.size())) throw OutputError(path + ": the MP3 encoder stopped early");
        return true;
    });
}

std::vector<std::string> SoundSynth::build(const std::string& sourcePath, const std::string& directory)
{
    picture_files::makeDirectories(directory);
    std::vector<std::string> names;
    WrittenFiles files;
    for (const SourceLine& line : readSourceLines(sourcePath)) {
        const std::vector<float> samples = render(line);
        // Must follow render, which marks the keys it reads.
        line.requireAllSettingsRead("the " + line.words[1] + " voice does not read it");
        // Claimed before writing, so a repeated name stops the build before it can replace the
        // first sound.
        files.claim(line.words[0] + ".mp3", line);
        writeMp3(samples, directory + "/" + line.words[0] + ".mp3");
        names.push_back(line.words[0]);
    }
    return names;
}

}  // namespace resource_builder
