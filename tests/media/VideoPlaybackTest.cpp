/*
 * Drives VideoPlayback with a hand-moved clock, so that no test waits for real time. The fixture
 * opens the three-colour clip; a test then gives commands, advances the clock, calls update() and
 * looks at the picture, position and state. Commands and updates are separate steps: the picture
 * after a seek or play is checked only once an update has run.
 */
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "media/MediaTestSupport.h"
#include "media/VideoPlayback.h"

namespace engine::test {
namespace {

using media::VideoPlayback;
using Progress = VideoPlayback::Progress;

class VideoPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(playback.open(directory.threeColourClip(), media::VideoDecoder::SourceKind::FILE)); }

    /// Moves the clock on and updates; returns what the update brought.
    Progress after(double seconds)
    {
        clock.advanceSeconds(seconds);
        return playback.update();
    }
    // One pixel is enough because the pictures are of one colour. The empty check comes first, as
    // a dropped picture has no bytes to compare.
    bool showing(const Colour& colour) const
    {
        return !playback.frame().empty() && closeTo(playback.frame().rgba.data(), colour);
    }

    // The order of these members matters. Destruction runs backwards, so the playback goes before
    // the clock it was driven by and before the directory that holds its clip, and scopedClock
    // needs clock to exist already.
    ClipDirectory directory;
    ManualClock clock;
    ScopedClock scopedClock{clock};
    VideoPlayback playback;
};

TEST_F(VideoPlaybackTest, shows_the_picture_of_each_moment_of_the_clock)
{
    playback.play();
    // The advances add up to 0, 0.6, 1.1, 1.9, 2.1 and 2.6 s, with the colour changing at 1 s and
    // 2 s.
    const struct {
        double advance;
        Colour colour;
    } steps[] = {{0.0, kClipRed}, {0.6, kClipRed}, {0.5, kClipGreen}, {0.8, kClipGreen}, {0.2, kClipBlue}, {0.5, kClipBlue}};
    double time = 0.0;
    for (const auto& step : steps) {
        time += step.advance;
        after(step.advance);
        EXPECT_TRUE(showing(step.colour)) << "at " << time << " s";
        EXPECT_NEAR(playback.position(), time, 1e-6);
    }
}

TEST_F(VideoPlaybackTest, pausing_holds_the_picture_and_the_position)
{
    playback.play();
    after(0.5);
    playback.pause();
    // The five seconds spent paused must not count: after resuming, 0.5 + 0.6 gives 1.1 s, which
    // is green.
    EXPECT_EQ(after(5.0), Progress::NOTHING);
    EXPECT_TRUE(showing(kClipRed));
    EXPECT_NEAR(playback.position(), 0.5, 1e-6);

    playback.play();
    after(0.6);
    EXPECT_TRUE(showing(kClipGreen));
    EXPECT_NEAR(playback.position(), 1.1, 1e-6);
}

TEST_F(VideoPlaybackTest, seeking_shows_the_picture_of_the_new_time_also_while_paused)
{
    playback.play();
    after(0.1);
    playback.pause();
    playback.seek(2.2);
    // No time has passed and the playback is paused, yet the update has to bring the picture of
    // the new position.
    EXPECT_EQ(after(0.0), Progress::NEW_FRAME);
    EXPECT_TRUE(showing(kClipBlue));

    playback.seek(1.1);
    after(0.0);
    EXPECT_TRUE(showing(kClipGreen));

    // Positions outside the clip are clamped to its start and to its duration of 3 s.
    playback.seek(-4.0);
    EXPECT_EQ(playback.position(), 0.0);
    playback.seek(99.0);
    EXPECT_NEAR(playback.position(), 3.0, 0.01);
}

TEST_F(VideoPlaybackTest, finishes_at_the_end_of_the_clip_and_plays_again_from_the_start)
{
    playback.play();
    EXPECT_EQ(after(2.9), Progress::NEW_FRAME);
    EXPECT_EQ(playback.state(), VideoPlayback::State::PLAYING);
    // 2.9 + 0.2 = 3.1 s lies past the end. Finishing is reported once and also drops the picture;
    // the next update brings nothing.
    EXPECT_EQ(after(0.2), Progress::FINISHED);
    EXPECT_EQ(playback.state(), VideoPlayback::State::STOPPED);
    EXPECT_TRUE(playback.frame().empty());
    EXPECT_EQ(after(1.0), Progress::NOTHING);

    playback.play();
    after(0.0);
    EXPECT_TRUE(showing(kClipRed));
}

TEST_F(VideoPlaybackTest, stopping_drops_the_picture_and_rewinds)
{
    playback.play();
    after(1.5);
    playback.stop();
    EXPECT_TRUE(playback.frame().empty());
    EXPECT_EQ(playback.position(), 0.0);
    EXPECT_EQ(after(1.0), Progress::NOTHING);
    playback.play();
    after(0.0);
    EXPECT_TRUE(showing(kClipRed));
}

// After a failed open the commands must do nothing, so callers need not check before giving them.
TEST(VideoPlaybackWithoutClip, ignores_every_command)
{
    VideoPlayback playback;
    EXPECT_FALSE(playback.open("/nonexistent/clip.mp4", media::VideoDecoder::SourceKind::FILE));
    playback.play();
    playback.seek(1.0);
    EXPECT_EQ(playback.state(), VideoPlayback::State::STOPPED);
    EXPECT_EQ(playback.update(), VideoPlayback::Progress::NOTHING);
    EXPECT_TRUE(playback.frame().empty());
}

}  // namespace
}  // namespace engine::test
