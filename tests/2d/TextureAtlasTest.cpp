/*
 * Checks how a texture atlas keeps its quads packed while they are inserted, replaced, removed or
 * cut by a smaller capacity, and when it uploads and draws them. Each test starts from the
 * fixture's empty atlas of capacity 10, fills it with quads numbered through one coordinate and
 * compares the resulting order. Reading that order goes through getQuads, which itself marks the
 * atlas as changed, so the upload test does without that helper.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestSupport.h"
#include "renderer/TextureAtlas.h"
#include "renderer/VertexTypes.h"

namespace engine::test {
namespace {

// Quads told apart by the x of their top-left vertex.
V3F_C4B_T2F_Quad atlasQuad(float tag)
{
    V3F_C4B_T2F_Quad quad;
    quad.tl.vertices.x = tag;
    return quad;
}

class TextureAtlasQuads : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        atlas = new TextureAtlas();
        ASSERT_TRUE(atlas->initWithTexture(cachedTexture(quadrantPicture(), "quadrants"), 10));
    }
    void TearDown() override
    {
        // The atlas goes before the base class takes down what it set up, the reverse of the order
        // in SetUp.
        safeRelease(atlas);
        SpriteSceneTest::TearDown();
    }

    std::vector<float> tags()
    {
        std::vector<float> result;
        const V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (std::int64_t i = 0; i < atlas->getTotalQuads(); ++i) result.push_back(quads[i].tl.vertices.x);
        return result;
    }
    void fill(std::initializer_list<float> values)
    {
        // The index is read anew for each value, so each quad lands at the end. A full atlas drops
        // further inserts, which is why the test below fills exactly 10.
        for (float value : values) atlas->insertQuad(atlasQuad(value), atlas->getTotalQuads());
    }

    TextureAtlas* atlas = nullptr;
};

TEST_F(TextureAtlasQuads, inserts_move_later_quads_up_and_never_leave_a_hole)
{
    fill({1, 2, 3});
    atlas->insertQuad(atlasQuad(9), 0);
    EXPECT_EQ(tags(), (std::vector<float>{9, 1, 2, 3}));

    atlas->insertQuad(atlasQuad(7), 8);  // past the end: appended
    EXPECT_EQ(tags(), (std::vector<float>{9, 1, 2, 3, 7}));

    atlas->updateQuad(atlasQuad(5), 1);
    EXPECT_EQ(tags(), (std::vector<float>{9, 5, 2, 3, 7}));
}

TEST_F(TextureAtlasQuads, removing_moves_later_quads_down)
{
    fill({1, 2, 3, 4});
    atlas->removeQuadAtIndex(3);
    EXPECT_EQ(tags(), (std::vector<float>{1, 2, 3}));
    atlas->removeQuadAtIndex(0);
    EXPECT_EQ(tags(), (std::vector<float>{2, 3}));
    atlas->removeQuadAtIndex(5);  // not in use: ignored
    EXPECT_EQ(tags(), (std::vector<float>{2, 3}));
}

TEST_F(TextureAtlasQuads, a_full_atlas_refuses_inserts_until_resized)
{
    fill({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Refused although index 0 is valid: the first tag stays 0, so no quad was moved either.
    atlas->insertQuad(atlasQuad(10), 0);
    EXPECT_EQ(atlas->getTotalQuads(), 10);
    EXPECT_EQ(tags().front(), 0);
    atlas->updateQuad(atlasQuad(10), 10);  // outside the capacity: ignored
    EXPECT_EQ(atlas->getTotalQuads(), 10);

    ASSERT_TRUE(atlas->resizeCapacity(12));
    atlas->insertQuad(atlasQuad(10), 0);
    EXPECT_EQ(atlas->getTotalQuads(), 11);
}

TEST_F(TextureAtlasQuads, shrinking_cuts_the_quads_in_use)
{
    fill({1, 2, 3, 4, 5, 6, 7});
    EXPECT_TRUE(atlas->resizeCapacity(10));
    EXPECT_EQ(atlas->getTotalQuads(), 7);
    EXPECT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getCapacity(), 4);
    EXPECT_EQ(tags(), (std::vector<float>{1, 2, 3, 4}));

    EXPECT_FALSE(atlas->resizeCapacity(INT64_MAX / 8));  // more than memory can address
    // The failed resize leaves an empty atlas of capacity 0, yet it can be resized and filled
    // again.
    EXPECT_EQ(atlas->getCapacity(), 0);
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    EXPECT_TRUE(atlas->resizeCapacity(2));
    atlas->insertQuad(atlasQuad(1), 0);
    EXPECT_EQ(tags(), (std::vector<float>{1}));
}

TEST_F(TextureAtlasQuads, uploads_after_a_change_and_draws_nothing_for_no_quads)
{
    fill({1});
    Renderer* renderer = director->getRenderer();
    renderer->clearDrawStats();
    atlas->drawNumberOfQuads(0, 0);
    EXPECT_EQ(renderer->getDrawnBatches(), 0);

    atlas->drawQuads();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // One quad is drawn as two triangles, which makes 6 vertices.
    EXPECT_EQ(renderer->getDrawnVertices(), 6);
    EXPECT_FALSE(atlas->isDirty());
    atlas->getQuads();  // handing out the array counts as a change
    EXPECT_TRUE(atlas->isDirty());
    EXPECT_EQ(atlas->getDescription(), "<TextureAtlas | totalQuads = 1>");
}

}  // namespace
}  // namespace engine::test
