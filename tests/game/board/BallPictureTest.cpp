// Which picture a ball image shows and how it is fitted to the 66-point cell.

#include "LooksTestSupport.h"

#include "pieces/BallImage.h"
#include "pieces/BallKinds.h"

#include "2d/Sprite.h"

namespace {
namespace ball_picture_test {

using lookstest::LooksTest;

// Each row goes through the same setup an idle ball gets on the board. The sprite then shows the
// chosen frame and scale. Pulse and spin are read from the picture rule itself, because the
// sprite's frame and scale do not reveal them.
TEST_F(LooksTest, each_ball_picture_is_fitted_to_the_cell_by_its_own_rule)
{
    struct Case {
        int colour;
        int frameKind;
        const char* spriteFrame;
        bool byHeight;
        // Added to the picture's width or height before the cell size is divided by it, so a
        // positive value leaves a margin and a negative one lets the picture spill over the cell.
        float padding;  // NAN: shown at its own size
        bool pulses;
        bool spins;
    };
    const Case cases[] = {
        {3, 0, "crystal_3.png", false, 3.0f, true, false},
        {8, 0, "Ingridient1.png", false, -4.0f, true, false},
        {9, 0, "Ingridient2.png", false, 3.0f, true, false},
        {3, 13, "bomb_timer_3.png", true, 6.0f, true, false},
        {3, 3, "crystal_3_BOMB.png", true, 3.0f, true, false},
        {4, 1, "crystal_4_H.png", false, 3.0f, true, false},
        {12, 12, "Reflector.png", true, 4.0f, false, false},
        {7, 4, "supercandy.png", false, 8.0f, false, true},
        // A colour the factory does not make, on a plain kind: the plain fallback, still.
        {7, 0, "crystal_1.png", false, 3.0f, false, false},
        {0, 16, "crystal_death.png", false, NAN, false, false},
        // A butterfly sits in its cell with open wings; a wheel has its own picture.
        {2, 9, "embed_boosterButterfly20001.png", false, NAN, true, false},
        {11, 10, "embed_boosterWheel.png", false, 3.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spriteFrame);
        game::BallImage* image = game::BallImage::create();
        ASSERT_NE(image, nullptr);
        image->setup(c.colour, c.frameKind, game::BallImage::kIdle, false, nullptr);
        engine::Sprite* sprite = image->getSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getSpriteFrame(), frameNamed(c.spriteFrame));
        const engine::Size size = sprite->getContentSize();
        // A picture 63 points wide with padding 3 gets 66 / 66 = 1, and so does one 70 points wide
        // with padding -4. NAN never equals itself, so it has to be found with isnan.
        const float expected = std::isnan(c.padding) ? 1.0f : 66.0f / ((c.byHeight ? size.height : size.width) + c.padding);
        EXPECT_FLOAT_EQ(sprite->getScale(), expected);
        // The rule is asked by frame name and kind, the same two values that setup started from,
        // so a row has to agree with both paths.
        const game::BallImage::Picture picture = game::BallImage::pictureFor(
            game::BallImage::makeFrameName(c.colour, c.frameKind), c.frameKind);
        EXPECT_EQ(picture.motion == game::BallImage::Picture::Motion::kPulse, c.pulses);
        EXPECT_EQ(picture.motion == game::BallImage::Picture::Motion::kSpin, c.spins);
    }
}

TEST_F(LooksTest, a_butterfly_of_no_colour_is_named_after_a_random_colour)
{
    // The digit is drawn at random, so one draw could pass by luck; twenty make a digit outside 1
    // to 6 likely to show.
    for (int draw = 0; draw < 20; ++draw) {
        const std::string name = game::BallImage::makeFrameName(game::BallColour::kCube, game::BallKind::kButterfly);
        // Exactly one character after the prefix is what lets back() below stand for the whole
        // colour number.
        ASSERT_EQ(name.size(), std::string("embed_boosterButterfly").size() + 1) << name;
        EXPECT_EQ(name.rfind("embed_boosterButterfly", 0), 0u) << name;
        EXPECT_GE(name.back(), '1');
        EXPECT_LE(name.back(), '6');
    }
    EXPECT_EQ(game::BallImage::makeFrameName(game::BallColour::kCube, 0), "CryCube");
}

}  // namespace ball_picture_test
}  // namespace
