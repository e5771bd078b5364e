/*
 * Checks the triangles a draw node stores for polygons, the pixels they produce, and how its store
 * grows and is cleared. Vertex counts come in threes, one triangle each, so most tests can verify
 * geometry without drawing a frame. The polyline test uses no node: it calls DrawPrimitives
 * directly and therefore sets up its own matrices.
 */
#include <gtest/gtest.h>

#include "2d/DrawNode.h"
#include "SpriteTestSupport.h"

namespace engine::test {
namespace {

class DrawNodeDrawing : public SpriteSceneTest {
protected:
    static constexpr Color4F kFill{0, 0, 1, 1};
    static constexpr Color4F kBorder{1, 0, 0, 1};
    // Corners run counter-clockwise from the lower left, centred on (32, 32).
    const Vec2 square[4] = {Vec2(16, 16), Vec2(48, 16), Vec2(48, 48), Vec2(16, 48)};
};

TEST_F(DrawNodeDrawing, a_filled_polygon_covers_its_inside_and_its_outline_straddles_the_edges)
{
    DrawNode* node = DrawNode::create();
    node->drawPolygon(square, 4, kFill, 4, kBorder);
    // Two fill triangles and two per edge for the outline.
    EXPECT_EQ(node->getTriangleVertexCount(), 3 * (2 + 8));
    scene->addChild(node);
    EXPECT_EQ(drawFrame(), 1);
    EXPECT_EQ(readPixel(32, 32), kBlue);
    EXPECT_EQ(readPixel(32, 14), kRed);  // outside the edge, within the border width
    // This pixel's centre is 2.5 above the edge at y = 16, so the width of 4 reaches that far on
    // each side instead of being split into 2 and 2.
    EXPECT_EQ(readPixel(32, 18), kRed);  // inside the edge, within the border width
    EXPECT_EQ(readPixel(14, 14), kRed);  // the corner is mitred
    EXPECT_EQ(readPixel(32, 8), kClear);
}

TEST_F(DrawNodeDrawing, no_outline_is_added_without_width_or_with_a_transparent_border)
{
    struct Case {
        float width;
        Color4F border;
    };
    // Either condition alone suppresses the outline: zero width with an opaque colour, or width 4
    // with zero alpha. The 6 vertices left are the two fill triangles.
    for (const Case& c : {Case{0, kBorder}, Case{4, Color4F(1, 0, 0, 0)}}) {
        DrawNode* node = DrawNode::create();
        node->drawPolygon(square, 4, kFill, c.width, c.border);
        EXPECT_EQ(node->getTriangleVertexCount(), 6) << c.width;
    }
}

TEST_F(DrawNodeDrawing, degenerate_polygons_add_only_what_they_can)
{
    DrawNode* node = DrawNode::create();
    node->drawPolygon(square, 1, kFill, 2, kBorder);
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    // Counts accumulate on the same node, so 12 relies on the one-point call having added nothing.
    // Two points give two edges, there and back, with two triangles each.
    node->drawPolygon(square, 2, kFill, 2, kBorder);  // no fill, four outline triangles
    EXPECT_EQ(node->getTriangleVertexCount(), 12);
}

TEST_F(DrawNodeDrawing, the_store_grows_by_doubling_and_clear_keeps_the_capacity)
{
    DrawNode* node = DrawNode::create();
    // Zero width leaves 6 vertices a polygon. One doubling has to be enough for all 600, so the
    // expected capacity depends on kInitialTriangleCapacity being at least 300 and below 600.
    for (int i = 0; i < 100; ++i) node->drawPolygon(square, 4, kFill, 0, kBorder);  // 600 vertices
    EXPECT_EQ(node->getTriangleCapacity(), 2 * DrawNode::kInitialTriangleCapacity);
    // A value other than 2, so the check below proves that clear() resets the line width while
    // leaving the capacity alone.
    node->setLineWidth(5);
    node->clear();
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    EXPECT_EQ(node->getLineWidth(), 2);
    EXPECT_EQ(node->getTriangleCapacity(), 2 * DrawNode::kInitialTriangleCapacity);
    scene->addChild(node);
    EXPECT_EQ(drawFrame(), 0);  // an empty node issues no command
}

TEST_F(DrawNodeDrawing, a_polyline_joins_its_ends_only_when_closed)
{
    // An L of three points; the closing segment runs diagonally through (32, 32).
    const Vec2 points[3] = {Vec2(8.5f, 56.5f), Vec2(8.5f, 8.5f), Vec2(56.5f, 8.5f)};
    for (bool closed : {false, true}) {
        // Wipes the previous pass, so each reading reflects only its own polyline.
        director->getRenderer()->clear();
        director->pushMatrix(MatrixStackType::PROJECTION);
        Mat4 projection;
        // Maps one unit to one pixel of the 64 x 64 area, which puts the .5 coordinates on pixel
        // centres: x = 8.5 lands in column 8.
        Mat4::createOrthographicOffCenter(0, 64, 0, 64, -1, 1, &projection);
        director->loadMatrix(MatrixStackType::PROJECTION, projection);
        director->pushMatrix(MatrixStackType::MODELVIEW);
        director->loadIdentityMatrix(MatrixStackType::MODELVIEW);
        DrawPrimitives::drawPoly(points, 3, closed);
        // Undoes the pushes in reverse order, leaving both stacks as they were for the next pass.
        director->popMatrix(MatrixStackType::MODELVIEW);
        director->popMatrix(MatrixStackType::PROJECTION);
        EXPECT_EQ(readPixel(8, 32), kWhite) << closed;
        // One check for both cases: the diagonal's pixel must be white when closed and anything
        // else when open.
        EXPECT_EQ(readPixel(32, 32) == kWhite, closed);
    }
    DrawPrimitives::freeProgram();
}

}  // namespace
}  // namespace engine::test
