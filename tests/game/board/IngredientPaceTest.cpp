// The ingredient pace of a level counts that level's swaps only: what was played before it in
// the same run does not bring its ingredients sooner or later.

#include "BoardTestSupport.h"

#include "board/BallGenerator.h"

namespace {

using boardtest::BoardTest;
using boardtest::LevelSetup;

/// An ingredient level whose ingredients may come every third swap.
LevelSetup ingredientLevel()
{
    LevelSetup setup;
    setup.type = "ingrid";
    setup.tileMap = boardtest::plainTiles(3, 5);
    setup.crysMap = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {1, 1, 2, 3, 6}};
    setup.moveLimit = 20;
    setup.extra = R"(,"ingredients":["3"],"ingredientSpawnDensity":"3")";
    return setup;
}

TEST_F(BoardTest, a_levels_ingredient_pace_does_not_depend_on_the_level_played_before_it)
{
    // The level alone: one swap (one that matches nothing) earns no ingredient yet.
    game::BubbleMain* first = start(ingredientLevel());
    swap(0, 0, 1, 0);
    const int fresh = field()->getGenerator()->ingredientsAllowed;
    first->removeFromParent();

    // Another level, left after a swap, then the same level again.
    LevelSetup other = ingredientLevel();
    other.type = "move";
    other.extra.clear();
    game::BubbleMain* before = start(other);
    swap(0, 0, 1, 0);
    before->removeFromParent();
    start(ingredientLevel());
    swap(0, 0, 1, 0);
    EXPECT_EQ(field()->getGenerator()->ingredientsAllowed, fresh)
        << "the swaps of the level before count for this level's ingredients";
}

}  // namespace
