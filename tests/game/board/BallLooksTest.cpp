// What a ball shows: its value labels, the tap wobble, and the effects of its clearing (burst,
// beams, shock ring, streak) drawn from the built resource set.

#include "LooksTestSupport.h"

#include "board/AnimationEvent.h"
#include "pieces/BallFactory.h"
#include "shell/MotionStreakEffect.h"

#include "2d/MotionStreak.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "event/Touch.h"
#include "text/Label.h"

#include <cmath>

namespace {
namespace ball_looks_test {

using lookstest::LooksTest;

// Rows come first in crysMap, so crysMap[r][c] is the ball at (c, r). A move exists, for example:
// swapping (0, 1) with (1, 1) makes column 0 read 1, 1, 1.
lookstest::LevelSetup plainBoard()
{
    lookstest::LevelSetup setup;
    setup.tileMap = lookstest::Rows(4, std::vector<int>(4, 1));
    // No line, one move (so the board is not remixed): the tests act on balls directly.
    setup.crysMap = {{1, 2, 3, 4}, {2, 1, 4, 3}, {1, 2, 3, 4}, {3, 4, 1, 2}};
    setup.colours = 4;
    return setup;
}

/// Removes the ball at (column, row) as a destroy event of the queue would.
void destroyBallAt(game::BaseBall* ball, game::BaseBall* source = nullptr)
{
    // Bypasses the queue: the ball acts on the event during this call. The reference from make()
    // stays here and is released after destroy(), so a ball that still needs the event later has
    // to hold it itself.
    game::AnimationEvent* event =
        game::AnimationEvent::make(game::AnimationEvent::kDestroy, ball->getColumn(), ball->getRow());
    // With a source set, the removal is shown as a streak from the source's cell to this ball.
    // Without one the ball clears where it stands.
    if (source != nullptr) event->setSourceBall(source);
    ball->destroy(event);
    event->release();
}

// The cases act on one ball in sequence, so every case also tests the change from the one before:
// timer 0 must take away the label of timer 3, and a bonus of -5 the "+5". Reordering them changes
// what is tested.
TEST_F(LooksTest, value_labels_show_the_stored_values_and_go_with_them)
{
    start(plainBoard());
    game::BaseBall* ball = field()->getBallAt(1, 1);
    struct Case {
        const char* what;
        std::function<void(game::BaseBall*)> act;
        const char* text;  // nullptr: no label
        engine::Vec2 anchor, position;
        engine::Color3B colour;
    };
    const Case cases[] = {
        {"bomb timer 3", [](game::BaseBall* b) { b->setBombTimer(3); }, "3", {0.5f, 0.5f}, {24.5f, 17.5f},
         engine::Color3B(0xFF, 0x44, 0x00)},
        {"bomb timer 0", [](game::BaseBall* b) { b->setBombTimer(0); }, nullptr, {}, {}, {}},
        {"bonus time 5", [](game::BaseBall* b) { b->setBonusTime(5); }, "+5", {1, 0}, {66, 0}, engine::Color3B::WHITE},
        {"bonus time -5", [](game::BaseBall* b) { b->setBonusTime(-5); }, nullptr, {}, {}, {}},
        {"question ball", [](game::BaseBall* b) { b->setSpecialKind(14, false); }, "?", {1, 0}, {64, -2},
         engine::Color3B::WHITE},
        {"minus ball", [](game::BaseBall* b) { b->setSpecialKind(15, false); }, "-", {1, 0}, {64, -2},
         engine::Color3B::WHITE},
        {"plain again", [](game::BaseBall* b) { b->setSpecialKind(0, false); }, nullptr, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(ball);
        // Fetched again for each case, since a label goes away with its value and a pointer from
        // an earlier case may be stale.
        engine::Label* label = ball->getLabel();
        // Cases without a text expect no label at all, not an empty one. Their anchor, position
        // and colour are fillers and are skipped with the rest.
        if (c.text == nullptr) {
            EXPECT_EQ(label, nullptr);
            continue;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getAnchorPoint(), c.anchor);
        EXPECT_EQ(label->getPosition(), c.position);
        EXPECT_EQ(label->getColor(), c.colour);
        // There is one node between label and ball: the label's parent is the holder, and the
        // holder's parent is the ball.
        EXPECT_EQ(label->getParent()->getParent(), ball) << "labels stand in the ball's label holder";
        EXPECT_EQ(label->getParent()->getLocalZOrder(), 1);
        // Drawn glowing, with a shadow, in the ball's 66-point box.
        EXPECT_EQ(label->getLabelEffectType(), engine::LabelEffect::GLOW);
        EXPECT_TRUE(label->getTTFConfig().distanceFieldEnabled);
        EXPECT_TRUE(label->isShadowEnabled());
        EXPECT_EQ(label->getDimensions(), engine::Size(66, 66));
        // The anchor tells the two layouts apart. The bomb timer is centred in its box, while the
        // bonus and the "?" and "-" marks sit at the bottom right.
        const bool centred = c.anchor == engine::Vec2(0.5f, 0.5f);
        EXPECT_EQ(label->getHorizontalAlignment(), centred ? engine::TextHAlignment::CENTER : engine::TextHAlignment::RIGHT);
        EXPECT_EQ(label->getVerticalAlignment(), centred ? engine::TextVAlignment::CENTER : engine::TextVAlignment::BOTTOM);
    }
}

TEST_F(LooksTest, a_tap_that_stays_on_the_ball_wobbles_its_picture_once)
{
    start(plainBoard());
    game::BaseBall* ball = field()->getBallAt(2, 2);
    game::BallImage* image = ball->getImage();
    ASSERT_NE(image, nullptr);
    engine::Touch touch;
    // (33, 33) is the centre of the ball's 66-point box, turned into world coordinates.
    const engine::Vec2 centre = ball->convertToWorldSpace(engine::Vec2(33, 33));
    // Touch points count y from the top of the view and world points from the bottom, so y has to
    // be flipped before it goes into the touch.
    touch.setTouchInfo(0, centre.x, static_cast<float>(kViewSize) - centre.y);
    // The ball must claim the touch first; the wobble starts when that touch ends on the same
    // ball.
    ASSERT_TRUE(ball->onTouchBegan(&touch, nullptr));
    ball->onTouchEnded(&touch, nullptr);
    EXPECT_TRUE(ball->isJellyRunning());
    run(0.2);
    // 0.2 s in, the picture is close to its largest size. The tolerance allows for the frame not
    // falling exactly on the peak.
    EXPECT_NEAR(image->getScale(), 1.1f, 0.02f);
    ball->doClickJellyEffect();  // a second tap during the wobble does nothing
    run(0.5);
    EXPECT_FALSE(ball->isJellyRunning());
    // The picture must return to exactly its normal size, or repeated taps would slowly change it.
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
}

TEST_F(LooksTest, a_ball_that_has_left_its_cell_lets_the_touches_through_to_the_board)
{
    lookstest::LevelSetup setup = plainBoard();
    setup.type = "collect";
    setup.extra = R"(,"collectionModeCrystalsColor":"1","collectionModeCrystalsTotal":"3")";
    start(setup);
    // The cell is emptied before the ingredient (code 8) is placed, as a cell holds one ball.
    field()->getCell(2, 2)->removeBall();
    field()->placeBall(game::createBallByCode(8), 2, 2);
    struct Case {
        const char* what;
        int column, row;
        const char* leaving;  // the event that sends it off; nullptr: it stays
        // Has to fall inside a narrow window: late enough that the cell is free, early enough that
        // the ball is still in the scene. A goal ball frees its cell at 0.6 s and has left by 1.4
        // s, so 0.7 s fits.
        double seconds;       // until its cell is freed
    };
    const Case cases[] = {
        {"a ball at rest", 1, 0, nullptr, 0},
        {"a goal ball on its flight", 0, 0, "", 0.7},
        {"an ingredient on its flight", 2, 2, "falldown", 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::BaseBall* ball = field()->getBallAt(c.column, c.row);
        ASSERT_NE(ball, nullptr);
        ball->retain();
        if (c.leaving != nullptr) {
            game::AnimationEvent* event = game::AnimationEvent::make(game::AnimationEvent::kDestroy, c.column, c.row);
            event->name = c.leaving;
            ball->destroy(event);
            event->release();
            run(c.seconds);
            // These two assertions confirm that the ball really is in the window between cell and
            // exit. If the flight times change, the test stops here instead of passing for the
            // wrong reason.
            ASSERT_NE(field()->getCell(c.column, c.row)->getBallRaw(), ball);
            ASSERT_NE(ball->getParent(), nullptr) << "still on its way over the board";
        }
        engine::Touch touch;
        const engine::Vec2 centre = ball->convertToWorldSpace(engine::Vec2(33, 33));
        touch.setTouchInfo(0, centre.x, static_cast<float>(kViewSize) - centre.y);
        // A ball on its way off would swallow the touch meant for the ball under it.
        EXPECT_EQ(ball->onTouchBegan(&touch, nullptr), c.leaving == nullptr);
        ball->release();
    }
}

TEST_F(LooksTest, a_cleared_ball_plays_the_effect_of_its_kind_where_the_ball_stands)
{
    struct Case {
        const char* what;
        int kind;
        const char* animation;  // nullptr: the plain burst
        engine::Vec2 position;
        float rotation;
        // Read in two ways: for the "FXbombH" beam it is the drawn length in points, for the other
        // animations the scale of the effect node.
        float scale;
    };
    // Ball (1, 1) of a full 4 x 4 board: its centre is (99, 165); a beam across an open line
    // covers the whole line, 264 points centred on the board (132).
    const Case cases[] = {
        {"plain ball", 0, nullptr, {}, 0, 0},
        {"horizontal line", 1, "FXbombH", {132, 165}, 0, 264},
        {"vertical line", 2, "FXbombH", {99, 132}, 90, 264},
        {"bomb", 3, "FXbombCircle", {99, 165}, 0, 0.68f},
        {"colour cube", 4, "FXcubeBall", {99, 165}, 0, 1},
    };
    start(plainBoard());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::BaseBall* ball = field()->getBallAt(1, 1);
        ASSERT_NE(ball, nullptr);
        // The special kind is set directly on the plain ball at (1, 1), so the same cell serves
        // all cases.
        if (c.kind != 0) ball->setSpecialKind(c.kind, false);
        run(0.05);
        // Both line cases use "FXbombH", so an effect from an earlier case may still be counted.
        // Comparing with the number before the removal finds the new one either way.
        const std::size_t before = c.animation ? effectsNamed(c.animation).size() : 0;
        destroyBallAt(ball);
        if (c.animation == nullptr) {
            EXPECT_EQ(game::Particle::activeCount(2), 1u) << "one LocalExplosion ring";
            ASSERT_NE(ball->getWhiteParticles(), nullptr);
            EXPECT_EQ(ball->getWhiteParticles()->getPosition(), engine::Vec2(99, 165));
            EXPECT_TRUE(ball->getWhiteParticles()->isActive());
        } else {
            const auto effects = effectsNamed(c.animation);
            ASSERT_EQ(effects.size(), before + 1);
            // New effects are expected at the end of the list, so the last entry is the one this
            // removal made.
            game::StarFallEffect* effect = effects.back();
            EXPECT_EQ(effect->getPosition(), c.position);
            EXPECT_FLOAT_EQ(effect->getRotation(), c.rotation);
            if (std::string(c.animation) == "FXbombH") {
                // Multiplying the scale by the picture's own width gives the length as drawn: 264
                // points for four cells of 66. The check holds whatever the width of the picture.
                // The vertical beam is the same picture turned by 90 degrees.
                EXPECT_FLOAT_EQ(effect->getSprite()->getScaleX() * effect->getSprite()->getContentSize().width, c.scale);
            } else {
                EXPECT_FLOAT_EQ(effect->getScale(), c.scale);
            }
        }
        // The board refills the cell before the next case.
        settle();
        // The removal was made outside the queue, so the test asks for the refill itself. Without
        // it (1, 1) would be empty and the next case would have no ball.
        game::FieldMechanics::fallAndRefill();
        settle();
    }
}

TEST_F(LooksTest, a_chest_shows_its_stage_by_the_hits_it_has_left)
{
    lookstest::LevelSetup setup = plainBoard();
    // Row 3, column 0, which getBallAt() below takes as column 0, row 3.
    setup.crysMap[3][0] = 17;
    start(setup);
    auto* chest = dynamic_cast<game::ChestBall*>(field()->getBallAt(0, 3));
    ASSERT_NE(chest, nullptr);
    struct Stage {
        int hitPoints;
        const char* frame;
        int opacity;
    };
    // A picture lasts for two hits. The first of them shows it at full opacity, the second at 204,
    // which is 80 % of 255; the last hit has a picture of its own.
    const Stage stages[] = {{5, "CryTrunk.png", 255}, {4, "CryTrunk.png", 204}, {3, "CryTrunk2.png", 255},
                            {2, "CryTrunk2.png", 204}, {1, "CryTrunk3.png", 255}};
    for (const Stage& stage : stages) {
        SCOPED_TRACE(testing::Message() << stage.hitPoints << " hit points");
        ASSERT_EQ(chest->getHitPoints(), stage.hitPoints);
        ASSERT_NE(chest->getImage(), nullptr);
        engine::Sprite* picture = chest->getImage()->getSprite();
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isFrameDisplayed(frameNamed(stage.frame)));
        EXPECT_EQ(picture->getOpacity(), stage.opacity);
        // One destroy takes one hit point and leads to the next stage. The last stage is not hit,
        // because that would remove the chest.
        if (stage.hitPoints > 1) destroyBallAt(chest);
        run(0.1);
    }
}

TEST_F(LooksTest, a_ball_zapped_from_a_source_draws_a_streak_between_the_two_cells)
{
    start(plainBoard());
    game::BaseBall* source = field()->getBallAt(0, 0);
    game::BaseBall* target = field()->getBallAt(3, 2);
    destroyBallAt(target, source);
    run(0.05);
    game::MotionStreakEffect* streak = nullptr;
    for (engine::Node* child : field()->getEffectNode()->getChildren()) {
        // The effect layer may hold other effects of the same removal, so the streak is found by
        // its type.
        if (auto* found = dynamic_cast<game::MotionStreakEffect*>(child)) streak = found;
    }
    ASSERT_NE(streak, nullptr);
    // Ball positions are corners, so 33 is added on both axes to reach the centres. The streak
    // runs from the source to the removed ball, not the other way.
    EXPECT_EQ(streak->getStart(), source->getPosition() + engine::Vec2(33, 33));
    EXPECT_EQ(streak->getEnd(), target->getPosition() + engine::Vec2(33, 33));
    EXPECT_NE(streak->getHeadSprite(), nullptr);
    EXPECT_NE(streak->getStreak(), nullptr);
    // The streak removes itself when it arrives, so the test holds it in order to read its parent
    // afterwards.
    streak->retain();
    run(0.25);
    EXPECT_EQ(streak->getParent(), nullptr) << "the streak goes when its head arrives";
    streak->release();
    settle();
}

TEST_F(LooksTest, a_goal_ball_of_a_collect_level_flies_to_its_goal_icon_and_others_burst_in_place)
{
    lookstest::LevelSetup setup = plainBoard();
    setup.type = "collect";
    setup.extra = R"(,"collectionModeCrystalsColor":"1","collectionModeCrystalsTotal":"3")";
    start(setup);
    struct Case {
        int column, row;
        bool flies;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, false}};  // colours 1 (the goal's) and 2
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball " << c.column << "," << c.row);
        game::BaseBall* ball = field()->getBallAt(c.column, c.row);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->isGoalBall(), c.flies);
        ball->retain();
        destroyBallAt(ball);
        run(0.5);
        // Compares two truths: at 0.5 s the cell must still hold the goal ball and must already
        // have lost the ball that bursts.
        EXPECT_EQ(field()->getCell(c.column, c.row)->getBallRaw() == ball, c.flies) << "a flying ball frees its cell at 0.6 s";
        run(0.2);
        // By 0.7 s both kinds have freed their cell, and it stays empty because nothing here asks
        // for a refill.
        EXPECT_EQ(field()->getCell(c.column, c.row)->getBallRaw(), nullptr);
        run(0.7);
        EXPECT_EQ(ball->getParent(), nullptr) << "the ball has left the board";
        if (c.flies) {
            // The icon's place is known in world coordinates and the ball moves in those of the
            // field, so the point is converted first. Taking off 33 on both axes turns the icon's
            // centre into the corner position a ball uses.
            const engine::Vec2 icon = field()->convertToNodeSpace(screens.goalIconWorldPosition(1));
            EXPECT_EQ(ball->getFlightTarget(), icon - engine::Vec2(33, 33));
            // The position can still be read after the ball has left the scene, as the retained
            // node keeps the last value of its flight.
            EXPECT_NEAR(ball->getPosition().x, ball->getFlightTarget().x, 0.5f);
            EXPECT_NEAR(ball->getPosition().y, ball->getFlightTarget().y, 0.5f);
        }
        ball->release();
    }
}

// Particles are counted by type, with "LocalFragments" under type 1 and three particles for one
// spawn. The test follows the same three nodes from the layer into the pool and back.
TEST_F(LooksTest, game_particles_retire_into_their_pool_and_are_reused)
{
    start(plainBoard());
    engine::Node* layer = field()->getEffectNode();
    game::Particle::spawn(layer, "LocalFragments", 100, 100, true, 0);
    EXPECT_EQ(game::Particle::activeCount(1), 3u);
    std::vector<engine::Node*> first;
    for (engine::Node* child : layer->getChildren()) {
        if (dynamic_cast<game::Particle*>(child) != nullptr) first.push_back(child);
    }
    ASSERT_EQ(first.size(), 3u);
    run(1.2);  // every life is at most one second
    EXPECT_EQ(game::Particle::activeCount(1), 0u);
    // Exactly three holds only if no more than three particles of this type were pooled before the
    // test began.
    EXPECT_EQ(game::Particle::pooledCount(1), 3u);
    // A name that differs only in case is as unknown as a made-up one: nothing is spawned, and the
    // pooled particles stay where they are.
    for (const char* unknown : {"localfragments", "NoSuchPreset"}) game::Particle::spawn(layer, unknown, 0, 0, true, 0);
    EXPECT_EQ(game::Particle::activeCount(1), 0u) << "names are exact";
    game::Particle::spawn(layer, "LocalFragments", 100, 100, true, 0);
    EXPECT_EQ(game::Particle::pooledCount(1), 0u);
    // Comparing the original pointers proves reuse, which the counts alone would not. The pointers
    // stay valid without a retain because the pool keeps its particles alive.
    for (engine::Node* particle : first) EXPECT_EQ(particle->getParent(), layer) << "pooled particles come back";
}

}  // namespace ball_looks_test
}  // namespace
