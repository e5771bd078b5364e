#include <gtest/gtest.h>

#include <string>

#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "SpriteTestSupport.h"

namespace engine::test {
namespace {

class ProgressDrawing : public SpriteSceneTest {
protected:
    /// A timer filling the 64 × 64 window with an all-white 8 × 8 sprite.
    ProgressTimer* whiteTimer()
    {
        Sprite* sprite = Sprite::createWithTexture(cachedTexture(SpritePicture(8, 8, kWhite), "white"));
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setScale(8);
        timer->setPosition(32, 32);
        scene->addChild(timer);
        return timer;
    }

    /// "W" or "." for the four quadrants, in the order top-left, top-right, bottom-left,
    /// bottom-right, sampled at their centres.
    static std::string quadrants()
    {
        std::string result;
        for (Vec2 p : {Vec2(16, 48), Vec2(48, 48), Vec2(16, 16), Vec2(48, 16)}) {
            result += readPixel(int(p.x), int(p.y)) == kWhite ? 'W' : '.';
        }
        return result;
    }
};

TEST_F(ProgressDrawing, a_radial_timer_sweeps_clockwise_from_twelve_and_reversed_anticlockwise)
{
    struct Case {
        float percentage;
        bool reverse;
        std::size_t vertices;
        const char* shown;
    };
    const Case cases[] = {
        {25, false, 4, ".W.."}, {50, false, 5, ".W.W"}, {75, false, 6, ".WWW"}, {100, false, 7, "WWWW"},
        {25, true, 4, "W..."},  {50, true, 5, "W.W."},  {0, false, 3, "...."},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ProgressTimer* timer = whiteTimer();
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage == 0 ? 1 : 0);
        timer->setPercentage(c.percentage);
        EXPECT_EQ(timer->getVertices().size(), c.vertices) << c.percentage << " reverse " << c.reverse;
        drawFrame();
        EXPECT_EQ(quadrants(), c.shown) << c.percentage << " reverse " << c.reverse;
    }
}

TEST_F(ProgressDrawing, a_radial_quarter_ends_at_the_centre_of_the_right_edge)
{
    ProgressTimer* timer = whiteTimer();
    timer->setPercentage(25);
    const auto& v = timer->getVertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(v[0].vertices.fuzzyEquals(Vec2(4, 4), 1e-4f));  // midpoint
    EXPECT_TRUE(v[1].vertices.fuzzyEquals(Vec2(4, 8), 1e-4f));  // top centre
    EXPECT_TRUE(v[2].vertices.fuzzyEquals(Vec2(8, 8), 1e-4f));  // top-right corner
    EXPECT_TRUE(v[3].vertices.fuzzyEquals(Vec2(8, 4), 1e-4f));  // right-edge centre
}

TEST_F(ProgressDrawing, a_bar_grows_from_its_midpoint_at_its_change_rate_and_stays_inside)
{
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        float percentage;
        float minX, maxX, minY, maxY;  // the expected extent in the unit square
    };
    const Case cases[] = {
        {Vec2(0, 0.5f), Vec2(1, 0), 50, 0, 0.5f, 0, 1},
        {Vec2(0, 0), Vec2(1, 1), 50, 0, 0.5f, 0, 0.5f},
        {Vec2(0.5f, 0.5f), Vec2(1, 0), 50, 0.25f, 0.75f, 0, 1},
        {Vec2(0.9f, 0.5f), Vec2(1, 0), 50, 0.5f, 1, 0, 1},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ProgressTimer* timer = whiteTimer();
        timer->setType(ProgressTimer::Type::BAR);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        const auto& v = timer->getVertices();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_TRUE(v[1].vertices.fuzzyEquals(Vec2(c.minX * 8, c.minY * 8), 1e-4f)) << c.midpoint.x;
        EXPECT_TRUE(v[2].vertices.fuzzyEquals(Vec2(c.maxX * 8, c.maxY * 8), 1e-4f)) << c.midpoint.x;
        drawFrame();
        const int inside = int((c.minX + c.maxX) * 32), outsideLeft = int(c.minX * 64) - 4;
        EXPECT_EQ(readPixel(inside, int((c.minY + c.maxY) * 32)), kWhite) << c.midpoint.x;
        if (outsideLeft > 0) EXPECT_EQ(readPixel(outsideLeft, 32), kClear) << c.midpoint.x;
        if (c.maxX < 1) EXPECT_EQ(readPixel(int(c.maxX * 64) + 4, 4), kClear) << c.midpoint.x;
    }
}

TEST_F(ProgressDrawing, percentages_are_clamped_and_a_type_change_draws_nothing_until_the_next_update)
{
    ProgressTimer* timer = whiteTimer();
    timer->setPercentage(250);
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0);
    timer->setPercentage(100);
    timer->setType(ProgressTimer::Type::BAR);
    EXPECT_TRUE(timer->getVertices().empty());
    EXPECT_EQ(drawFrame(), 0);
    timer->setPercentage(100);  // unchanged: no rebuild
    EXPECT_TRUE(timer->getVertices().empty());
    timer->setPercentage(40);
    EXPECT_EQ(drawFrame(), 1);
}

TEST_F(ProgressDrawing, turning_the_direction_around_rebuilds_the_shape_on_the_next_update)
{
    // A bar turned around draws everything but its extent (two strips of eight vertices), and
    // back again one strip of four; a radial sweep turned around runs from the other side.
    ProgressTimer* bar = whiteTimer();
    bar->setType(ProgressTimer::Type::BAR);
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setPercentage(50);
    ASSERT_EQ(bar->getVertices().size(), 4u);
    bar->setReverseDirection(true);
    bar->setPercentage(40);
    ASSERT_EQ(bar->getVertices().size(), 8u);
    drawFrame();
    EXPECT_EQ(quadrants(), ".W.W");
    bar->setReverseDirection(false);
    bar->setPercentage(50);
    ASSERT_EQ(bar->getVertices().size(), 4u);
    drawFrame();
    EXPECT_EQ(quadrants(), "W.W.");

    scene->removeAllChildren();
    ProgressTimer* radial = whiteTimer();
    radial->setPercentage(25);
    radial->setReverseDirection(true);
    radial->setPercentage(24);  // the same vertex count as before the turn
    drawFrame();
    EXPECT_EQ(quadrants(), "W...");
}

TEST_F(ProgressDrawing, a_radial_sweep_turns_about_a_midpoint_moved_since_it_was_drawn)
{
    ProgressTimer* timer = whiteTimer();
    timer->setPercentage(5);
    timer->setMidpoint(Vec2(0.5f, 0.1f));
    timer->setPercentage(6);  // the sweep still ends on the top edge: the same vertex count
    const auto& v = timer->getVertices();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(v[0].vertices.fuzzyEquals(Vec2(4, 0.8f), 1e-4f));  // the new midpoint
    EXPECT_TRUE(v[1].vertices.fuzzyEquals(Vec2(4, 8), 1e-4f));  // the top centre
    drawFrame();
    EXPECT_EQ(readPixel(35, 20), kWhite);  // low in the thin wedge rising from the new midpoint
}

TEST_F(ProgressDrawing, a_reversed_radial_sweep_about_an_off_centre_midpoint_covers_its_share)
{
    // Turned anticlockwise about a midpoint left or right of the centre, the sweep still splits
    // the top edge at the midpoint: nearly full shows nearly all, nearly empty shows a sliver.
    struct Case {
        Vec2 midpoint;
        float percentage;
        const char* shown;
    };
    const Case cases[] = {
        {Vec2(0.25f, 0.75f), 95, "WWWW"}, {Vec2(0.75f, 0.75f), 95, "WWWW"},
        {Vec2(0.8f, 0.2f), 5, ".W.."},    {Vec2(0.2f, 0.2f), 5, "...."},
        {Vec2(0.3f, 0.6f), 50, "W.W."},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ProgressTimer* timer = whiteTimer();
        timer->setReverseDirection(true);
        timer->setMidpoint(c.midpoint);
        timer->setPercentage(c.percentage);
        drawFrame();
        EXPECT_EQ(quadrants(), c.shown) << c.midpoint.x << "," << c.midpoint.y << " at " << c.percentage;
    }
}

TEST_F(ProgressDrawing, a_radial_sweep_about_a_midpoint_on_the_border_ends_where_it_leaves_the_sprite)
{
    // The border through the midpoint meets the sweep at the midpoint itself; the sweep ends
    // where it leaves the sprite ahead, or covers all it has passed when it points outside.
    struct Case {
        Vec2 midpoint;
        bool reverse;
        float percentage;
        const char* shown;
    };
    const Case cases[] = {
        {Vec2(0.5f, 0), false, 5, "...."}, {Vec2(0.5f, 0), false, 60, ".W.W"}, {Vec2(0.5f, 0), false, 90, ".WWW"},
        {Vec2(0, 0.5f), false, 5, "...."}, {Vec2(0, 0), false, 10, "W..."},   {Vec2(0, 0), false, 80, "WWWW"},
        {Vec2(1, 0), true, 10, ".W.."},    {Vec2(1, 0.5f), true, 95, "WWWW"},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ProgressTimer* timer = whiteTimer();
        timer->setReverseDirection(c.reverse);
        timer->setMidpoint(c.midpoint);
        timer->setPercentage(c.percentage);
        drawFrame();
        EXPECT_EQ(quadrants(), c.shown) << c.midpoint.x << "," << c.midpoint.y << (c.reverse ? " reversed" : "")
                                        << " at " << c.percentage;
    }
}

TEST_F(ProgressDrawing, colour_and_opacity_go_to_the_sprite_and_recolour_every_vertex)
{
    ProgressTimer* timer = whiteTimer();
    timer->setPercentage(60);
    timer->setColor(Color3B(0, 255, 0));
    timer->setOpacity(200);
    EXPECT_EQ(timer->getSprite()->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(timer->getOpacity(), 200);
    const Color4B expected = timer->getSprite()->getQuad().tl.colors;
    for (const V2F_C4B_T2F& v : timer->getVertices()) EXPECT_EQ(v.colors, expected);
    drawFrame();
    const Rgba pixel = readPixel(48, 48);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_GT(pixel[1], 150);
}

}  // namespace
}  // namespace engine::test
