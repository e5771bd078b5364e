/*
 * Checks sprite frames, polygon infos and atlas nodes, first as stored values and then as drawn
 * pixels. The scene tests take textures from generated pictures, add nodes to the fixture's 64 ×
 * 64 scene and read pixels after drawFrame, while the PolygonInfo copy test needs no director at
 * all. AtlasNodeTileRow provides the quads for the last test: showTiles stores tile numbers,
 * updateAtlasValues turns them into quads in the node's texture atlas, and the quad count set at
 * its end limits what the next frame draws.
 */
#include <gtest/gtest.h>

#include "2d/AtlasNode.h"
#include "2d/PolygonInfo.h"
#include "2d/SpriteFrame.h"
#include "SpriteTestSupport.h"
#include "renderer/TextureAtlas.h"
#include "renderer/VertexTypes.h"

namespace engine::test {
namespace {

class SpriteFrames : public SpriteSceneTest {};

TEST_F(SpriteFrames, keeps_pixel_values_and_derives_points_from_the_content_scale)
{
    // The scale is 2 only while the frame is built. The point values read later are still halved,
    // for example 64 × 32 pixels to 32 × 16 points, so they are fixed at creation and do not
    // follow the current scale.
    director->setContentScaleFactor(2);
    SpriteFrame* frame = SpriteFrame::createWithTexture(nullptr, Rect(10, 20, 64, 32), true, Vec2(4, -2), Size(70, 40));
    director->setContentScaleFactor(1);
    EXPECT_EQ(frame->getRectInPixels(), Rect(10, 20, 64, 32));
    EXPECT_EQ(frame->getRect(), Rect(5, 10, 32, 16));
    EXPECT_EQ(frame->getOffset(), Vec2(2, -1));
    EXPECT_EQ(frame->getOriginalSize(), Size(35, 20));
    EXPECT_TRUE(frame->isRotated());
}

TEST_F(SpriteFrames, a_frame_made_from_a_file_name_asks_the_texture_cache_each_time)
{
    // The file has to exist before getTexture is called, because the frame holds only a name until
    // then.
    writePng("tiles.png", quadrantPicture());
    SpriteFrame* frame = SpriteFrame::createWithTextureFilename("tiles.png", Rect(0, 0, 4, 4), false, Vec2::ZERO, Size(4, 4));
    Texture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(frame->getTexture(), texture);
    EXPECT_EQ(SpriteFrame::createWithTextureFilename("", Rect(), false, Vec2::ZERO, Size())->getTexture(), nullptr);
}

TEST_F(SpriteFrames, a_clone_copies_values_and_texture_but_not_the_polygon)
{
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(1, 2, 3, 4), true, Vec2(1, 1), Size(5, 6));
    V3F_C4B_T2F_Quad quad;
    PolygonInfo polygon;
    polygon.setQuad(&quad);
    // `polygon` merely points into the local quad, so the frame needs arrays of its own to stay
    // valid after this scope.
    frame->setPolygonInfo(polygon);
    ASSERT_TRUE(frame->hasPolygonInfo());
    EXPECT_TRUE(frame->getPolygonInfo().isVertsOwner());  // a deep copy

    SpriteFrame* copy = frame->clone();
    EXPECT_EQ(copy->getTexture(), texture);
    EXPECT_EQ(copy->getRectInPixels(), frame->getRectInPixels());
    EXPECT_TRUE(copy->isRotated());
    // Whoever needs the polygon on a clone has to set it there again.
    EXPECT_FALSE(copy->hasPolygonInfo());
}

TEST(PolygonInfoCopies, a_quad_is_borrowed_and_a_copy_owns_its_arrays)
{
    V3F_C4B_T2F_Quad quad;
    quad.br.vertices = Vec3(7, 8, 0);
    PolygonInfo borrowed;
    borrowed.setQuad(&quad);
    EXPECT_FALSE(borrowed.isVertsOwner());
    // The four corners lie one after another from tl, so the quad can be read as an array: tl is
    // vertex 0 and br is vertex 3.
    EXPECT_EQ(borrowed.triangles.verts, &quad.tl);
    // Two triangles of three indices share the four vertices; index 3 opens the second triangle.
    EXPECT_EQ(borrowed.triangles.indexCount, 6);
    EXPECT_EQ(borrowed.triangles.indices[3], 3);

    PolygonInfo copy;
    copy = borrowed;
    const PolygonInfo& same = copy;
    // Source and target are one object here, so an assignment that freed its arrays before copying
    // would read freed memory.
    copy = same;  // self-assignment keeps the arrays
    ASSERT_TRUE(copy.isVertsOwner());
    EXPECT_NE(copy.triangles.verts, &quad.tl);
    EXPECT_EQ(copy.triangles.verts[3].vertices, Vec3(7, 8, 0));
    // Changing the source shows that the copy shares no memory with it.
    quad.br.vertices = Vec3::ZERO;
    EXPECT_EQ(copy.triangles.verts[3].vertices, Vec3(7, 8, 0));
}

class AtlasNodes : public SpriteSceneTest {};

TEST_F(AtlasNodes, counts_tiles_and_folds_opacity_into_the_colour_when_asked)
{
    Texture2D* texture = cachedTexture(SpritePicture(100, 50, kRed), "tiles");
    auto* node = new AtlasNode();
    ASSERT_TRUE(node->initWithTexture(texture, 16, 16, 4));
    // Partial tiles do not count: 100 / 16 gives 6 with 4 pixels left over, and 50 / 16 gives 3
    // with 2 left over. The capacity comes from the last argument, not from the 18 tiles of the
    // texture.
    EXPECT_EQ(node->getItemsPerRow(), 6);
    EXPECT_EQ(node->getItemsPerColumn(), 3);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 4);

    // The generated texture has straight alpha: the colour is stored as given.
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    node->setOpacity(128);
    node->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(node->getDisplayedColor(), Color3B(255, 0, 0));

    node->setOpacityModifyRGB(true);
    node->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(node->getColor(), Color3B(255, 0, 0));
    // The stored colour stays 255 while the displayed one is scaled by the opacity: 255 × 128 /
    // 255 = 128.
    EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 0, 0));

    node->setQuadsToDraw(1 << 20);  // more than the atlas holds: drawn up to its capacity
    scene->addChild(node);
    // The scene holds its own reference after addChild, so the one from `new` is given up here.
    node->release();
    drawFrame();
}

// A row of tiles: tile t of the texture drawn as the i-th 16 × 16 square from the left.
class AtlasNodeTileRow : public AtlasNode {
public:
    // Call this after initWithTexture, since the atlas and the tiles per row come from there, and
    // with no more tiles than the capacity given to it. Tiles are numbered from 0 along each row,
    // starting at the top-left of the texture.
    void showTiles(const std::vector<int>& tiles)
    {
        _tiles = tiles;
        updateAtlasValues();
    }
    void updateAtlasValues() override
    {
        TextureAtlas* atlas = getTextureAtlas();
        const float texWidth = float(getTexture()->getPixelsWide());
        const float texHeight = float(getTexture()->getPixelsHigh());
        for (std::size_t i = 0; i < _tiles.size(); ++i) {
            // With 4 × 4 tiles in an 8 × 8 texture there are two per row, so tile 2 is column 0,
            // row 1: u runs from 0 to 0.5 and v from 0.5 to 1.
            const int column = _tiles[i] % getItemsPerRow();
            const int row = _tiles[i] / getItemsPerRow();
            const float u0 = float(column * _itemWidth) / texWidth, u1 = float((column + 1) * _itemWidth) / texWidth;
            const float v0 = float(row * _itemHeight) / texHeight, v1 = float((row + 1) * _itemHeight) / texHeight;
            const float x0 = 16.0f * float(i), x1 = x0 + 16;
            V3F_C4B_T2F_Quad quad;
            // v grows downwards in the picture while y grows upwards on screen, so the upper
            // corners take v0.
            quad.tl = {Vec3(x0, 16, 0), Color4B(255, 255, 255, 255), Tex2F{u0, v0}};
            quad.bl = {Vec3(x0, 0, 0), Color4B(255, 255, 255, 255), Tex2F{u0, v1}};
            quad.tr = {Vec3(x1, 16, 0), Color4B(255, 255, 255, 255), Tex2F{u1, v0}};
            quad.br = {Vec3(x1, 0, 0), Color4B(255, 255, 255, 255), Tex2F{u1, v1}};
            atlas->updateQuad(quad, std::int64_t(i));
        }
        // Quads of an earlier, longer list stay in the atlas; this count keeps them from being
        // drawn.
        setQuadsToDraw(std::int64_t(_tiles.size()));
    }

private:
    std::vector<int> _tiles;
};

TEST_F(AtlasNodes, draws_the_tiles_its_subclass_writes)
{
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    auto* node = new AtlasNodeTileRow();
    ASSERT_TRUE(node->initWithTexture(texture, 4, 4, 3));
    node->showTiles({1, 2});  // green, then blue
    // The two squares cover x 16 to 32 and 32 to 48, and y 24 to 40. The probes at 24 and 40 are
    // their centres, and those at 8 and 56 lie outside on either side.
    node->setPosition(16, 24);
    scene->addChild(node);
    node->release();
    drawFrame();
    EXPECT_EQ(readPixel(24, 32), kGreen);
    EXPECT_EQ(readPixel(40, 32), kBlue);
    EXPECT_EQ(readPixel(8, 32), kClear);
    EXPECT_EQ(readPixel(56, 32), kClear);

    node->showTiles({3});  // fewer tiles: only the first square is drawn
    drawFrame();
    EXPECT_EQ(readPixel(24, 32), kWhite);
    EXPECT_EQ(readPixel(40, 32), kClear);
}

}  // namespace
}  // namespace engine::test
