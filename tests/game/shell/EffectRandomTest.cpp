#include "shell/EffectRandom.h"

#include <gtest/gtest.h>

namespace {

// The effects' engine runs for the whole process from its fixed seed, so a long session reaches
// its largest outputs: draw 60,265,735 from the seed is one of them. Such a draw must stay below
// 1 all the same (a butterfly of no colour picks frame floor(6 r) + 1, and 7 has no picture).
TEST(EffectRandomness, draws_stay_below_one_up_to_the_engines_largest_outputs)
{
    game::EffectRandom::reset();
    float largest = 0.0f;
    for (int i = 0; i < 60'265'735; ++i) {
        const float r = game::EffectRandom::next();
        largest = r > largest ? r : largest;
    }
    EXPECT_LT(largest, 1.0f);
    EXPECT_GT(largest, 0.9999999f);
    game::EffectRandom::reset();
}

}  // namespace
