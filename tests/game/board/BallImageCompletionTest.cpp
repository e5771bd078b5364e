// A ball picture reports the end of its die animation once, however often the die is asked for.

#include "BoardTestSupport.h"

#include "pieces/BallFactory.h"

namespace {
namespace ball_image_completion_test {

using boardtest::BoardTest;

TEST_F(BoardTest, a_die_asked_for_twice_reports_its_completion_once)
{
    game::BaseBall* ball = game::createBallByCode(1);
    root->addChild(ball);
    game::BallImage* image = ball->getImage();
    ASSERT_NE(image, nullptr);
    int completions = 0;
    image->setOnComplete([&completions](game::BallImage*) { ++completions; });
    image->playDie();
    image->playDie();
    run(1.5);
    EXPECT_EQ(completions, 1);
}

}  // namespace ball_image_completion_test
}  // namespace
