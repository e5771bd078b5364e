// What the board draws of itself: the frame and checkerboard under the cells, the cell
// backgrounds in their layers, the "markMap" marks, the edge glow and the highlight tiles.

#include "LooksTestSupport.h"

#include "board/BoardEdgeGlow.h"
#include "board/BubbleBackground.h"
#include "board/BubbleCellBackground.h"
#include "board/BubbleFieldMask.h"

#include "2d/ClippingNode.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"

#include <map>

namespace {
namespace board_looks_test {

using lookstest::LooksTest;

// A 4 x 4 board with a hole at the top right, a one-layer background, an anti-move cell and a
// blocked cell in the bottom-left corner.
lookstest::LevelSetup framedBoard()
{
    lookstest::LevelSetup setup;
    // Rows run from the top and are indexed row first, while getCell takes the column first: the 5
    // in the second row is cell (2, 1) and the 6 in the last row is cell (0, 3).
    setup.tileMap = {{1, 1, 1, 0}, {1, 3, 5, 1}, {1, 1, 1, 1}, {6, 1, 1, 1}};
    setup.colours = 4;
    return setup;
}

// Tallies only direct children. A z order that no child uses has no entry, so reading it with at()
// throws and fails the test instead of yielding 0.
std::map<int, int> childrenByZOrder(const engine::Node* node)
{
    std::map<int, int> counts;
    for (const engine::Node* child : node->getChildren()) ++counts[child->getLocalZOrder()];
    return counts;
}

TEST_F(LooksTest, the_frame_checkerboard_and_cell_backgrounds_draw_where_their_cells_are)
{
    game::BubbleMain* main = start(framedBoard());
    ASSERT_NE(main->getMask(), nullptr);

    // Frame pieces: five outer corners (four board corners and the hole's outer corner), one
    // inner corner at the hole, sixteen edge strips, fifteen tiles.
    const std::map<int, int> pieces = childrenByZOrder(main->getMask());
    EXPECT_EQ(pieces.at(4), 6);
    // A 4 x 4 square has 16 outer cell sides. The corner hole takes away two of them and exposes
    // two sides of its neighbours, so the total stays 16.
    EXPECT_EQ(pieces.at(1), 16);
    EXPECT_EQ(pieces.at(5), 15);

    struct Expected {
        int column, row;
        const char* frame;  // nullptr: no background
        bool aboveBalls;
        float extraWidth;   // the picture is scaled to 66 / (width + extraWidth)
    };
    // One cell per background kind, then the hole and a plain cell, which must both have none.
    // Only the blocked cell's picture is fitted with 3 extra units of width, so it is drawn
    // slightly smaller than 66.
    const Expected cells[] = {
        {1, 1, "Back1x.png", false, 0}, {2, 1, "BackAntimove.png", true, 0}, {0, 3, "BackBlocked.png", false, 3},
        {0, 0, nullptr, false, 0},      {3, 2, nullptr, false, 0},
    };
    for (const Expected& e : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << e.column << "," << e.row);
        game::BubbleCell* cell = field()->getCell(e.column, e.row);
        game::BubbleCellBackground* background = field()->getCellBackground(cell);
        if (e.frame == nullptr) {
            EXPECT_EQ(background, nullptr);
            continue;
        }
        ASSERT_NE(background, nullptr);
        // The tag encodes the cell, with 4 as this board's column count: cell (2, 1) gives 1000 +
        // 2 + 4 = 1006 and cell (0, 3) gives 1012.
        EXPECT_EQ(background->getTag(), 1000 + e.column + e.row * 4);
        EXPECT_EQ(background->getPosition(), game::BoardGeometry::cellPosition(e.column, e.row));
        // The anti-move picture hangs in the effect node and the other two in the background
        // layer, so the parent tells which side of the balls a background is drawn on.
        EXPECT_EQ(background->getParent(), e.aboveBalls ? field()->getEffectNode() : field()->getBackgroundLayer());
        ASSERT_NE(background->getLayer(), nullptr);
        EXPECT_TRUE(background->getLayer()->isFrameDisplayed(frameNamed(e.frame)));
        const float width = background->getLayer()->getContentSize().width;
        EXPECT_FLOAT_EQ(background->getLayer()->getScale(), 66.0f / (width + e.extraWidth));
    }

    // Pixels: the blocked cell's picture covers its checker tile; neighbouring tiles alternate;
    // the hole gets no tile (the frame's edge and corner art reach into it).
    frame();
    // Cells are 66 pixels wide and y counts up from the bottom, so (33, 33) is the centre of cell
    // (0, 3), in the last row.
    const engine::test::Rgba blocked = engine::test::readPixel(33, 33);
    // Hiding the field takes the cell backgrounds away but leaves the checkerboard, which belongs
    // to the mask. A new frame has to be drawn before the pixels show it.
    field()->setVisible(false);
    frame();
    const engine::test::Rgba tileUnderBlocked = engine::test::readPixel(33, 33);
    const engine::test::Rgba even = engine::test::readPixel(99, 99);   // cell (1, 2)
    const engine::test::Rgba odd = engine::test::readPixel(165, 99);   // cell (2, 2)
    const engine::test::Rgba hole = engine::test::readPixel(231, 231);  // cell (3, 0)
    const engine::test::Rgba clear{0, 0, 0, 255};
    EXPECT_NE(blocked, tileUnderBlocked);
    EXPECT_NE(even, odd);
    EXPECT_NE(even, clear);
    EXPECT_NE(odd, clear);
    // Compared with both tile colours and not with the clear colour, because the frame art may
    // colour this pixel.
    EXPECT_NE(hole, even);
    EXPECT_NE(hole, odd);
}

TEST_F(LooksTest, the_board_shows_its_marks_and_keeps_its_edge_glow_clipped_and_hidden_until_asked)
{
    lookstest::LevelSetup setup = framedBoard();
    // The text starts with a comma because it is appended after the level's other members, just
    // before the closing brace.
    setup.extra = R"(,"markMap":[[0,1,0,0],[0,0,0,0],[0,0,2,0],[0,0,0,0]])";
    game::BubbleMain* main = start(setup);

    const engine::Node* marks = field()->getMarksLayer();
    ASSERT_EQ(marks->getChildren().size(), 2u);
    struct Mark {
        const char* frame;
        engine::Vec2 position;
    };
    // Listed in map order, row by row. Mark 1 in cell (1, 0) sits 0.28 of a cell right of the
    // cell's left edge and 0.2 above its bottom edge: 3 + 0.2 rows up is 211.2. Mark 2 in cell (2,
    // 2) has the same x offset but lies a whole cell below that cell's bottom edge, 66 - 66 = 0.
    const Mark expected[] = {{"IngStartPoint", {1.28f * 66.0f, 3.2f * 66.0f}},
                             {"IngStartPoint1", {2.28f * 66.0f, 0.0f}}};
    for (std::size_t i = 0; i < 2; ++i) {
        auto* sprite = dynamic_cast<engine::Sprite*>(marks->getChildren().at(i));
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isFrameDisplayed(frameNamed(expected[i].frame))) << expected[i].frame;
        EXPECT_NEAR(sprite->getPosition().x, expected[i].position.x, 0.01f);
        EXPECT_NEAR(sprite->getPosition().y, expected[i].position.y, 0.01f);
    }

    game::BoardEdgeGlow* glow = main->getEdgeGlow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getClip()->getParent(), main);
    EXPECT_EQ(glow->getClip()->getLocalZOrder(), 1);
    EXPECT_NE(glow->getClip()->getStencil(), nullptr);
    const float size = static_cast<float>(kViewSize);
    // The middles of the left, right, top and bottom edges, in the order in which the glow keeps
    // its systems.
    const engine::Vec2 places[] = {{0, size / 2}, {size, size / 2}, {size / 2, size}, {size / 2, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::ParticleSystemQuad* system = glow->getSystems()[i];
        ASSERT_NE(system, nullptr) << i;
        EXPECT_EQ(system->getParent(), glow->getClip());
        EXPECT_EQ(system->getPosition(), places[i]) << i;
        // The systems carry their own hidden flag besides that of the clip node, so showing the
        // glow has to switch both.
        EXPECT_FALSE(system->isVisible());
    }
    EXPECT_FALSE(glow->getClip()->isVisible());
    main->setEdgeEffectsVisible(true);
    EXPECT_TRUE(glow->getClip()->isVisible());
    EXPECT_TRUE(glow->getSystems()[0]->isVisible());
}

TEST_F(LooksTest, a_blocked_cell_hit_in_play_breaks_up_and_its_background_goes)
{
    start(framedBoard());
    game::BubbleCell* cell = field()->getCell(0, 3);
    game::BubbleCellBackground* background = field()->getCellBackground(cell);
    ASSERT_NE(background, nullptr);
    // The test's own reference keeps the background readable after the board has dropped it; the
    // release at the end pairs with it.
    background->retain();

    cell->onHitByExplosion();  // blocked -> plain, posting "redraw_cell"
    // No frame has run since the hit, so the new kind, the cleared tag, the lost lookup and the
    // effect must all come about within the call itself.
    EXPECT_EQ(cell->getKind(), 1);
    EXPECT_EQ(background->getTag(), -1);
    EXPECT_TRUE(background->isBreaking());
    EXPECT_EQ(field()->getCellBackground(cell), nullptr) << "a plain cell has no background";
    const auto effects = effectsNamed("FXbackBlocked");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->getPosition(), engine::Vec2(33, 33));

    // Early in the break the old background is still in the tree, but its picture is already fully
    // transparent.
    run(0.1);
    ASSERT_NE(background->getLayer(), nullptr);
    EXPECT_EQ(background->getLayer()->getOpacity(), 0) << "the effect shows the break";
    EXPECT_NE(background->getParent(), nullptr);
    // The break lasts 25 / 30 = 0.83 s, and the two runs together pump about 1 s, which leaves a
    // margin before the removal is checked.
    run(0.9);  // 25 ticks of 1/30 s
    EXPECT_EQ(background->getParent(), nullptr);
    EXPECT_EQ(background->getLayer(), nullptr);
    background->release();
}

TEST_F(LooksTest, level_end_rings_flash_each_tile_up_and_down_and_take_it_away)
{
    game::BubbleMain* main = start(framedBoard());
    game::BubbleBackground* background = main->getBackground();
    ASSERT_EQ(background, game::BubbleBackground::current());
    EXPECT_EQ(background->getTile(3, 0), nullptr) << "holes have no tile";
    engine::Sprite* tile = background->getTile(0, 0);
    ASSERT_NE(tile, nullptr);
    // Row 0 is the top row, so its centre lies 3.5 cells up: 3.5 * 66 = 231.
    EXPECT_EQ(tile->getPosition(), engine::Vec2(33, 231));
    // The tile exists before the animation but is outside the node tree; the steps below read a
    // parent as "shown".
    EXPECT_EQ(tile->getParent(), nullptr);

    background->playRingAnimation(true);
    struct Step {
        double until;
        bool shown;
        int opacity;
    };
    // The opacity climbs to 204 and falls back through 102, then the tile leaves the tree. The 0
    // in the hidden steps is a filler that is not compared.
    const Step steps[] = {{0.05, false, 0}, {0.12, true, 102}, {0.2, true, 204}, {0.3, true, 102}, {0.4, false, 0}};
    double at = 0;
    for (const Step& step : steps) {
        // Runs only the time since the previous step. Whole 1/60 s frames are pumped and rounded
        // up, so the 0.07 s to the second step takes five frames, about 0.083 s, and the animation
        // runs slightly ahead of the listed times.
        run(step.until - at);
        at = step.until;
        SCOPED_TRACE(testing::Message() << "at " << step.until << " s");
        EXPECT_EQ(tile->getParent() != nullptr, step.shown);
        if (step.shown) EXPECT_EQ(tile->getOpacity(), step.opacity);
    }
}

}  // namespace board_looks_test
}  // namespace
