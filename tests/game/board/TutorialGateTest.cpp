// While the tutorial shows a step, the board asks it which touch points it lets through: a
// booster held over a cell outside the step's block finds no target.

#include "BoardTestSupport.h"

#include "board/TutorialGate.h"
#include "pieces/BoosterTargetPreview.h"

namespace {
namespace tutorial_gate_test {

using boardtest::BoardTest;
using boardtest::LevelSetup;

/// A step whose mask lets through only the world rectangle `allowed`.
class OneBlockStep : public game::TutorialGate {
public:
    engine::Rect allowed;
    bool isActive() const override { return false; }
    bool hasMask() const override { return true; }
    bool isOutsideHighlight(const engine::Vec2& world) const override { return !allowed.containsPoint(world); }
    void runStep() override {}
    void resetStep() override {}
    void finish() override {}
};

TEST_F(BoardTest, a_booster_finds_a_target_only_inside_the_tutorial_steps_block)
{
    LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(5, 5);
    start(setup, false);
    const engine::Vec2 inside(33, 33);   // the cell at column 0 of the bottom row
    const engine::Vec2 outside(99, 33);  // its neighbour to the right
    OneBlockStep step;
    const engine::Vec2 corner = field()->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 far = field()->convertToWorldSpace(engine::Vec2(66, 66));
    step.allowed = engine::Rect(corner.x, corner.y, far.x - corner.x, far.y - corner.y);
    game::TutorialGate::install(&step);
    EXPECT_EQ(game::findBoosterTargetCell(field()->getCells(), inside), field()->getCell(0, 4));
    EXPECT_EQ(game::findBoosterTargetCell(field()->getCells(), outside), nullptr);
    EXPECT_TRUE(game::BoardScreens::get().isOutsideHighlight(field()->convertToWorldSpace(outside)));
    game::TutorialGate::install(nullptr);
    EXPECT_EQ(game::findBoosterTargetCell(field()->getCells(), outside), field()->getCell(1, 4)) << "no tutorial, no limit";
}

}  // namespace tutorial_gate_test
}  // namespace
