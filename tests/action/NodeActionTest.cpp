/*
 * Checks how interval actions change a node's rotation, position, scale, opacity and colour. Most
 * tests start an action on the fixture's node and feed it progress values by hand, so each
 * expected number follows from the start value, the target and the fraction. A few run actions on
 * the node and advance them with frames(), where durations and frame lengths matter. Actions take
 * their start from the node as they are started, so a test puts the node in place first.
 */
#include "action/ActionEase.h"
#include "action/BezierBy.h"
#include "action/FadeTo.h"
#include "action/JumpBy.h"
#include "action/MoveBy.h"
#include "action/Repeat.h"
#include "action/RotateTo.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/TintTo.h"
#include "action/ActionTestSupport.h"

#include <functional>

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so no node state carries over between tests.
// Within one test the node is shared: a later step begins where the earlier one left it unless the
// test resets it.
class NodeActionTest : public test::ActionFrameFixture {
protected:
    void SetUp() override
    {
        ActionFrameFixture::SetUp();
        node = Node::create();
    }

    /// Starts `action` on the node and updates it with `t`.
    void startAndUpdate(ActionInterval* action, float t)
    {
        // Starting comes first because the action measures from the node's state at that moment.
        // `t` is a fraction of the whole duration, not seconds.
        action->startWithTarget(node);
        action->update(t);
    }

    Node* node = nullptr;
};

// ---- rotation -------------------------------------------------------------------------------------

TEST_F(NodeActionTest, rotate_to_turns_the_shorter_way_from_its_wrapped_start)
{
    // `halfway` and `end` are the angles at progress 0.5 and 1. The end may differ from `to` by a
    // full turn, because the node's angle is not wrapped afterwards.
    struct Case {
        float from;
        float to;
        float halfway;
        float end;
    };
    // A difference beyond 180 is changed by one full turn, once. From -30 to 200 it is 230, which
    // becomes -130 and ends at -160; from 10 to 600 it is 590, which becomes 230 and ends at 240.
    const Case cases[] = {
        {350, 10, 360, 370},    // +20
        {-30, 200, -95, -160},  // -130
        {720, 90, 45, 90},      // start wraps to 0, +90
        {10, 600, 125, 240},    // +230
        {0, 180, 90, 180},      // exactly 180 stays +180
        {0, -180, -90, -180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        node->setRotation(c.from);
        auto* rotate = RotateTo::create(1, c.to);
        startAndUpdate(rotate, 0.5f);
        EXPECT_FLOAT_EQ(node->getRotation(), c.halfway);
        // The same action goes on without a new start; starting it again would measure from the
        // halfway angle.
        rotate->update(1);
        EXPECT_FLOAT_EQ(node->getRotation(), c.end);
    }
}

TEST_F(NodeActionTest, a_two_dimensional_turn_sets_each_skew_only_when_they_differ)
{
    node->setRotationSkewX(10);
    node->setRotationSkewY(30);
    // Skews of 10 and 30 have no single angle in common, so each must gain the 20 and keep the gap
    // between them.
    startAndUpdate(RotateBy::create(1, 20), 1);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 50);

    node->setRotation(10);
    startAndUpdate(RotateBy::create(1, 20, 40), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 20);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 30);

    // The turn before left the skews at 20 and 30; they are made equal again so that one angle
    // describes the node.
    node->setRotation(10);
    startAndUpdate(RotateTo::create(1, 50), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 30);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 30);
}

TEST_F(NodeActionTest, rotate_by_reverses_its_angles_and_turns_in_three_dimensions)
{
    auto* turn = RotateBy::create(1, Vec3(10, 20, 30));
    startAndUpdate(turn, 1);
    EXPECT_EQ(node->getRotation3D(), Vec3(10, 20, 30));
    // This starts from (10, 20, 30), so only a turn with all three angles negated gets back to
    // zero.
    startAndUpdate(turn->reverse(), 1);
    EXPECT_TRUE(node->getRotation3D().isZero());
    EXPECT_EQ(RotateTo::create(1, 90)->reverse(), nullptr);
}

// ---- movement -------------------------------------------------------------------------------------

TEST_F(NodeActionTest, two_moves_over_the_same_second_add_their_displacements)
{
    node->setPosition(Vec2(5, 5));
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 50)));
    node->onEnter();
    // The last two frames alone fill the one-second duration, so both moves finish whether or not
    // the first 0.1 counts. Each must add its own share: if either wrote an absolute position, the
    // other's displacement would be lost.
    frames({0.1f, 0.5f, 0.5f});
    EXPECT_EQ(node->getPosition(), Vec2(105, 55));
}

TEST_F(NodeActionTest, a_move_to_keeps_what_the_game_moved_the_node_by_meanwhile)
{
    auto* move = MoveTo::create(1, Vec2(100, 0));
    startAndUpdate(move, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    // The push takes the node from 50 to 60. The action has to notice that the node is not where
    // it last put it and shift its path by 10, which moves the end from 100 to 110.
    node->setPosition(node->getPosition() + Vec2(10, 0));
    move->update(1);
    EXPECT_EQ(node->getPosition(), Vec2(110, 0));
    EXPECT_EQ(move->reverse(), nullptr);
}

TEST_F(NodeActionTest, moves_to_a_place_land_exactly_on_it_from_any_start)
{
    // From here start + (end - start) misses the end by a rounding on both axes.
    const Vec2 start(250.25f, -123.4f);
    const Vec2 end(-0.1f, 456.7f);
    // Factories rather than ready actions, so that each case is created inside the loop and all
    // three share the same steps.
    const struct {
        const char* name;
        std::function<ActionInterval*()> create;
    } cases[] = {
        {"MoveTo", [&] { return MoveTo::create(1, end); }},
        {"JumpTo", [&] { return JumpTo::create(1, end, 30, 3); }},
        {"BezierTo", [&] { return BezierTo::create(1, BezierConfig{end, Vec2(7, 300), Vec2(-90, 5)}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(start);
        ActionInterval* move = c.create();
        startAndUpdate(move, 0.5f);
        move->update(1);
        // Compared exactly on purpose: a tolerance would hide the rounding this start and end were
        // picked to provoke.
        EXPECT_EQ(node->getPosition(), end);
        // What the game moved the node by meanwhile still carries the end along.
        node->setPosition(start);
        startAndUpdate(move, 0.5f);
        node->setPosition(node->getPosition() + Vec2(10, 0));
        move->update(1);
        EXPECT_TRUE(node->getPosition().fuzzyEquals(end + Vec2(10, 0), 1e-3f));
    }
}

TEST_F(NodeActionTest, a_repeated_move_by_moves_each_time_and_a_repeated_move_to_returns)
{
    node->onEnter();
    node->runAction(Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3));
    // Three repeats need 1.5 seconds and the frames give 2, so the spare half second shows that no
    // fourth step of 10 is added.
    frames({0, 0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    node->runAction(Repeat::create(MoveTo::create(0.5f, Vec2(0, 40)), 2));
    frames({0, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(node->getPosition(), Vec2(0, 40));
    EXPECT_EQ(MoveBy::create(1, Vec3(1, 2, 3))->reverse()->clone()->getDuration(), 1.0f);
}

TEST_F(NodeActionTest, jump_to_hops_to_its_height_between_landings)
{
    node->setPosition(Vec2(0, 0));
    auto* jump = JumpTo::create(1, Vec2(100, 0), 50, 2);
    jump->startWithTarget(node);
    // Two jumps split the duration into halves, so the peaks of 50 fall at 0.25 and 0.75 with a
    // landing at 0.5, while x advances evenly.
    const struct {
        float t;
        Vec2 position;
    } points[] = {{0, {0, 0}}, {0.25f, {25, 50}}, {0.5f, {50, 0}}, {0.75f, {75, 50}}, {1, {100, 0}}};
    for (const auto& p : points) {
        jump->update(p.t);
        EXPECT_TRUE(node->getPosition().fuzzyEquals(p.position, 1e-4f)) << p.t;
    }
    // A negative jump count leaves end, height and jumps at 0.
    node->setPosition(Vec2(30, 30));
    // Starting from (30, 30) tells an end of 0 apart from a node that never moved, and the clone
    // shows that a copy keeps the zeros.
    startAndUpdate(JumpTo::create(1, Vec2(100, 100), 50, -1)->clone(), 1);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(NodeActionTest, bezier_to_follows_the_curve_from_where_the_node_starts)
{
    node->setPosition(Vec2(10, 10));
    BezierConfig config{Vec2(110, 10), Vec2(10, 110), Vec2(110, 110)};
    auto* curve = BezierTo::create(1, config);
    // The clone runs first and leaves the original unstarted. For y, both control points weigh
    // 0.375 at the midpoint: 37.5 + 37.5 = 75, plus the start of 10 gives 85.
    startAndUpdate(curve->clone(), 0.5f);
    // Relative points (0,100), (100,100), (100,0): x = 0.375*100 + 0.125*100 + ... at t = 0.5.
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(60, 85), 1e-4f));
    // Now the start is (60, 85), yet the end is the same, since the configured points are absolute
    // positions.
    startAndUpdate(curve, 1);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(110, 10), 1e-4f));
}

// ---- scale, opacity, colour -----------------------------------------------------------------------

TEST_F(NodeActionTest, scale_to_with_two_factors_ends_with_z_at_one_and_scale_by_reverses)
{
    // A z other than 1 beforehand, so that the final 1 must come from the action.
    node->setScaleZ(4);
    startAndUpdate(ScaleTo::create(1, 2, 3), 1);
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getScaleZ(), 1);

    // A single factor applies to all axes: (2, 3, 1) doubles to (4, 6, 2), and the reverse halves
    // it again.
    auto* grow = ScaleBy::create(1, 2);
    startAndUpdate(grow, 1);
    EXPECT_EQ(node->getScaleX(), 4);
    startAndUpdate(grow->reverse(), 1);
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getScaleZ(), 1);
}

TEST_F(NodeActionTest, fades_truncate_their_opacity_and_a_reversed_fade_out_returns_to_the_start)
{
    node->setOpacity(0);
    // Half of 255 is 127.5, which is cut to 127 rather than rounded to 128.
    startAndUpdate(FadeTo::create(1, 255), 0.5f);
    EXPECT_EQ(node->getOpacity(), 127);

    // The reversed fade-out fades back in to the opacity the node had, not to 255.
    node->setOpacity(200);
    auto* fadeOut = FadeOut::create(0.5f);
    // The reversed fade depends on this very fadeOut, which learns the opacity of 200 when the
    // sequence starts it. Each takes half of the sequence, so progress 0.5 is the end of the
    // fade-out.
    auto* outAndBack = Sequence::create(fadeOut, fadeOut->reverse(), nullptr);
    startAndUpdate(outAndBack, 0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    outAndBack->update(1);
    EXPECT_EQ(node->getOpacity(), 200);

    // Unlinked fades and copies go to their fixed ends.
    startAndUpdate(fadeOut->reverse()->clone(), 1);
    EXPECT_EQ(node->getOpacity(), 255);
    startAndUpdate(FadeIn::create(1)->reverse()->clone(), 1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(FadeTo::create(1, 9)->reverse(), nullptr);
}

TEST_F(NodeActionTest, tint_to_moves_each_channel_and_truncates)
{
    node->setColor(Color3B(0, 100, 255));
    startAndUpdate(TintTo::create(1, 255, 0, 0), 0.5f);
    EXPECT_EQ(node->getColor(), Color3B(127, 50, 127));
    EXPECT_EQ(TintTo::create(1, 1, 2, 3)->reverse(), nullptr);
}

TEST_F(NodeActionTest, fades_and_tints_carried_past_their_ends_by_an_ease_hold_at_the_channel_limits)
{
    // Builds an ease whose two middle control values are both `pull`. At progress 0.5 they weigh
    // 0.375 each, so the inner action receives about 0.75 * pull.
    auto bezier = [](float pull) {
        return [pull](ActionInterval* inner) {
            auto* ease = EaseBezierAction::create(inner);
            ease->setBezierParameters(0, pull, pull, 1);
            return static_cast<ActionEase*>(ease);
        };
    };
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> ease;
        float t;
        std::uint8_t opacity;  // fading 0 -> 255
        Color3B color;         // tinting (0, 100, 255) -> (255, 0, 0)
    };
    // Back in at 0.3 gives about -0.08: green becomes 100 + 8 = 108, while red and opacity would
    // drop to about -20 and stop at 0. A pull of 1e8 asks for about 1.9e10, more than a 32-bit
    // integer holds, so a channel has to be limited before it is converted.
    const Case cases[] = {
        {"back out, a little past the end", EaseBackOut::create, 0.5f, 255, Color3B(255, 0, 0)},
        {"back in, a little before the start", EaseBackIn::create, 0.3f, 0, Color3B(0, 108, 255)},
        {"bezier far past the end", bezier(1e8f), 0.5f, 255, Color3B(255, 0, 0)},
        {"bezier far before the start", bezier(-1e8f), 0.5f, 0, Color3B(0, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setOpacity(0);
        startAndUpdate(c.ease(FadeTo::create(1, 255)), c.t);
        EXPECT_EQ(node->getOpacity(), c.opacity);
        node->setColor(Color3B(0, 100, 255));
        startAndUpdate(c.ease(TintTo::create(1, 255, 0, 0)), c.t);
        EXPECT_EQ(node->getColor(), c.color);
    }
}

}  // namespace
}  // namespace engine
