/*
 * Checks how a motion streak grows, fades and draws, with a hand-driven clock so that ages are
 * exact. A test moves the streak's head, runs a frame to let it take a point, and then reads the
 * point count, the draw calls or the pixels. The order matters: a position set without a frame
 * after it adds no point.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "2d/MotionStreak.h"
#include "SpriteTestSupport.h"
#include "base/Clock.h"

namespace engine::test {
namespace {

class MotionStreakDrawing : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        drawFrame();
    }

    /// A one-second red streak 16 points wide over a white texture, in the running scene.
    MotionStreak* redStreak(float minSeg = 4)
    {
        // The texture is white, so the red seen in the pixels comes from the streak's own colour.
        MotionStreak* streak = MotionStreak::create(1.0f, minSeg, 16.0f, Color3B(255, 0, 0),
                                                    cachedTexture(SpritePicture(2, 2, kWhite), "white"));
        scene->addChild(streak);
        return streak;
    }

    /// Runs `count` frames of 1/64 s; returns the draw calls of the last.
    std::int64_t frames(int count)
    {
        std::int64_t calls = 0;
        for (int i = 0; i < count; ++i) {
            // The clock moves before the frame is drawn, so that frame already sees the new time.
            // A step of 1/64 s adds up without rounding, which lets a test land exactly on the
            // fade time.
            clock.advanceSeconds(1.0 / 64.0);
            calls = drawFrame();
        }
        return calls;
    }

    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    // Declared after the clock it refers to, so it is destroyed first and the clock outlives its
    // use.
    ScopedClock clockScope{clock};
};

TEST_F(MotionStreakDrawing, the_ribbon_fades_over_the_fade_time_and_then_disappears)
{
    MotionStreak* streak = redStreak();
    streak->setPosition(8, 32);
    frames(1);
    streak->setPosition(56, 32);
    EXPECT_EQ(frames(1), 1);
    EXPECT_EQ(streak->getPointCount(), 2u);
    EXPECT_EQ(streak->getPosition(), Vec2(56, 32));
    // The qualified call bypasses the streak's own getPosition, which reports the head instead.
    EXPECT_EQ(streak->Node::getPosition(), Vec2::ZERO) << "the node itself stays put";
    EXPECT_GT(readPixel(32, 32)[0], 240);
    EXPECT_EQ(readPixel(32, 50), kClear) << "the ribbon is 16 points wide";

    frames(31);  // half the fade time since the first point
    // The first point is 32/64 s old and the second 31/64 s, so the red between them is a little
    // over half of 255, near 129.
    const int half = readPixel(32, 32)[0];
    EXPECT_GT(half, 110);
    EXPECT_LT(half, 145);

    frames(31);  // the first point is 63/64 s old
    EXPECT_EQ(streak->getPointCount(), 2u);
    frames(1);  // exactly the fade time: gone
    EXPECT_EQ(streak->getPointCount(), 1u);
    // One point is left, and a ribbon needs two, so nothing is drawn.
    EXPECT_EQ(drawFrame(), 0);
}

TEST_F(MotionStreakDrawing, without_a_texture_the_ribbon_shows_its_colour)
{
    // Given no texture, or the path of a file that is not there.
    for (const bool fromPath : {false, true}) {
        // The ribbon of the previous pass has to go, or its pixels would satisfy the checks of
        // this one.
        scene->removeAllChildren();
        // The cast on the null picks the texture overload, since a bare nullptr could also mean a
        // path.
        MotionStreak* streak =
            fromPath ? MotionStreak::create(1.0f, 4.0f, 16.0f, Color3B(255, 0, 0), "missing.png")
                     : MotionStreak::create(1.0f, 4.0f, 16.0f, Color3B(255, 0, 0), static_cast<Texture2D*>(nullptr));
        ASSERT_NE(streak, nullptr);
        EXPECT_EQ(streak->getTexture(), nullptr);
        scene->addChild(streak);
        streak->setPosition(8, 32);
        frames(1);
        streak->setPosition(56, 32);
        EXPECT_EQ(frames(1), 1);
        const Rgba ribbon = readPixel(32, 32);
        EXPECT_GT(ribbon[0], 240) << (fromPath ? "missing file" : "null texture");
        EXPECT_EQ(ribbon[1], 0);
        EXPECT_EQ(ribbon[2], 0);
        EXPECT_EQ(readPixel(32, 50), kClear);
    }
}

TEST_F(MotionStreakDrawing, a_head_that_barely_moves_keeps_one_point_and_draws_nothing)
{
    MotionStreak* streak = redStreak(-1);  // a fifth of the stroke: 3.2 points
    streak->setPosition(20, 20);
    frames(1);
    // The head is 3 points from the last point, short of 3.2. At 24 the distance is 4, so a second
    // point is added.
    streak->setPosition(23, 20);
    EXPECT_EQ(frames(1), 0);
    EXPECT_EQ(streak->getPointCount(), 1u);
    streak->setPosition(24, 20);
    frames(1);
    EXPECT_EQ(streak->getPointCount(), 2u);
}

TEST_F(MotionStreakDrawing, a_full_streak_appends_nothing_until_points_fade_and_ignores_opacity)
{
    MotionStreak* streak = redStreak(1);
    EXPECT_EQ(streak->getMaxPoints(), 62u);
    // Each move is at least 60 points long, so distance never holds a point back. Frames 0 to 61
    // fill the 62 places, frames 62 and 63 find no room, and from frame 64 on the oldest points
    // reach one second and free their places.
    for (int i = 0; i < 70; ++i) {
        streak->setPosition(float(i % 2 ? 0 : 60), float(i % 64));
        frames(1);
    }
    EXPECT_EQ(streak->getPointCount(), 62u);
    EXPECT_LT(streak->getVertexAlpha(0), 255) << "the oldest point has faded";
    streak->setOpacity(255);
    EXPECT_EQ(streak->getOpacity(), 0);
}

}  // namespace
}  // namespace engine::test
