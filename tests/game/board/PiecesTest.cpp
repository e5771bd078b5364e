// Cells and balls: what each cell kind allows, how hits change kinds, what each ball code makes
// and where a swipe points.

#include "BoardTestSupport.h"

#include "board/BubbleCell.h"
#include "pieces/BallFactory.h"

#include <set>

namespace {

using game::BaseBall;
using game::BubbleCell;

// Builds one cell for each kind from 0 to 33 and returns the numbers of those that pass. The
// parameter is a plain function pointer, so a lambda given here can capture nothing.
std::set<int> kindsWhere(bool (*test)(const BubbleCell&))
{
    std::set<int> kinds;
    for (int kind = 0; kind <= 33; ++kind) {
        BubbleCell* cell = BubbleCell::create(kind, true);
        if (test(*cell)) kinds.insert(kind);
    }
    // The cells made in the loop go with the pool. Only kind numbers leave the function, so no
    // caller can hold a cell that is gone.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return kinds;
}

// Whole sets are compared, so a kind that joins a predicate by mistake fails just as one that
// drops out. The lists overlap on purpose: 21 and 29 block, resist moves and hide their ball,
// while the passable kinds 1, 2, 3, 4 and 12 are all movable too.
TEST(BubbleCellKinds, every_kind_predicate_holds_for_exactly_its_listed_kinds)
{
    EXPECT_EQ(kindsWhere([](const BubbleCell& c) { return c.isBlockingKind(); }),
              (std::set<int>{6, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27, 29}));
    EXPECT_EQ(kindsWhere([](const BubbleCell& c) { return c.isAntiMoveKind(); }), (std::set<int>{5, 7, 8, 21, 29}));
    EXPECT_EQ(kindsWhere([](const BubbleCell& c) { return c.isHitImmuneKind(); }), (std::set<int>{0, 19, 20, 23, 24}));
    EXPECT_EQ(kindsWhere([](const BubbleCell& c) { return c.isClearGoalKind(); }),
              (std::set<int>{3, 4, 7, 8, 9, 10, 14, 15, 17, 18}));
    EXPECT_EQ(kindsWhere([](const BubbleCell& c) { return c.isMovableKind(); }),
              (std::set<int>{1, 2, 3, 4, 12, 25, 26, 28, 30, 31, 32, 33}));
    EXPECT_EQ(kindsWhere([](const BubbleCell& c) { return c.isPassable(); }), (std::set<int>{1, 2, 3, 4, 12}));
    EXPECT_EQ(kindsWhere([](const BubbleCell& c) { return c.hidesBall(); }), (std::set<int>{21, 29}));
}

// One starting kind and the kind expected after each of three separate hits. The three results are
// alternatives, not a sequence.
struct DamageCase {
    int before;
    int afterExplosion;
    int afterNeighbour;
    int afterOwnBall;
};

class BubbleCellDamage : public ::testing::TestWithParam<DamageCase> {
protected:
    engine::Director* director = engine::Director::getInstance();
    ~BubbleCellDamage() override
    {
        // The pool is emptied while the director still exists; the next case then starts with a
        // new director and no cells left from this one.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::destroyInstance();
    }
};

// Each hit gets a fresh cell, because a hit changes the kind the next one would start from. With
// kind 7 a neighbour hit gives 3; removing the ball on that same cell would then give 1, not the 3
// listed for a cell that starts at 7.
TEST_P(BubbleCellDamage, each_hit_changes_the_kind_by_its_table)
{
    const DamageCase& c = GetParam();
    BubbleCell* blast = BubbleCell::create(c.before, true);
    blast->onHitByExplosion();
    EXPECT_EQ(blast->getKind(), c.afterExplosion);
    BubbleCell* neighbour = BubbleCell::create(c.before, true);
    neighbour->onHitFromNeighbour();
    EXPECT_EQ(neighbour->getKind(), c.afterNeighbour);
    BubbleCell* own = BubbleCell::create(c.before, true);
    own->onBallRemoved(nullptr);
    EXPECT_EQ(own->getKind(), c.afterOwnBall);
}

// Rows can be chained to follow a cell with several layers: removing its ball takes 4 to 3, and
// the next removal takes 3 to 1. Kind 9 gives way only to a blast (9 to 3), kind 5 to a neighbour
// or its own ball but not to a blast, and 33 to none of the three.
INSTANTIATE_TEST_SUITE_P(Kinds, BubbleCellDamage,
                         ::testing::Values(DamageCase{1, 1, 1, 1}, DamageCase{3, 3, 3, 1}, DamageCase{4, 4, 4, 3},
                                           DamageCase{5, 5, 1, 1}, DamageCase{6, 1, 6, 6}, DamageCase{7, 7, 3, 3},
                                           DamageCase{8, 8, 4, 4}, DamageCase{9, 3, 9, 9}, DamageCase{10, 4, 10, 10},
                                           DamageCase{16, 13, 16, 16}, DamageCase{18, 15, 18, 18},
                                           DamageCase{21, 1, 1, 21}, DamageCase{29, 30, 30, 29},
                                           DamageCase{33, 33, 33, 33}));

TEST(BubbleCellFreezing, a_frozen_cell_keeps_the_kind_under_the_ice_and_a_blast_restores_it)
{
    engine::Director::getInstance();
    BubbleCell* cell = BubbleCell::create(3, true);
    // The ball goes in before the freeze, so the null check below shows that freezing took it out.
    cell->setBall(game::createBallByCode(2));
    cell->setKind(11);
    EXPECT_EQ(cell->getBallRaw(), nullptr) << "a frozen cell holds no ball";
    EXPECT_TRUE(cell->isClearGoalKind()) << "answers for the kind under the ice";
    // If the second freeze saved the current kind again, it would store 11 over 3, and the blast
    // below would bring back ice.
    cell->setKind(11);
    EXPECT_EQ(cell->getPreviousKind(), 3) << "freezing again keeps the saved kind";
    cell->onHitByExplosion();
    EXPECT_EQ(cell->getKind(), 3);
    BubbleCell* portal = BubbleCell::create(32, true);
    portal->setKind(1);
    EXPECT_EQ(portal->getKind(), 32) << "portals never change";
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::Director::destroyInstance();
}

// A level code and what the factory must make of it. Any text in the last field other than
// "ingredient" or "chest" means both of those checks expect false.
struct CodeCase {
    int code;
    int colour;
    int kind;
    const char* what;  // "plain", "ingredient", "chest"
};

class BallCodes : public ::testing::TestWithParam<CodeCase> {
protected:
    engine::Director* director = engine::Director::getInstance();
    ~BallCodes() override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::destroyInstance();
    }
};

TEST_P(BallCodes, the_factory_makes_the_class_colour_and_kind_of_a_code)
{
    const CodeCase& c = GetParam();
    BaseBall* ball = game::createBallByCode(c.code);
    // Stops the case here, since the checks below go through the pointer.
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getColour(), c.colour);
    EXPECT_EQ(ball->getSpecialKind(), c.kind);
    // Wrapped in std::string so that the text is compared; two bare char pointers would compare
    // addresses.
    EXPECT_EQ(ball->isIngredient(), std::string(c.what) == "ingredient");
    EXPECT_EQ(game::isChestBall(ball), std::string(c.what) == "chest");
}

// In the ranges for specials the last digit carries the colour, with 50 added for a second kind:
// 104 is colour 4 of kind 1, 152 colour 2 of kind 2. Code 107 shows where that stops: it stays a
// plain ball of colour 107. Codes 555 and 1555 both give colour 7 but differ in kind.
INSTANTIATE_TEST_SUITE_P(
    Codes, BallCodes,
    ::testing::Values(CodeCase{0, 0, 0, "plain"}, CodeCase{3, 3, 0, "plain"}, CodeCase{7, 7, 0, "plain"},
                      CodeCase{8, 8, 0, "ingredient"}, CodeCase{9, 9, 0, "ingredient"}, CodeCase{12, 12, 12, "plain"},
                      CodeCase{16, 0, 16, "plain"}, CodeCase{17, 0, 17, "chest"}, CodeCase{18, 0, 18, "plain"},
                      CodeCase{19, 0, 19, "plain"}, CodeCase{104, 4, 1, "plain"}, CodeCase{152, 2, 2, "plain"},
                      CodeCase{206, 6, 3, "plain"}, CodeCase{301, 1, 13, "plain"}, CodeCase{402, 2, 14, "plain"},
                      CodeCase{455, 5, 15, "plain"}, CodeCase{555, 7, 4, "plain"}, CodeCase{1003, 3, 9, "plain"},
                      CodeCase{1101, 1, 6, "plain"}, CodeCase{1156, 6, 7, "plain"}, CodeCase{1203, 3, 5, "plain"},
                      CodeCase{1555, 7, 8, "plain"}, CodeCase{107, 107, 0, "plain"}, CodeCase{-4, -4, 0, "plain"}));

TEST(BallCodes, an_unknown_code_makes_a_ball_that_no_line_or_rule_takes_as_a_colour)
{
    engine::Director::getInstance();
    BaseBall* ball = game::createBallByCode(77);
    EXPECT_FALSE(game::BallColour::isPlain(ball->getColour()));
    EXPECT_FALSE(ball->isActivatableSpecial());
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::Director::destroyInstance();
}

struct SwipeCase {
    float x, y;
    int column, row;
};

class SwipeDirections : public ::testing::TestWithParam<SwipeCase> {};

// The ball covers 0 to 66 on both axes. A y above 66 gives row -1, because y grows upwards while
// rows are numbered downwards.
TEST_P(SwipeDirections, a_point_beyond_the_ball_selects_its_neighbour)
{
    const SwipeCase& c = GetParam();
    EXPECT_EQ(BaseBall::swipeDirection(engine::Vec2(c.x, c.y), 66, 66), game::BubblePosition(c.column, c.row));
}

// Seen from the middle (33, 33), the point (80, 120) is 47 across and 87 up, so the vertical step
// wins; (120, -10) is 87 across and 43 down, so the horizontal one does.
INSTANTIATE_TEST_SUITE_P(Points, SwipeDirections,
                         ::testing::Values(SwipeCase{66.5f, 30, 1, 0}, SwipeCase{-1, 30, -1, 0},
                                           SwipeCase{30, 67, 0, -1}, SwipeCase{30, -1, 0, 1},
                                           SwipeCase{-33, 99, -1, 0},  // |dx| == |dy|: horizontal
                                           SwipeCase{80, 120, 0, -1}, SwipeCase{120, -10, 1, 0},
                                           SwipeCase{140, 30, 0, 0}));  // two cells away: none

}  // namespace
