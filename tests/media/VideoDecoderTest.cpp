/*
 * Runs VideoDecoder against clips encoded on the spot, whose colour at a given time is known, and
 * against files that are no clip or only part of one. A test opens a source, then reads or seeks,
 * and judges the result by frame time, buffer size and colour. Damaged input may be refused or may
 * end early, but reading it must come to an end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

#include "media/MediaTestSupport.h"
#include "media/VideoDecoder.h"

namespace engine::test {
namespace {

using media::VideoDecoder;
using media::VideoFrame;

// Twelve pictures at 4 a second last 3 s and lie 0.25 s apart.
TEST(VideoDecoder, reads_every_picture_in_order_with_its_colour_and_time)
{
    ClipDirectory directory;
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(directory.threeColourClip()));
    EXPECT_EQ(decoder.width(), 32);
    EXPECT_EQ(decoder.height(), 32);
    EXPECT_NEAR(decoder.duration(), 3.0, 0.01);

    const Colour expected[] = {kClipRed, kClipGreen, kClipBlue};
    VideoFrame frame;
    for (int index = 0; index < 12; ++index) {
        ASSERT_EQ(decoder.readFrame(frame), VideoDecoder::ReadResult::FRAME) << index;
        EXPECT_NEAR(frame.time, index * 0.25, 0.001) << index;
        ASSERT_EQ(frame.rgba.size(), 32u * 32u * 4u);
        // The byte offset of the middle pixel, (16 * 32 + 16) * 4 = 2112. Four pictures share a
        // colour, so index / 4 picks the expected one: 0 to 3 red, 4 to 7 green, 8 to 11 blue.
        EXPECT_TRUE(closeTo(&frame.rgba[(16 * 32 + 16) * 4], expected[index / 4])) << index;
        EXPECT_EQ(frame.rgba[3], 255);
    }
    EXPECT_EQ(decoder.readFrame(frame), VideoDecoder::ReadResult::END);
    // The end is a lasting state: reading again must not turn into an error or start over.
    EXPECT_EQ(decoder.readFrame(frame), VideoDecoder::ReadResult::END);
}

TEST(VideoDecoder, seeking_leads_to_the_pictures_of_that_time)
{
    ClipDirectory directory;
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(directory.threeColourClip()));
    VideoFrame frame;
    // One picture is read first, so that the seek starts from a decoder already in use.
    ASSERT_EQ(decoder.readFrame(frame), VideoDecoder::ReadResult::FRAME);

    // Pictures start at 2.0 and 2.25, so the one showing at 2.1 is the first blue one.
    ASSERT_TRUE(decoder.seek(2.1));
    ASSERT_EQ(decoder.readFrame(frame), VideoDecoder::ReadResult::FRAME);
    EXPECT_LE(frame.time, 2.1);
    EXPECT_GE(frame.time, 2.0);
    EXPECT_TRUE(closeTo(frame.rgba.data(), kClipBlue));

    // Past the end, however far (beyond what a timestamp holds too): the last key frame.
    for (const double far : {4.0, 1e300, std::numeric_limits<double>::infinity()}) {
        ASSERT_TRUE(decoder.seek(far)) << far;
        ASSERT_EQ(decoder.readFrame(frame), VideoDecoder::ReadResult::FRAME) << far;
        // The last of the twelve pictures starts at 11 * 0.25 = 2.75 s.
        EXPECT_NEAR(frame.time, 2.75, 0.001) << far;
    }

    ASSERT_TRUE(decoder.seek(0.0));
    ASSERT_EQ(decoder.readFrame(frame), VideoDecoder::ReadResult::FRAME);
    EXPECT_EQ(frame.time, 0.0);
    EXPECT_TRUE(closeTo(frame.rgba.data(), kClipRed));
}

TEST(VideoDecoder, refuses_sources_that_are_not_videos)
{
    ClipDirectory directory;
    const std::string clip = directory.threeColourClip();
    std::ifstream in(clip, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", directory.path + "absent.mp4"},
        {"empty file", directory.writeBytes("empty.mp4", "")},
        {"text", directory.writeBytes("text.mp4", std::string(4096, 'x'))},
        {"first bytes of a clip", directory.writeBytes("head.mp4", whole.substr(0, 40))},
        {"a directory", directory.path},
    };
    for (const auto& c : cases) {
        VideoDecoder decoder;
        EXPECT_FALSE(decoder.open(c.path)) << c.name;
        EXPECT_FALSE(decoder.isOpen()) << c.name;
        VideoFrame frame;
        // A decoder without a source answers ERROR, not END, so a caller can tell a failed open
        // from a finished clip.
        EXPECT_EQ(decoder.readFrame(frame), VideoDecoder::ReadResult::ERROR) << c.name;
        EXPECT_FALSE(decoder.seek(1.0)) << c.name;
    }
}

TEST(VideoDecoder, a_clip_cut_short_or_damaged_ends_without_harm)
{
    ClipDirectory directory;
    for (const char* name : {"colours.mp4", "colours.mkv"}) {
        std::ifstream in(directory.threeColourClip(name), std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string damaged = whole;
        // Flips bits in one byte out of seven from the first third on. The start stays intact, so
        // that the file still has a chance of being recognised and the damage reaches the later
        // stages.
        for (std::size_t i = damaged.size() / 3; i < damaged.size(); i += 7) damaged[i] = char(damaged[i] ^ 0x5a);

        for (const std::string& bytes : {whole.substr(0, whole.size() / 2), damaged}) {
            VideoDecoder decoder;
            // Refusal is a valid outcome too. FFmpeg writes the index of an MP4 at the end by
            // default, so half a file lacks it, while Matroska can be read from the front.
            if (!decoder.open(directory.writeBytes(std::string("cut-") + name, bytes))) continue;  // refused
            VideoFrame frame;
            int pictures = 0;
            VideoDecoder::ReadResult result;
            // The clip holds 12 pictures, so the limit of 100 is reached only by a decoder that
            // never ends; the loop then stops with FRAME as its result and both checks below fail.
            while ((result = decoder.readFrame(frame)) == VideoDecoder::ReadResult::FRAME && pictures < 100) {
                ++pictures;
                // Checked against the frame's own size, because damaged data need not keep the
                // clip's dimensions.
                EXPECT_EQ(frame.rgba.size(), std::size_t(frame.width) * std::size_t(frame.height) * 4) << name;
            }
            EXPECT_LT(pictures, 100) << name;
            EXPECT_NE(result, VideoDecoder::ReadResult::FRAME) << name;
        }
    }
}

TEST(VideoDecoder, network_sources_may_not_read_local_files)
{
    ClipDirectory directory;
    const std::string clip = directory.threeColourClip();
    VideoDecoder decoder;
    EXPECT_FALSE(decoder.open("file:" + clip, VideoDecoder::SourceKind::NETWORK));
    EXPECT_FALSE(decoder.open(clip, VideoDecoder::SourceKind::NETWORK));
    // The same path opens as a local file, which shows that the refusals came from the source kind
    // and that a refused open leaves the decoder usable.
    EXPECT_TRUE(decoder.open(clip, VideoDecoder::SourceKind::FILE));
}

}  // namespace
}  // namespace engine::test
