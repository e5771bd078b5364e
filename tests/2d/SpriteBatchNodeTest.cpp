/*
 * Checks that sprites sharing one texture sit in a single atlas in the right order and are drawn
 * together. The tests add sprites to the batch or to sprites inside it, then compare the
 * descendants with their atlas indices, the draw calls counted by drawFrame, and pixels read back
 * from the window. A z order changed after adding is looked at after the next drawFrame, because
 * that is when the atlas has to be in its new order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/LayerColor.h"
#include "2d/LayerGradient.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "SpriteTestSupport.h"
#include "renderer/TextureAtlas.h"

namespace engine::test {
namespace {

// Gives each test an empty batch in the scene. The 8 × 8 texture has red at (0, 0), green at (4,
// 0), blue at (0, 4) and white at (4, 4), so a pixel's colour tells which rect was drawn.
class SpriteBatching : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below use what it provides.
        SpriteSceneTest::SetUp();
        texture = cachedTexture(quadrantPicture(), "quadrants");
        batch = SpriteBatchNode::createWithTexture(texture, 0);
        scene->addChild(batch);
    }

    Sprite* addSprite(Node* parent, int z, const std::string& name)
    {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 4, 4));
        sprite->setName(name);
        parent->addChild(sprite, z);
        return sprite;
    }

    // Names of the batched sprites in atlas order; checks each one's index on the way.
    std::vector<std::string> atlasOrder() const
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < batch->getDescendants().size(); ++i) {
            Sprite* sprite = batch->getDescendants()[i];
            // A non-fatal check, as gtest's ASSERT macros compile only in functions that return
            // void.
            EXPECT_EQ(sprite->getAtlasIndex(), std::int64_t(i)) << sprite->getName();
            names.push_back(sprite->getName());
        }
        return names;
    }

    Texture2D* texture = nullptr;
    SpriteBatchNode* batch = nullptr;
};

TEST_F(SpriteBatching, grows_its_atlas_by_a_third_when_full)
{
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    // The steps stand on both sides of each growth: 29 sprites fit, the 30th gives (29 + 1) * 4 /
    // 3 = 40, 40 still fit, and the 41st gives (40 + 1) * 4 / 3 = 54, rounded down.
    const struct {
        int sprites;
        std::int64_t capacity;
    } steps[] = {{29, 29}, {30, 40}, {40, 40}, {41, 54}};
    int added = 0;
    for (const auto& step : steps) {
        while (added < step.sprites) addSprite(batch, 0, "s" + std::to_string(added++));
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), step.capacity) << step.sprites << " sprites";
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), step.sprites);
    }
}

TEST_F(SpriteBatching, orders_the_atlas_by_z_with_negative_children_before_their_parent)
{
    addSprite(batch, 0, "A");
    addSprite(batch, -1, "B");
    Sprite* c = addSprite(batch, 1, "C");
    addSprite(c, 2, "C+2");
    addSprite(c, -1, "C-1");
    drawFrame();
    // Children sort around their parent and not among its siblings: C-1 stays next to C, though
    // its -1 is lower than A's 0.
    EXPECT_EQ(atlasOrder(), (std::vector<std::string>{"B", "A", "C-1", "C", "C+2"}));

    // The subtree moves as one block: at -5, C passes B at -1 and takes both children along.
    batch->reorderChild(c, -5);
    drawFrame();
    EXPECT_EQ(atlasOrder(), (std::vector<std::string>{"C-1", "C", "C+2", "B", "A"}));
}

TEST_F(SpriteBatching, a_child_given_a_new_z_order_of_its_own_is_drawn_in_its_new_place)
{
    // Two sprites over the same pixels: the red one first, the green one above it.
    Sprite* red = addSprite(batch, 0, "red");
    Sprite* green = Sprite::createWithTexture(texture, Rect(4, 0, 4, 4));
    green->setName("green");
    batch->addChild(green, 0);
    for (Sprite* sprite : {red, green}) {
        sprite->setScale(4);
        sprite->setPosition(32, 32);
    }
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kGreen);

    // Set on the sprite itself and not through the batch's reorderChild; the next frame must still
    // sort again.
    red->setLocalZOrder(1);
    drawFrame();
    EXPECT_EQ(atlasOrder(), (std::vector<std::string>{"green", "red"}));
    EXPECT_EQ(readPixel(32, 32), kRed);
}

TEST_F(SpriteBatching, removing_a_sprite_keeps_the_indices_contiguous)
{
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 5; ++i) sprites.push_back(addSprite(batch, 0, std::to_string(i)));
    drawFrame();
    batch->removeChild(sprites[2]);
    // No frame is drawn in between, so the removal itself has to move the last two sprites from
    // indices 3 and 4 to 2 and 3.
    EXPECT_EQ(atlasOrder(), (std::vector<std::string>{"0", "1", "3", "4"}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 4);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(batch->getDescendants().empty());
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
}

TEST_F(SpriteBatching, draws_all_its_sprites_with_one_call_and_nothing_when_empty)
{
    EXPECT_EQ(drawFrame(), 0);
    for (int i = 0; i < 20; ++i) {
        // z cycles through -1, 0 and 1, so sprites are added out of order; x runs from 2 to 2 + 3
        // * 19 = 59.
        Sprite* sprite = addSprite(batch, i % 3 - 1, std::to_string(i));
        sprite->setPosition(float(2 + 3 * i), 10);
    }
    EXPECT_EQ(drawFrame(), 1);
    EXPECT_EQ(readPixel(2, 10), kRed);
    EXPECT_EQ(readPixel(59, 10), kRed);
    EXPECT_EQ(readPixel(30, 40), kClear);
}

TEST_F(SpriteBatching, mixes_with_layers_and_lone_sprites_in_one_frame)
{
    batch->removeFromParent();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)), -1);
    scene->addChild(batch);
    Sprite* batched = addSprite(batch, 0, "batched");
    batched->setScale(2);
    batched->setPosition(16, 16);
    Sprite* alone = Sprite::createWithTexture(texture, Rect(4, 0, 4, 4));
    alone->setScale(2);
    alone->setPosition(48, 48);
    scene->addChild(alone);
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255), 8, 8), 5);

    // One call each for the blue layer, the batch, the lone sprite and the white layer. The lone
    // sprite has the batch's texture but is not its child.
    EXPECT_EQ(drawFrame(), 4);
    EXPECT_EQ(readPixel(16, 16), kRed);
    EXPECT_EQ(readPixel(48, 48), kGreen);
    EXPECT_EQ(readPixel(32, 32), kBlue);
    EXPECT_EQ(readPixel(4, 4), kWhite);
}

ValueMap spriteBatchSheetFrame(const char* rect, bool rotated, const char* offset, const char* sourceSize)
{
    ValueMap frame;
    frame["frame"] = Value(rect);
    frame["rotated"] = Value(rotated);
    frame["offset"] = Value(offset);
    frame["sourceSize"] = Value(sourceSize);
    return frame;
}

// Frames of a sheet (plain, rotated and flipped, trimmed) in one batch over a gradient layer.
TEST_F(SpriteBatching, draws_sheet_frames_with_one_call_over_a_gradient)
{
    batch->removeFromParent();
    writePng("sheet.png", quadrantPicture());
    ValueMap frames;
    frames["red.png"] = Value(spriteBatchSheetFrame("{{0,0},{4,4}}", false, "{0,0}", "{4,4}"));
    // The size is the upright one; in the sheet the picture takes 4 × 8, red over blue. Turned
    // upright, red is on the left, and the flip below puts it on the right, at x 40.
    frames["turned.png"] = Value(spriteBatchSheetFrame("{{0,0},{8,4}}", true, "{0,0}", "{8,4}"));
    // At scale 4 about (44, 44) the 8 × 8 original covers 28 to 60, and the picture, moved by (2,
    // 2), covers 44 to 60. So (52, 52) is white and (36, 36) is trimmed away.
    frames["trimmed.png"] = Value(spriteBatchSheetFrame("{{4,4},{4,4}}", false, "{2,2}", "{8,8}"));
    ValueMap metadata;
    metadata["format"] = Value(2);
    writeSheet("sheet.plist", frames, metadata);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");

    scene->addChild(LayerGradient::create(Color4B(0, 0, 200, 255), Color4B(0, 0, 0, 255)), -1);
    SpriteBatchNode* sheetBatch =
        SpriteBatchNode::createWithTexture(SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png")->getTexture());
    scene->addChild(sheetBatch);
    auto place = [sheetBatch](const char* name, float x, float y) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        EXPECT_NE(sprite, nullptr) << name;
        // The failure is already recorded; the caller has to check for null before using the
        // result.
        if (!sprite) return sprite;
        sprite->setScale(4);
        sprite->setPosition(x, y);
        sheetBatch->addChild(sprite);
        return sprite;
    };
    place("red.png", 12, 52);
    Sprite* turned = place("turned.png", 32, 12);
    if (turned) turned->setFlippedX(true);
    place("trimmed.png", 44, 44);

    EXPECT_EQ(drawFrame(), 2);  // the gradient and the whole batch
    EXPECT_EQ(readPixel(12, 52), kRed);
    EXPECT_EQ(readPixel(24, 12), kBlue);
    EXPECT_EQ(readPixel(40, 12), kRed);
    EXPECT_EQ(readPixel(52, 52), kWhite);
    const Rgba top = readPixel(36, 62), bottom = readPixel(2, 1), trimmedAway = readPixel(36, 36);
    EXPECT_GT(top[2], 170);
    EXPECT_LT(bottom[2], 30);
    EXPECT_EQ(trimmedAway[0], 0);  // the gradient shows where the picture was trimmed
    EXPECT_GT(trimmedAway[2], 0);
}

// More quads than 16-bit indices reach in one draw: the sprite past the first 16384 quads
// must still appear where it is placed.
TEST_F(SpriteBatching, draws_sprites_beyond_one_sixteen_bit_batch)
{
    // 16384 quads of four vertices use up the 65536 values of a 16-bit index, so the sprite added
    // after them opens the second draw.
    const int hidden = int(TextureAtlas::kMaxQuadsPerDraw);
    for (int i = 0; i < hidden; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(4, 0, 4, 4));
        sprite->setPosition(10, 10);
        batch->addChild(sprite);
    }
    Sprite* last = Sprite::createWithTexture(texture, Rect(0, 4, 4, 4));  // blue
    last->setScale(4);
    last->setPosition(40, 40);
    batch->addChild(last);
    ASSERT_EQ(last->getAtlasIndex(), hidden);

    EXPECT_EQ(drawFrame(), 2);
    EXPECT_EQ(readPixel(40, 40), kBlue);
    EXPECT_EQ(readPixel(10, 10), kGreen);
}

}  // namespace
}  // namespace engine::test
