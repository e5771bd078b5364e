/*
 * Writes tones in various containers, decodes them to 16-bit samples and compares length, pitch
 * and level with what was written. The table tests run over ten container and format rows, reading
 * from a file, from memory and after a seek; the single tests cover refused, clipped and truncated
 * input. decodeAll() reads from the decoder's current position to its end, so it serves both whole
 * decoding and decoding after a seek.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "audio/AudioLogCapture.h"
#include "audio/AudioTestSupport.h"
#include "platform/SoundDecoder.h"

using namespace audio_test;
using engine::SoundDecoder;

namespace {

// Collects the first channel from the decoder's current position on. A read of 0 or less ends the
// loop, so an error midway gives a shorter result and not a failure; callers check the size.
std::vector<float> decodeAll(SoundDecoder& decoder)
{
    std::vector<float> first;
    // Room for 4096 interleaved frames; a frame holds one sample for each channel.
    std::vector<std::int16_t> block(4096 * decoder.format().channels);
    for (;;) {
        const std::int64_t read = decoder.readFrames(block.data(), 4096);
        if (read <= 0) break;
        // Steps over the other channels: in stereo the samples taken are 0, 2, 4 and so on.
        // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
        for (std::int64_t i = 0; i < read; ++i) first.push_back(block[i * decoder.format().channels] / 32768.0f);
    }
    return first;
}

// Reads in binary mode so no byte is translated. A file that cannot be opened gives an empty
// string.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct DecodeCase {
    // Also the end of the fixture's file name, extension included.
    const char* name;
    SoundKind kind;
    int channels;
    int sampleRate;
    double amplitudeTolerance;   // lossy codecs change the level a little
    std::int64_t lengthTolerance;   // frames of encoder padding allowed
};

class SoundDecoderFormats : public ::testing::TestWithParam<DecodeCase> {};

}  // namespace

TEST_P(SoundDecoderFormats, decodes_a_generated_tone_at_its_rate_length_pitch_and_level)
{
    const DecodeCase& c = GetParam();
    const std::string path = fixtureDirectory() + "/tone-" + c.name;
    Tone tone;
    tone.channels = c.channels;
    tone.sampleRate = c.sampleRate;
    tone.seconds = 0.5;
    ASSERT_TRUE(writeTone(path, c.kind, tone));

    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->format().channels, c.channels);
    EXPECT_EQ(decoder->format().sampleRate, c.sampleRate);
    // Half a second of frames, such as 24000 at 48 kHz. MP3 rows may differ by 1152 frames, the
    // size of one MPEG-1 Layer III frame.
    EXPECT_NEAR(static_cast<double>(decoder->format().frames), 0.5 * c.sampleRate, c.lengthTolerance);

    const std::vector<float> samples = decodeAll(*decoder);
    EXPECT_NEAR(static_cast<double>(samples.size()), 0.5 * c.sampleRate, c.lengthTolerance);
    // Keeps clear of both ends, where codec padding and edges would disturb the measurements.
    const std::vector<float> middle = slice(samples, c.sampleRate, 0.1, 0.4);
    EXPECT_NEAR(zeroCrossingFrequency(middle, c.sampleRate), 440.0, 440.0 * 0.01);
    EXPECT_NEAR(toneAmplitude(middle, c.sampleRate, 440.0), 0.5, c.amplitudeTolerance);

    // Memory decoding of the same bytes gives the same samples.
    const std::string bytes = fileBytes(path);
    // The decoder is given a pointer into bytes, which is declared before it and so outlives it.
    std::unique_ptr<SoundDecoder> inMemory = SoundDecoder::openMemory(bytes.data(), bytes.size());
    ASSERT_NE(inMemory, nullptr);
    // Exact equality holds because both sides are 16-bit values divided by the same constant.
    EXPECT_EQ(decodeAll(*inMemory), samples);
}

TEST_P(SoundDecoderFormats, seeks_to_a_frame_and_continues_from_there)
{
    const DecodeCase& c = GetParam();
    const std::string path = fixtureDirectory() + "/seek-" + c.name;
    Tone tone;
    tone.channels = c.channels;
    tone.sampleRate = c.sampleRate;
    tone.seconds = 0.5;
    ASSERT_TRUE(writeTone(path, c.kind, tone));
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path);
    ASSERT_NE(decoder, nullptr);
    // Taken from the decoder and not from the tone, since an MP3 may hold some padding frames.
    const std::int64_t frames = decoder->format().frames;

    ASSERT_TRUE(decoder->seekToFrame(frames / 2));
    // Written as a difference so odd lengths work: of 11025 frames, a seek to 5512 leaves 5513.
    EXPECT_NEAR(static_cast<double>(decodeAll(*decoder).size()), frames - frames / 2, 1.0);
    EXPECT_FALSE(decoder->seekToFrame(-1));
}

INSTANTIATE_TEST_SUITE_P(
    Containers, SoundDecoderFormats,
    ::testing::Values(DecodeCase{"wav_mono_44100.wav", SoundKind::WAV, 1, 44100, 0.01, 0},
                      DecodeCase{"wav_stereo_22050.wav", SoundKind::WAV, 2, 22050, 0.01, 0},
                      DecodeCase{"ogg_stereo_44100.ogg", SoundKind::OGG, 2, 44100, 0.05, 0},
                      DecodeCase{"flac_mono_48000.flac", SoundKind::FLAC, 1, 48000, 0.01, 0},
                      DecodeCase{"mp3_mono_44100.mp3", SoundKind::MP3, 1, 44100, 0.05, 1152},
                      DecodeCase{"mp3_stereo_48000.mp3", SoundKind::MP3, 2, 48000, 0.05, 1152},
                      DecodeCase{"wav_u8_mono_22050.wav", SoundKind::WAV_U8, 1, 22050, 0.02, 0},
                      DecodeCase{"wav_24_stereo_44100.wav", SoundKind::WAV_24, 2, 44100, 0.01, 0},
                      DecodeCase{"wav_float_mono_44100.wav", SoundKind::WAV_FLOAT, 1, 44100, 0.01, 0},
                      DecodeCase{"wav_double_stereo_48000.wav", SoundKind::WAV_DOUBLE, 2, 48000, 0.01, 0}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
        std::string name = info.param.name;
        // Test names may not hold a dot, so wav_mono_44100.wav becomes wav_mono_44100_wav. The
        // cast matters because isalnum is undefined for negative char values.
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(SoundDecoder, refuses_missing_empty_and_corrupt_files_with_one_line_naming_the_file)
{
    const std::string directory = fixtureDirectory();
    Tone tone;
    ASSERT_TRUE(writeTone(directory + "/whole.wav", SoundKind::WAV, tone));
    const std::string whole = fileBytes(directory + "/whole.wav");
    struct Case {
        const char* name;
        std::string bytes;
        bool create;
    };
    const Case cases[] = {
        {"missing.wav", "", false},
        {"empty.wav", "", true},
        {"header-only.wav", whole.substr(0, 20), true},
        {"text.ogg", "this is not a sound file at all, only words", true},
        {"noise.mp3", std::string(4096, '\x5a'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = directory + "/" + c.name;
        if (c.create) writeBytes(path, c.bytes);
        // Starts capturing after the file is written, and the count is taken before openMemory
        // runs, so it covers the refusal by open() alone.
        AudioLogCapture logs;
        EXPECT_EQ(SoundDecoder::open(path), nullptr);
        EXPECT_EQ(logs.countContaining(c.name), 1);
        // The same bytes must be refused from memory too; for the first two cases that means a
        // length of 0.
        EXPECT_EQ(SoundDecoder::openMemory(c.bytes.data(), c.bytes.size()), nullptr);
    }
}

// Floating-point files can hold values past full scale, which have to stop at the 16-bit limits;
// wrapping round would flip their sign.
TEST(SoundDecoder, floating_point_samples_beyond_full_scale_clip)
{
    const std::string path = fixtureDirectory() + "/loud-float.wav";
    Tone tone;
    tone.amplitude = 1.5;
    tone.seconds = 0.05;
    ASSERT_TRUE(writeTone(path, SoundKind::WAV_FLOAT, tone));
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path);
    ASSERT_NE(decoder, nullptr);
    const std::vector<float> samples = decodeAll(*decoder);
    // 0.05 s at 44100 Hz.
    ASSERT_EQ(samples.size(), 2205u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double written = 1.5 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0);
        // Sample 5 was written as about 0.46 and comes back as it is; sample 25 was written as
        // about 1.5 and must read 32767/32768, the largest 16-bit value. The assertion ends the
        // test at the first bad sample.
        ASSERT_NEAR(samples[i], std::clamp(written, -1.0, 32767.0 / 32768.0), 0.001) << "sample " << i;
    }
}

TEST(SoundDecoder, decodes_what_a_truncated_file_holds_and_then_stops)
{
    const std::string path = fixtureDirectory() + "/truncated.wav";
    Tone tone;
    tone.seconds = 1.0;
    ASSERT_TRUE(writeTone(path, SoundKind::WAV, tone));
    const std::string bytes = fileBytes(path);
    // The header still announces 44100 samples, but only about half their bytes remain.
    writeBytes(path, bytes.substr(0, bytes.size() / 2));

    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path);
    ASSERT_NE(decoder, nullptr);
    const std::vector<float> samples = decodeAll(*decoder);
    // Half the file is 22050 samples' worth of bytes less a share for the header: about 22039 with
    // a header of 44 bytes. The limits allow for a last block that is partly lost.
    EXPECT_GT(samples.size(), 20000u);
    EXPECT_LT(samples.size(), 22100u);
}
