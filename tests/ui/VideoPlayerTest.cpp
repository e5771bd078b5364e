/*
 * Tests video playback at two levels. VideoPlayerTest plays a small real clip under a hand-driven
 * clock: frameAfter moves the time and draws, and the tests then compare pixels and the list of
 * reported events. VideoViewWrapperTest swaps the platform's player for one that records, and
 * checks which calls the wrapper makes and how it turns the player's states into events. In the
 * first group white means that no picture is shown, since the white layer covers the scene and the
 * clip has no white.
 */
#include <gtest/gtest.h>

#include <vector>

#include "2d/LayerColor.h"
#include "base/Clock.h"
#include "media/MediaTestSupport.h"
#include "ui/MoviePlayerBackend.h"
#include "ui/UIVideoViewWrapperIos.h"
#include "ui/UiTestSupport.h"
#include "ui/VideoPlayer.h"
#include "ui/ViewOverlay.h"

namespace engine::test {
namespace {

using experimental::ui::VideoPlayer;
using Event = VideoPlayer::EventType;

/// A 32 × 32 player in the middle of the 64 × 64 scene, under a white layer drawn above it in
/// the scene graph; the clip is red, green, then blue for one second each.
class VideoPlayerTest : public UiSceneTest {
protected:
    // The base SetUp has to come first, because it makes the scene that both children are added
    // to.
    void SetUp() override
    {
        UiSceneTest::SetUp();
        // Its order of 10 puts the layer above the player's 1, so a visible clip proves that the
        // picture is drawn over the scene and not at the player's place in it.
        cover = LayerColor::create(Color4B(255, 255, 255, 255));
        scene->addChild(cover, 10);
        player = VideoPlayer::create();
        player->setContentSize(Size(32, 32));
        player->setPosition(Vec2(32, 32));  // widgets stand on their centre
        player->addEventListener([this](Ref*, Event event) { events.push_back(event); });
        scene->addChild(player, 1);
    }

    /// Moves the clock on by `seconds` and draws a frame.
    void frameAfter(double seconds)
    {
        // The clock moves first so that the frame drawn next already sees the new time. No real
        // time passes.
        clock.advanceSeconds(seconds);
        director->mainLoop();
    }
    /// Whether the pixel at (x, y) shows `colour`.
    static bool pixelIs(int x, int y, const Colour& colour)
    {
        const Rgba pixel = readPixel(x, y);
        return closeTo(pixel.data(), colour);
    }
    static bool centreIs(const Colour& colour) { return pixelIs(32, 32, colour); }

    // Declared before scopedClock, which refers to it: members are destroyed in reverse order, so
    // the clock outlives its user. Both exist before SetUp runs.
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ClipDirectory clips;
    LayerColor* cover = nullptr;
    // A plain pointer; the scene's reference keeps the player alive. A test that uses the player
    // after removing it has to retain it first.
    VideoPlayer* player = nullptr;
    std::vector<Event> events;
};

constexpr Colour kCoverWhite{255, 255, 255};

TEST_F(VideoPlayerTest, plays_each_colour_of_the_clip_at_its_time_over_the_scene)
{
    player->setFileName(clips.threeColourClip());
    player->play();
    // The advances add up to clip times 0, 0.5, 1.1, 2.1 and 2.6 seconds, which fall in the red,
    // red, green, blue and blue seconds.
    const struct {
        double advance;
        Colour colour;
    } steps[] = {{0.0, kClipRed}, {0.5, kClipRed}, {0.6, kClipGreen}, {1.0, kClipBlue}, {0.5, kClipBlue}};
    for (const auto& step : steps) {
        frameAfter(step.advance);
        EXPECT_TRUE(centreIs(step.colour)) << readPixel(32, 32);
        EXPECT_TRUE(pixelIs(4, 4, kCoverWhite)) << "outside the player";
        // The player covers 16 to 48 in both directions, with y pointing up, so (17, 47) is just
        // inside its corner and x 14 just outside.
        EXPECT_TRUE(pixelIs(17, 47, step.colour)) << "inside the top-left corner";
        EXPECT_TRUE(pixelIs(14, 47, kCoverWhite)) << "left of the player";
    }
    // Five frames and two colour changes still make a single PLAYING event.
    EXPECT_EQ(events, std::vector<Event>{Event::PLAYING});
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, pause_resume_and_stop_hold_continue_and_clear_the_picture)
{
    player->setFileName(clips.threeColourClip());
    player->play();
    frameAfter(0.5);
    player->pause();
    // Two seconds pass while paused and must not count. After the resume the clip stands at 0.5 +
    // 0.6 = 1.1, green; had it run on, it would be at 3.1, past its end.
    frameAfter(2.0);
    EXPECT_TRUE(centreIs(kClipRed));
    EXPECT_FALSE(player->isPlaying());

    player->resume();
    frameAfter(0.6);
    EXPECT_TRUE(centreIs(kClipGreen));

    player->stop();
    frameAfter(0.1);
    EXPECT_TRUE(centreIs(kCoverWhite));
    player->resume();  // only a paused player resumes
    frameAfter(0.1);
    EXPECT_TRUE(centreIs(kCoverWhite));

    player->play();  // from the start again
    frameAfter(0.0);
    EXPECT_TRUE(centreIs(kClipRed));
    // The resume that works is reported as PLAYING again, and the one after stop adds nothing to
    // the list.
    EXPECT_EQ(events, (std::vector<Event>{Event::PLAYING, Event::PAUSED, Event::PLAYING, Event::STOPPED,
                                          Event::PLAYING}));
}

TEST_F(VideoPlayerTest, seeking_shows_the_picture_of_that_time)
{
    player->setFileName(clips.threeColourClip());
    player->play();
    frameAfter(0.1);
    player->seekTo(2.2f);
    // Draws without moving the clock, so the blue picture comes from the seek alone.
    frameAfter(0.0);
    EXPECT_TRUE(centreIs(kClipBlue));
    player->pause();
    // A paused player takes a seek too: the picture changes from blue to green without another
    // play().
    player->seekTo(1.2f);
    frameAfter(0.5);
    EXPECT_TRUE(centreIs(kClipGreen));
}

TEST_F(VideoPlayerTest, the_end_of_the_clip_reports_completion_once_and_clears_the_picture)
{
    player->setFileName(clips.threeColourClip());
    player->play();
    frameAfter(2.9);
    EXPECT_TRUE(centreIs(kClipBlue));
    // Reaches 3.1 seconds, past the end of the three-second clip. The frame after it checks that
    // completion isn't reported a second time.
    frameAfter(0.2);
    frameAfter(0.5);
    EXPECT_EQ(events, (std::vector<Event>{Event::PLAYING, Event::COMPLETED}));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(centreIs(kCoverWhite));
}

TEST_F(VideoPlayerTest, a_player_removed_from_its_completion_callback_goes_away_cleanly)
{
    player->setFileName(clips.threeColourClip());
    player->addEventListener([this](Ref*, Event event) {
        // The player goes away while its own callback is still running. The list belongs to the
        // fixture, so recording the event afterwards doesn't depend on the player.
        if (event == Event::COMPLETED) player->removeFromParent();
        events.push_back(event);
    });
    player->play();
    frameAfter(0.1);
    frameAfter(3.0);
    // One more frame after the removal, to show that nothing of the picture is left.
    frameAfter(0.1);
    EXPECT_EQ(events, (std::vector<Event>{Event::PLAYING, Event::COMPLETED}));
    EXPECT_TRUE(centreIs(kCoverWhite));
}

// A clip played in a loop: the completion callback starts it again.
TEST_F(VideoPlayerTest, play_from_the_completion_callback_starts_the_clip_again)
{
    player->setFileName(clips.threeColourClip());
    player->addEventListener([this](Ref*, Event event) {
        // Recorded before play() is called, so that COMPLETED stands ahead of the new PLAYING even
        // if play() reports at once.
        events.push_back(event);
        if (event == Event::COMPLETED) player->play();
    });
    player->play();
    frameAfter(0.1);
    frameAfter(3.0);
    EXPECT_EQ(events, (std::vector<Event>{Event::PLAYING, Event::COMPLETED, Event::PLAYING}));
    EXPECT_TRUE(player->isPlaying());
    frameAfter(0.0);
    EXPECT_TRUE(centreIs(kClipRed));
    // 1.1 seconds after the restart is green, so the clip's time counts from the second play() and
    // not from the first.
    frameAfter(1.1);
    EXPECT_TRUE(centreIs(kClipGreen));
}

TEST_F(VideoPlayerTest, keep_ratio_fits_the_picture_inside_the_rectangle)
{
    // A clip twice as wide as high in the square player: a band across its middle.
    const std::string wide = clips.threeColourClip("wide.mp4", 32, 16);
    // Keeping the ratio, the 32 × 16 picture fills y 24 to 40 of the player's 16 to 48. Heights 20
    // and 44 lie in the player but outside that band, so they are red only when the picture is
    // stretched.
    for (const bool keepRatio : {false, true}) {
        player->setKeepAspectRatioEnabled(keepRatio);
        player->setFileName(wide);
        player->play();
        frameAfter(0.1);
        EXPECT_TRUE(centreIs(kClipRed)) << keepRatio;
        EXPECT_EQ(pixelIs(32, 20, kClipRed), !keepRatio) << "below the band, keep ratio " << keepRatio;
        EXPECT_EQ(pixelIs(32, 44, kClipRed), !keepRatio) << "above the band, keep ratio " << keepRatio;
    }
}

TEST_F(VideoPlayerTest, a_hidden_or_removed_player_shows_nothing)
{
    player->setFileName(clips.threeColourClip());
    player->play();
    frameAfter(0.1);
    player->setVisible(false);
    frameAfter(0.1);
    EXPECT_TRUE(centreIs(kCoverWhite));
    player->setVisible(true);
    frameAfter(0.1);
    EXPECT_TRUE(centreIs(kClipRed));
    // Removal drops the scene's reference; this one keeps the player alive through the next frame,
    // so the picture must vanish because of the removal and not because the player was destroyed.
    player->retain();
    player->removeFromParent();
    frameAfter(0.1);
    EXPECT_TRUE(centreIs(kCoverWhite));
    player->release();
}

TEST_F(VideoPlayerTest, full_screen_covers_the_whole_view)
{
    player->setFileName(clips.threeColourClip());
    // Otherwise the picture would end at 16 and 48; the points checked lie near two opposite
    // corners of the view.
    player->setFullScreenEnabled(true);
    EXPECT_TRUE(player->isFullScreenEnabled());
    player->play();
    frameAfter(0.1);
    EXPECT_TRUE(pixelIs(2, 2, kClipRed));
    EXPECT_TRUE(pixelIs(61, 61, kClipRed));
}

TEST_F(VideoPlayerTest, missing_and_unreadable_files_report_an_error_and_draw_nothing)
{
    // One file doesn't exist, the other exists but holds 2048 equal bytes that are no clip. Both
    // must give one ERROR over two frames, with no PLAYING before it.
    const std::string files[] = {"absent.mp4", clips.writeBytes("garbage.mp4", std::string(2048, '\x17'))};
    for (const std::string& file : files) {
        events.clear();
        player->setFileName(file);
        player->play();
        frameAfter(0.1);
        frameAfter(0.1);
        EXPECT_EQ(events, std::vector<Event>{Event::ERROR}) << file;
        EXPECT_TRUE(centreIs(kCoverWhite)) << file;
        EXPECT_FALSE(player->isPlaying());
    }
}

// No file was set, so nothing may be reported, not even an error.
TEST_F(VideoPlayerTest, without_a_clip_every_command_is_ignored)
{
    player->play();
    player->pause();
    player->resume();
    player->seekTo(1.0f);
    player->stop();
    frameAfter(0.1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(player->isFullScreenEnabled());
    EXPECT_TRUE(centreIs(kCoverWhite));
}

/// The platform half's translation of the player's reports, with a player that only records.
class RecordingMoviePlayer : public experimental::ui::MoviePlayerBackend {
public:
    void setObserver(Observer* o) override { observer = o; }
    void setContent(SourceType type, const std::string& url) override { content = {type, url}; }
    void setFrame(const Rect& f) override { frame = f; }
    void setScalingMode(ScalingMode mode) override { scaling = mode; }
    void setHidden(bool h) override { hidden = h; }
    void addToView() override { shown = true; }
    void removeFromView() override { shown = false; }
    // Notes the call but leaves state alone; the tests set the state by hand to choose what the
    // wrapper sees.
    void play() override { calls.push_back("play"); }
    void pause() override { calls.push_back("pause"); }
    void stop() override { calls.push_back("stop"); }
    PlaybackState playbackState() const override { return state; }
    // std::to_string writes six decimals, so 1.5 is recorded as "seek 1.500000".
    void setCurrentPlaybackTime(double seconds) override { calls.push_back("seek " + std::to_string(seconds)); }
    void setFullscreen(bool f) override { fullscreen = f; }
    bool isFullscreen() const override { return fullscreen; }

    Observer* observer = nullptr;
    std::pair<SourceType, std::string> content;
    Rect frame;
    ScalingMode scaling = ScalingMode::FILL;
    bool hidden = false;
    bool shown = false;
    bool fullscreen = false;
    PlaybackState state = PlaybackState::STOPPED;
    // Holds play, pause, stop and seek in call order. The other setters keep just their latest
    // value.
    std::vector<std::string> calls;
};

class VideoViewWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The caller of the factory owns the new player; the fixture keeps a plain pointer to the
        // latest one, taken before ownership passes on.
        experimental::ui::MoviePlayerBackend::setFactory([this] {
            auto made = std::make_unique<RecordingMoviePlayer>();
            backend = made.get();
            return made;
        });
    }
    // The factory captures this fixture, so it must not stay installed once the test is over.
    void TearDown() override { experimental::ui::MoviePlayerBackend::setFactory(nullptr); }

    // Null until the factory has run, and valid only as long as the owner keeps the player.
    RecordingMoviePlayer* backend = nullptr;
};

TEST_F(VideoViewWrapperTest, sets_up_a_player_for_files_and_streams)
{
    using Backend = experimental::ui::MoviePlayerBackend;
    experimental::ui::UIVideoViewWrapperIos wrapper(nullptr);
    // Rectangle and ratio are given before the address and must still reach the player.
    wrapper.setFrame(1, 2, 30, 40);
    wrapper.setKeepRatioEnabled(true);
    wrapper.setURL(0, "/clips/a.mp4");
    EXPECT_EQ(backend->content, std::make_pair(Backend::SourceType::FILE, std::string("/clips/a.mp4")));
    EXPECT_EQ(backend->scaling, Backend::ScalingMode::ASPECT_FIT);
    EXPECT_TRUE(backend->shown);
    EXPECT_EQ(backend->observer, &wrapper);

    wrapper.setURL(1, "https://example.org/a.mp4");
    EXPECT_EQ(backend->content.first, Backend::SourceType::STREAMING);
    wrapper.play();
    EXPECT_EQ(backend->frame, Rect(1, 2, 30, 40));
    // A change of ratio reaches the existing player at once, without a new address or play().
    wrapper.setKeepRatioEnabled(false);
    EXPECT_EQ(backend->scaling, Backend::ScalingMode::FILL);

    wrapper.resume();  // stopped: nothing
    // Resuming a paused player ends up as play() on the backend, hence the second "play" in the
    // list.
    backend->state = Backend::PlaybackState::PAUSED;
    wrapper.resume();
    wrapper.seekTo(1.5f);
    EXPECT_EQ(backend->calls, (std::vector<std::string>{"play", "play", "seek 1.500000"}));
}

TEST_F(VideoViewWrapperTest, reports_states_and_finishes_to_the_owner)
{
    using Backend = experimental::ui::MoviePlayerBackend;
    auto* owner = VideoPlayer::create();  // makes its own wrapper from the recording factory
    ASSERT_NE(owner, nullptr);
    std::vector<Event> events;
    owner->addEventListener([&events](Ref*, Event event) { events.push_back(event); });
    owner->setURL("https://example.org/a.mp4");

    // The reason counts only in rows that finish. An end of playback means COMPLETED unless the
    // state is already STOPPED, when the stop has been reported before; an error is reported even
    // then. Seven reports thus give five events.
    const struct {
        Backend::PlaybackState state;
        bool finish;
        Backend::FinishReason reason;
    } reports[] = {
        {Backend::PlaybackState::PLAYING, false, {}},
        {Backend::PlaybackState::PAUSED, false, {}},
        {Backend::PlaybackState::INTERRUPTED, false, {}},  // reports nothing
        {Backend::PlaybackState::STOPPED, false, {}},
        {Backend::PlaybackState::STOPPED, true, Backend::FinishReason::PLAYBACK_ENDED},  // stopped: nothing
        {Backend::PlaybackState::PLAYING, true, Backend::FinishReason::PLAYBACK_ENDED},
        {Backend::PlaybackState::STOPPED, true, Backend::FinishReason::PLAYBACK_ERROR},
    };
    for (const auto& report : reports) {
        // Set before the notification, which carries no state itself: the wrapper has to ask the
        // player for it.
        backend->state = report.state;
        if (report.finish) {
            backend->observer->playbackDidFinish(report.reason);
        } else {
            backend->observer->playbackStateDidChange();
        }
    }
    EXPECT_EQ(events, (std::vector<Event>{Event::PLAYING, Event::PAUSED, Event::STOPPED, Event::COMPLETED,
                                          Event::ERROR}));
}

}  // namespace
}  // namespace engine::test
