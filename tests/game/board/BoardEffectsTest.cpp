// The board's own effects: lightning beams between cells, the stars and fish of the volleys,
// and the meeting of two colour cubes before the board is cleared.

#include "LooksTestSupport.h"

#include "board/BoardEffects.h"
#include "board/FloatingWordsLayer.h"
#include "board/LightingEffect.h"
#include "pieces/BallFactory.h"
#include "pieces/ShootingFish.h"
#include "pieces/ShootingStar.h"

#include "2d/Sprite.h"

#include <cmath>

namespace {
namespace board_effects_test {

using lookstest::LooksTest;

// Each row is the one above shifted by one, so no two neighbours share a colour and the board
// starts without a match to clear.
lookstest::LevelSetup puzzleBoard()
{
    lookstest::LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = lookstest::Rows(4, std::vector<int>(4, 1));
    setup.crysMap = {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 4, 1, 2}, {4, 1, 2, 3}};
    return setup;
}

TEST_F(LooksTest, a_lightning_beam_spans_the_two_cell_centres_plays_once_and_goes)
{
    start(puzzleBoard());
    struct Case {
        float x2, y2;
        float length, rotation;
    };
    // Rotation is clockwise, so a beam pointing straight up is at -90. The diagonal is 132 *
    // sqrt(2) = 186.676 long. The third case joins a cell to itself and must give length 0 and
    // angle 0.
    for (const Case& c : {Case{66, 0, 66, 0}, Case{0, 66, 66, -90}, Case{0, 0, 0, 0}, Case{132, 132, 186.676f, -45}}) {
        game::LightingEffect* effect = game::LightingEffect::create(1, 0, 0, c.x2, c.y2);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getParent(), field()->getOverlayNode());
        // The arguments are the cell's lower-left corner; adding 33 moves the beam to its centre.
        EXPECT_EQ(effect->getPosition(), engine::Vec2(33, 33));
        engine::Sprite* beam = effect->getBeam();
        EXPECT_EQ(beam->getSpriteFrame(), frameNamed("laserLoop0001.png"));
        EXPECT_NEAR(beam->getContentSize().width * beam->getScaleX(), c.length, 0.01f) << c.x2 << "," << c.y2;
        EXPECT_NEAR(beam->getRotation(), c.rotation, 0.01f) << c.x2 << "," << c.y2;
    }
    EXPECT_EQ(field()->getOverlayNode()->getChildrenCount(), 4u);
    // Seven frames take about 0.29 s, so 0.4 s is enough for the four beams to remove themselves.
    run(0.4);  // seven frames at 24 a second
    EXPECT_EQ(field()->getOverlayNode()->getChildrenCount(), 0u);

    game::BoardEffects::get().lightning(1, 0, 0, 66, 0);
    EXPECT_EQ(field()->getOverlayNode()->getChildrenCount(), 1u) << "the board draws its beams itself";
}

TEST_F(LooksTest, a_star_comes_down_over_its_cell_and_lands_when_its_hops_end)
{
    start(puzzleBoard());
    game::FloatingWordsLayer* layer = game::FloatingWordsLayer::getInstance();
    const std::size_t before = layer->getChildrenCount();
    game::ShootingStar* star = game::ShootingStar::create();
    // The layer lets go of the star when it lands, and the test still asks it whether it is done.
    star->retain();
    int arrivals = 0;
    star->setOnArrived([&arrivals] { ++arrivals; });
    star->launchAt(field()->getCell(2, 0));
    // A second launch during a flight is ignored: the target, the number of sprites and the single
    // arrival below all stay those of the first.
    star->launchAt(field()->getCell(1, 1));
    EXPECT_EQ(layer->getChildrenCount(), before + 1) << "one flight only";
    EXPECT_EQ(star->getTargetCell(), field()->getCell(2, 0));
    engine::Sprite* sprite = star->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFrame(), frameNamed("candboom.png"));
    // The centre of column 2 is 2 * 66 + 33 = 165. The star starts straight above its cell and
    // higher than the visible area.
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 165.0f);
    EXPECT_GT(sprite->getPosition().y, director->getVisibleSize().height);
    // The two runs bracket the landing between 1.15 s and 1.25 s, so a change in the length of the
    // hops shows here.
    run(1.15);
    EXPECT_FALSE(star->isDone());
    run(0.1);
    EXPECT_TRUE(star->isDone());
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(layer->getChildrenCount(), before);
    star->release();
}

TEST_F(LooksTest, a_projectile_still_in_flight_is_let_go_with_its_cell_when_the_player_leaves_the_level)
{
    struct Case {
        const char* what;
        bool star;
        int column, row;
    };
    // A fish drawn after the ball of an empty cell has no picture: it lands by a timer of the layer.
    const Case cases[] = {{"a star", true, 2, 0}, {"a fish without a picture", false, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::BubbleMain* main = start(puzzleBoard());
        game::BubbleCell* cell = field()->getCell(c.column, c.row);
        if (!c.star) cell->removeBall();
        // Both the cell and the projectile are held by the test, so that their reference counts
        // can still be read once the board has gone.
        cell->retain();
        game::ShootingProjectile* shot = c.star ? static_cast<game::ShootingProjectile*>(game::ShootingStar::create())
                                                : game::ShootingFish::create();
        shot->retain();
        shot->launchAt(cell);
        EXPECT_EQ(shot->getSprite() != nullptr, c.star);
        run(0.5);
        main->removeFromParent();
        // With the half second before, this passes the usual landing time. A timer or action that
        // outlived the board would have fired by now.
        run(1.0);
        EXPECT_FALSE(shot->isDone()) << "its board went before it landed";
        EXPECT_EQ(shot->getReferenceCount(), 1u) << "only the test holds the projectile";
        // The projectile goes first because it may hold its target; only then does the cell's
        // count show whether anything else kept it.
        shot->release();
        EXPECT_EQ(cell->getReferenceCount(), 1u) << "only the test holds the cell";
        cell->release();
    }
}

TEST_F(LooksTest, a_fish_school_enters_as_one_formation_in_its_targets_colours)
{
    start(puzzleBoard());
    field()->getCell(3, 1)->removeBall();
    field()->placeBall(game::createBallByCode(9), 3, 1);  // colour 9: drawn as colour 6
    std::vector<game::ShootingFish*> school;
    for (int column : {1, 3}) {
        game::ShootingFish* fish = game::ShootingFish::create();
        fish->retain();
        fish->launchAt(field()->getCell(column, 1));
        ASSERT_NE(fish->getSprite(), nullptr);
        school.push_back(fish);
    }
    EXPECT_EQ(school[1]->getSprite()->getSpriteFrame(), frameNamed("fish_6.png"));
    EXPECT_EQ(school[0]->getSprite()->getSpriteFrame(), frameNamed("fish_2.png"));
    const engine::Vec2 a = school[0]->getSprite()->getPosition();
    const engine::Vec2 b = school[1]->getSprite()->getPosition();
    // The targets are two columns apart, 2 * 66 = 132, and the fish start with the same gap. The
    // height is the centre line of row 1: (3 - 1) * 66 + 33 = 165.
    EXPECT_FLOAT_EQ(b.x - a.x, 132.0f);
    EXPECT_FLOAT_EQ(a.y, 165.0f);
    // Both fish are checked after the same time, as they swim at one pace and arrive together.
    run(1.25);
    for (game::ShootingFish* fish : school) {
        EXPECT_TRUE(fish->isDone());
        fish->release();
    }
}

TEST_F(LooksTest, every_ball_a_fish_may_target_gives_it_a_picture_of_the_set)
{
    struct Case {
        const char* what;
        int code;
        const char* frame;
    };
    // A ball of no playable colour (a death crystal, colour pot or coloured crystal has colour 0)
    // is sent the fish of colour 6, as the other special balls are.
    const Case cases[] = {{"plain", 5, "fish_5.png"},          {"reflector", 12, "fish_6.png"},
                          {"death crystal", 16, "fish_6.png"}, {"colour pot", 18, "fish_6.png"},
                          {"coloured crystal", 19, "fish_6.png"}, {"colour cube", 555, "fish_6.png"}};
    start(puzzleBoard());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one cell, so the ball of the case before has to leave first.
        field()->getCell(2, 2)->removeBall();
        field()->placeBall(game::createBallByCode(c.code), 2, 2);
        game::ShootingFish* fish = game::ShootingFish::create();
        fish->retain();
        fish->launchAt(field()->getCell(2, 2));
        const engine::Sprite* sprite = fish->getSprite();
        EXPECT_NE(sprite, nullptr) << "the fish swims unseen";
        // The check above does not end the test, so the sprite is tested again here; a missing
        // picture then fails its own case while the later ones still run.
        if (sprite != nullptr) EXPECT_EQ(sprite->getSpriteFrame(), frameNamed(c.frame));
        fish->release();
    }
}

TEST_F(LooksTest, two_swapped_cubes_play_their_effect_before_the_board_is_cleared)
{
    lookstest::LevelSetup setup = puzzleBoard();
    // The two cubes lie side by side in the bottom row, where a swap can join them.
    setup.crysMap[3][1] = 555;
    setup.crysMap[3][2] = 555;
    start(setup);
    game::BaseBall* cubes[] = {field()->getBallAt(1, 3), field()->getBallAt(2, 3)};
    // Forgets what was played while the level started, so the counts below concern the swap alone.
    screens.sounds.clear();
    game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
    swapper->onBallTouch(cubes[0]);
    swapper->onBallClick(cubes[1]);
    // One cube flies to the centre of the board once the two have met.
    auto flying = [&cubes] {
        return cubes[0]->getLocalZOrder() == 10000 || cubes[1]->getLocalZOrder() == 10000;
    };
    double waited = 0;
    // The swap is stepped frame by frame until the flight starts, so the times below count from
    // that moment. The limit of one second turns a flight that never starts into a failure instead
    // of an endless loop.
    for (; !flying() && waited < 1.0; waited += 1.0 / 60.0) frame();
    ASSERT_TRUE(flying());
    // Flight and flash last 1.2 s together. At 1.1 s the burst is still to come, and the 0.15 s
    // added below carries the clock past it to 1.25 s.
    run(1.1);  // the 0.2 s flight and the 1 s flash
    EXPECT_EQ(std::count(screens.sounds.begin(), screens.sounds.end(), "super55"), 0);
    EXPECT_NE(field()->getBallAt(0, 0), nullptr) << "nothing cleared before the burst";
    run(0.15);
    EXPECT_EQ(std::count(screens.sounds.begin(), screens.sounds.end(), "super55"), 1);
    settle();
    EXPECT_EQ(field()->countLivingBalls(), 0) << "the whole board is cleared";
}

}  // namespace board_effects_test
}  // namespace
