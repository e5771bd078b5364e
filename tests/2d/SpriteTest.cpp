/*
 * Tests sprites by the pixels they draw and by the state behind them, such as offsets, vertex
 * colours, dirty flags and batch quads. A table of draw cases pairs a function that makes a sprite
 * with the pixels to probe, and one parameterised test runs each case twice, with the sprite
 * drawing itself and as the child of a batch node. Further tests change a sprite after a first
 * frame and draw again, so that data left over from the earlier frame would show. A change reaches
 * the surface only through drawFrame, which therefore comes between the change and readPixel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "2d/LayerColor.h"
#include "2d/PolygonInfo.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "SpriteTestSupport.h"
#include "renderer/TextureAtlas.h"
#include "renderer/VertexTypes.h"

namespace engine::test {
namespace {

// Screen pixels at the centres of the four quadrants of a 32 × 32 box centred on (32, 32).
struct SpriteProbe {
    // Surface pixels counted from the lower-left corner, so a larger y is higher up.
    int x;
    int y;
    Rgba expected;
};
// The box runs from 16 to 48 and each quadrant is 16 wide, which puts the centres at 16 + 8 = 24
// and 32 + 8 = 40.
constexpr int kSpriteProbeLeft = 24, kSpriteProbeRight = 40, kSpriteProbeBottom = 24, kSpriteProbeTop = 40;

struct SpriteDrawCase {
    // Becomes part of the test name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    // Makes the sprite on the quadrant texture; it is then placed at (32, 32).
    std::function<Sprite*(Texture2D*)> make;
    std::vector<SpriteProbe> probes;
    // GoogleTest finds this function by argument-dependent lookup and prints the name for a
    // failing case instead of the raw bytes of the struct.
    friend void PrintTo(const SpriteDrawCase& c, std::ostream* out) { *out << c.name; }
};

// Hands the same sprite back so that making and scaling fit in one expression. A scale of 4 brings
// the 8 × 8 texture to the 32 × 32 probe box; a 4 × 4 region needs 8. The sprite must not be null.
Sprite* spriteTestScaled(Sprite* sprite, float scale)
{
    sprite->setScale(scale);
    return sprite;
}

// The table is built during static initialisation, before there is a director or texture. The
// makers therefore receive the texture as an argument and run only inside the test body.
const SpriteDrawCase kSpriteDrawCases[] = {
    {"whole_texture",
     [](Texture2D* t) { return spriteTestScaled(Sprite::createWithTexture(t), 4); },
     {{kSpriteProbeLeft, kSpriteProbeTop, kRed}, {kSpriteProbeRight, kSpriteProbeTop, kGreen}, {kSpriteProbeLeft, kSpriteProbeBottom, kBlue}, {kSpriteProbeRight, kSpriteProbeBottom, kWhite},
      {4, 4, kClear}}},
    {"texture_rect",
     [](Texture2D* t) { return spriteTestScaled(Sprite::createWithTexture(t, Rect(4, 0, 4, 4)), 8); },
     {{kSpriteProbeLeft, kSpriteProbeTop, kGreen}, {kSpriteProbeRight, kSpriteProbeBottom, kGreen}, {12, 32, kClear}}},
    {"flipped_x",
     [](Texture2D* t) {
         Sprite* s = spriteTestScaled(Sprite::createWithTexture(t), 4);
         s->setFlippedX(true);
         return s;
     },
     {{kSpriteProbeLeft, kSpriteProbeTop, kGreen}, {kSpriteProbeRight, kSpriteProbeTop, kRed}, {kSpriteProbeLeft, kSpriteProbeBottom, kWhite}, {kSpriteProbeRight, kSpriteProbeBottom, kBlue}}},
    {"flipped_y",
     [](Texture2D* t) {
         Sprite* s = spriteTestScaled(Sprite::createWithTexture(t), 4);
         s->setFlippedY(true);
         return s;
     },
     {{kSpriteProbeLeft, kSpriteProbeTop, kBlue}, {kSpriteProbeRight, kSpriteProbeTop, kWhite}, {kSpriteProbeLeft, kSpriteProbeBottom, kRed}, {kSpriteProbeRight, kSpriteProbeBottom, kGreen}}},
    {"flipped_x_before_a_new_frame",
     [](Texture2D* t) {
         Sprite* s = spriteTestScaled(Sprite::createWithTexture(t), 4);
         s->setFlippedX(true);
         // The frame covers the whole texture, so the expected pixels are those of flipped_x: the
         // flip set earlier has to survive the change of frame.
         s->setSpriteFrame(SpriteFrame::createWithTexture(t, Rect(0, 0, 8, 8), false, Vec2::ZERO, Size(8, 8)));
         return s;
     },
     {{kSpriteProbeLeft, kSpriteProbeTop, kGreen}, {kSpriteProbeRight, kSpriteProbeTop, kRed}, {kSpriteProbeLeft, kSpriteProbeBottom, kWhite}, {kSpriteProbeRight, kSpriteProbeBottom, kBlue}}},
    // The picture 8 × 4 is stored turned clockwise in columns 0-3: its left half is the red
    // block (texture top), its right half the blue block (texture bottom).
    {"rotated_region",
     [](Texture2D* t) { return spriteTestScaled(Sprite::createWithTexture(t, Rect(0, 0, 8, 4), true), 4); },
     {{kSpriteProbeLeft, 32, kRed}, {kSpriteProbeRight, 32, kBlue}, {32, 44, kClear}, {32, 20, kClear}}},
    {"rotated_region_flipped_x",
     [](Texture2D* t) {
         Sprite* s = spriteTestScaled(Sprite::createWithTexture(t, Rect(0, 0, 8, 4), true), 4);
         // The flip applies to the upright picture, not to the stored region. Red and blue change
         // sides on screen although they lie one above the other in the texture.
         s->setFlippedX(true);
         return s;
     },
     {{kSpriteProbeLeft, 32, kBlue}, {kSpriteProbeRight, 32, kRed}, {32, 44, kClear}, {32, 20, kClear}}},
    // A red 4 × 4 region trimmed from an 8 × 8 picture, its centre 2 right and 2 up.
    {"trimmed_offset",
     [](Texture2D* t) {
         // The picture's centre is (4, 4), so the region's centre is (6, 6) and it covers 4 to 8
         // on both axes. Scaled by 4 inside the box that is pixels 32 to 48, and only the
         // upper-right probe is red.
         return spriteTestScaled(Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(
                                 t, Rect(0, 0, 4, 4), false, Vec2(2, 2), Size(8, 8))),
                             4);
     },
     {{kSpriteProbeRight, kSpriteProbeTop, kRed}, {kSpriteProbeLeft, kSpriteProbeTop, kClear}, {kSpriteProbeLeft, kSpriteProbeBottom, kClear}, {kSpriteProbeRight, kSpriteProbeBottom, kClear}}},
    {"trimmed_offset_flipped_x",
     [](Texture2D* t) {
         Sprite* s = Sprite::createWithSpriteFrame(
             SpriteFrame::createWithTexture(t, Rect(0, 0, 4, 4), false, Vec2(2, 2), Size(8, 8)));
         // The flip mirrors the place of the region as well as its content: the offset counts as
         // -2 in x, which moves the red block to pixels 16 to 32.
         s->setFlippedX(true);
         return spriteTestScaled(s, 4);
     },
     {{kSpriteProbeLeft, kSpriteProbeTop, kRed}, {kSpriteProbeRight, kSpriteProbeTop, kClear}, {kSpriteProbeRight, kSpriteProbeBottom, kClear}}},
};

// Adds `sprite` to the scene, drawing itself or through a batch node of `texture`.
void spriteTestShow(Scene* scene, Sprite* sprite, Texture2D* texture, bool batched)
{
    if (batched) {
        // A batch draws its children from one texture, so `texture` must be the one the sprite was
        // made with. The batch itself is left at its default position, which lets the same probes
        // serve both ways of drawing.
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
        batch->addChild(sprite);
        scene->addChild(batch);
    } else {
        scene->addChild(sprite);
    }
}

// The parameter is a draw case together with a flag that is true when the sprite goes through a
// batch node.
class SpriteDrawing : public SpriteSceneTest,
                      public ::testing::WithParamInterface<std::tuple<SpriteDrawCase, bool>> {};

TEST_P(SpriteDrawing, shows_the_expected_part_of_the_texture_alone_and_batched)
{
    const auto& [drawCase, batched] = GetParam();
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    Sprite* sprite = drawCase.make(texture);
    // Stops the test before a failed maker leads to a null dereference below.
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(32, 32);
    spriteTestShow(scene, sprite, texture, batched);
    EXPECT_EQ(drawFrame(), 1);
    for (const SpriteProbe& probe : drawCase.probes) {
        // All probes of a case share this line, so the message has to tell which pixel failed.
        EXPECT_EQ(readPixel(probe.x, probe.y), probe.expected) << "at " << probe.x << "," << probe.y;
    }
}

// Combine pairs each of the nine cases with false and true, which makes 18 tests.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteDrawing,
                         ::testing::Combine(::testing::ValuesIn(kSpriteDrawCases), ::testing::Bool()),
                         [](const auto& info) {
                             // Gives names such as flipped_x_batched; the suffix keeps the two
                             // runs of a case apart, as GoogleTest requires unique names.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_batched" : "_alone");
                         });

class SpriteState : public SpriteSceneTest {};

TEST_F(SpriteState, an_empty_sprite_has_no_size_and_the_white_texture)
{
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 2);
    sprite->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_NE(sprite->getTexture(), nullptr);
}

TEST_F(SpriteState, a_trimmed_frame_places_its_region_by_its_offset_and_flip)
{
    Texture2D* texture = cachedTexture(SpritePicture(64, 64, kRed), "plain");
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30), false, Vec2(3, -2), Size(40, 40));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 40));
    // The offset position is the frame's offset plus half the trimmed border: 3 + (40 - 30) / 2 =
    // 8 and -2 + 5 = 3.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(8, 3));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    Sprite* flipped = Sprite::createWithTexture(texture);
    // The flip comes before the frame, so placing the region has to take account of a flip that is
    // already set.
    flipped->setFlippedX(true);
    flipped->setSpriteFrame(frame);
    // Flipping negates the x offset before the border is added: -3 + 5 = 2. The y value is
    // unchanged.
    EXPECT_EQ(flipped->getOffsetPosition(), Vec2(2, 3));
}

TEST_F(SpriteState, vertex_colours_fold_opacity_in_only_when_asked)
{
    Texture2D* texture = cachedTexture(SpritePicture(4, 4, kRed), "plain");
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setOpacity(128);
    sprite->setOpacityModifyRGB(true);
    // Red is folded to 255 × 128 / 255 = 128, and alpha carries the opacity as well.
    EXPECT_EQ(sprite->getQuad().tl.colors, Color4B(128, 0, 0, 128));
    // Red has to return to the full 255, which works only if the vertex colours are computed from
    // the stored colour and not from the folded one.
    sprite->setOpacityModifyRGB(false);
    EXPECT_EQ(sprite->getQuad().br.colors, Color4B(255, 0, 0, 128));
}

// Makes a sprite whose polygon is one triangle instead of the usual quad. The vertices are
// value-initialised, as the test using them looks at their colours and not at their positions.
Sprite* spriteTestWithTriangle(Texture2D* texture)
{
    Sprite* sprite = Sprite::createWithTexture(texture);
    PolygonInfo triangle;
    // Both arrays are handed over with this call, and nothing here deletes them.
    triangle.adoptTriangles(new V3F_C4B_T2F[3](), 3, new unsigned short[3]{0, 1, 2}, 3);
    sprite->setPolygonInfo(triangle);
    return sprite;
}

TEST_F(SpriteState, a_batched_polygon_sprite_passes_colour_and_flips_to_its_batch_quad)
{
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    Sprite* coloured = spriteTestWithTriangle(texture);
    Sprite* flipped = spriteTestScaled(spriteTestWithTriangle(texture), 4);
    flipped->setPosition(32, 32);
    batch->addChild(coloured);
    batch->addChild(flipped);
    scene->addChild(batch);
    // The first frame lets the batch fill its quads, so the changes below have to reach quads that
    // already exist.
    drawFrame();

    coloured->setColor(Color3B(0, 255, 0));
    flipped->setFlippedX(true);
    drawFrame();
    // The colour is kept in two places, the sprite's own triangle and its quad in the batch atlas,
    // and both must follow setColor.
    EXPECT_EQ(coloured->getPolygonInfo().triangles.verts[2].colors, Color4B(0, 255, 0, 255));
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[coloured->getAtlasIndex()].tr.colors, Color4B(0, 255, 0, 255));
    // The batch shows the full textured quad and not the triangle, so the flipped sprite has green
    // at the upper left and blue at the lower right. The coloured sprite sits around the origin
    // and does not reach these probes.
    EXPECT_EQ(readPixel(kSpriteProbeLeft, kSpriteProbeTop), kGreen);
    EXPECT_EQ(readPixel(kSpriteProbeRight, kSpriteProbeBottom), kBlue);
}

TEST_F(SpriteState, an_unknown_frame_name_gives_no_sprite_and_changes_nothing)
{
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    Sprite* sprite = Sprite::create();
    // Both setters are given names that cannot be found. The size is still zero afterwards, so
    // neither has put a frame on the sprite.
    sprite->setSpriteFrame("missing.png");
    sprite->setDisplayFrameWithAnimationName("no animation", 0);
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);

    // A frame naming a texture file that does not exist draws the white texture instead.
    SpriteFrame* orphan = SpriteFrame::createWithTextureFilename("gone.png", Rect(0, 0, 8, 8), false,
                                                                 Vec2::ZERO, Size(8, 8));
    // The size comes from the frame, not from a texture: 8 × 8 scaled by 4 covers pixels 16 to 48,
    // which includes the probe.
    Sprite* white = Sprite::createWithSpriteFrame(orphan);
    ASSERT_NE(white, nullptr);
    white->setScale(4);
    white->setPosition(32, 32);
    scene->addChild(white);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kWhite);
}

TEST_F(SpriteState, a_batched_sprite_keeps_the_batch_texture_and_hides_under_an_invisible_parent)
{
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    Texture2D* other = cachedTexture(SpritePicture(4, 4, kBlue), "other");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    Sprite* parent = Sprite::createWithTexture(texture);
    Sprite* child = Sprite::createWithTexture(texture);
    parent->setPosition(10, 10);
    // The position is relative to the parent's lower-left corner at (6, 6), so the child is
    // centred on (11, 11) and spans 7 to 15. None of its corners lies at zero, which the check for
    // hidden quads relies on.
    child->setPosition(5, 5);
    parent->addChild(child);
    batch->addChild(parent);
    scene->addChild(batch);

    // The batch draws all its quads from one texture, so the child has to ignore a different one.
    child->setTexture(other);
    EXPECT_EQ(child->getTexture(), texture);

    drawFrame();
    // Drawing clears the dirty flags once the quads in the atlas are up to date; without that, the
    // quad read below could be an old one.
    EXPECT_FALSE(parent->isDirty());
    EXPECT_FALSE(child->isDirty());
    const V3F_C4B_T2F_Quad shown = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()];
    EXPECT_NE(shown.tr.vertices, Vec3::ZERO);

    // Only the parent is hidden. The child's quad stays in the atlas, and all its corners fall on
    // one point so that it covers no pixels.
    parent->setVisible(false);
    drawFrame();
    const V3F_C4B_T2F_Quad hidden = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()];
    for (const V3F_C4B_T2F* v : {&hidden.tl, &hidden.bl, &hidden.tr, &hidden.br}) {
        EXPECT_EQ(v->vertices, Vec3::ZERO);
    }
}

TEST_F(SpriteState, a_sprite_given_a_frame_of_another_size_takes_its_children_along_alone_and_batched)
{
    for (const bool batched : {false, true}) {
        // Removes the nodes of the first pass, so that the pixels of the second come from the
        // batched sprites alone.
        scene->removeAllChildren();
        Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
        // The white block, first as a picture of 4 × 4 points, then untrimmed to 8 × 8.
        SpriteFrame* larger = SpriteFrame::createWithTexture(texture, Rect(4, 4, 4, 4), false, Vec2::ZERO, Size(8, 8));
        // The frame is used only after a drawFrame, and the main loop may empty the autorelease
        // pool. This reference keeps the frame alive until the release at the end of the pass.
        larger->retain();
        Sprite* parent = spriteTestScaled(Sprite::createWithTexture(texture, Rect(4, 4, 4, 4)), 4);
        parent->setPosition(32, 32);
        // With its default position and centred anchor, the child's middle lies on the parent's
        // lower-left corner. The parent covers pixels 24 to 40, so the child covers 16 to 32 and
        // the probe at (20, 20) is red.
        Sprite* child = Sprite::createWithTexture(texture, Rect(0, 0, 4, 4));  // red, on the corner
        parent->addChild(child);
        spriteTestShow(scene, parent, texture, batched);
        // Drawing once settles the child's place, so the second check fails if only the parent is
        // updated after the new frame.
        drawFrame();
        EXPECT_EQ(readPixel(20, 20), kRed) << (batched ? "batched" : "alone");

        // The parent's lower-left corner moves 8 pixels down and left; the child with it.
        parent->setSpriteFrame(larger);
        drawFrame();
        // The parent's box is now 8 × 4 = 32 pixels wide, from 16 to 48, so the child is centred
        // on (16, 16) and covers 8 to 24. This probe was outside it before.
        EXPECT_EQ(readPixel(12, 12), kRed) << (batched ? "batched" : "alone");
        EXPECT_EQ(readPixel(32, 32), kWhite) << (batched ? "batched" : "alone");
        larger->release();
    }
}

TEST_F(SpriteState, a_sprite_removed_from_its_batch_draws_itself_again)
{
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    Sprite* sprite = spriteTestScaled(Sprite::createWithTexture(texture), 4);
    sprite->setPosition(32, 32);
    batch->addChild(sprite);
    scene->addChild(batch);
    drawFrame();

    // removeChild gives up the batch's reference, which could be the last one, so the test holds
    // its own until the scene has taken the sprite.
    sprite->retain();
    batch->removeChild(sprite);
    // Both links to the batch must be cut, the node and the place in its atlas, or the sprite
    // would go on leaving its drawing to the batch.
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
    scene->addChild(sprite);
    sprite->release();
    // The empty batch node is still in the scene but adds no draw call; the single call is the
    // sprite's own.
    EXPECT_EQ(drawFrame(), 1);
    EXPECT_EQ(readPixel(kSpriteProbeLeft, kSpriteProbeTop), kRed);
    EXPECT_EQ(readPixel(kSpriteProbeRight, kSpriteProbeBottom), kWhite);
}

TEST_F(SpriteState, sprites_of_one_texture_are_drawn_with_one_call)
{
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    for (int i = 0; i < 12; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 4, 4));
        // The centres run from 4 to 59 in steps of 5 and each sprite is 4 wide, so all twelve lie
        // inside the 64-pixel view and none overlap.
        sprite->setPosition(float(4 + 5 * i), 20);
        scene->addChild(sprite);
    }
    // Sprites sharing a texture are merged; drawn one by one they would take 12 calls.
    EXPECT_EQ(drawFrame(), 1);
    EXPECT_EQ(readPixel(4, 20), kRed);
}

TEST_F(SpriteState, tinted_and_translucent_sprites_show_their_colour_beside_white_ones_frame_after_frame)
{
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    // Four sprites of 16 × 16 pixels along the bottom, on the black clear colour.
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 4; ++i) {
        Sprite* sprite = spriteTestScaled(Sprite::createWithTexture(texture), 2);
        sprite->setPosition(float(8 + 16 * i), 8);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    // Expected colour of the red, green, blue and white quadrants of sprite `i` with its
    // colour and opacity, within one step.
    const auto expectColours = [&](const char* frame) {
        const Rgba quadrants[4] = {kRed, kGreen, kBlue, kWhite};
        // Offsets from the sprite's centre to its quadrant centres, in the order of `quadrants`. A
        // quadrant is 8 pixels wide here, so its centre is 4 away.
        const int dx[4] = {-4, 4, -4, 4}, dy[4] = {4, 4, -4, -4};
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            // Colour and opacity are read from the sprite, so the same check works after every
            // change without a list of expected values.
            const Color3B tint = sprites[i]->getColor();
            const float opacity = sprites[i]->getOpacity() / 255.0f;
            const std::uint8_t tints[3] = {tint.r, tint.g, tint.b};
            for (int q = 0; q < 4; ++q) {
                const Rgba pixel = readPixel(int(8 + 16 * i) + dx[q], 8 + dy[q]);
                for (std::size_t c = 0; c < 3; ++c) {
                    // The background is black and adds nothing, so a channel is texel × tint ×
                    // opacity. In the white quadrant, a tint of 128 gives 255 × 128 / 255 = 128,
                    // and so does an opacity of 128. The tolerance of 1 allows for rounding.
                    EXPECT_NEAR(pixel[c], quadrants[q][c] * (tints[c] / 255.0f) * opacity, 1.0f)
                        << frame << ": sprite " << i << ", quadrant " << q << ", channel " << c;
                }
            }
        }
    };

    sprites[1]->setColor(Color3B(255, 128, 64));
    sprites[2]->setOpacity(128);
    // Tint and opacity must not split the batch: four sprites with different colours still go out
    // in one call.
    EXPECT_EQ(drawFrame(), 1);
    expectColours("mixed");

    // Back to plain white: nothing of the tinted frame may remain in the pixels.
    sprites[1]->setColor(Color3B::WHITE);
    sprites[2]->setOpacity(255);
    EXPECT_EQ(drawFrame(), 1);
    expectColours("all white");

    // Now the two outer sprites change, the ones that were white in both earlier frames.
    sprites[0]->setColor(Color3B(0, 255, 128));
    sprites[3]->setOpacity(64);
    EXPECT_EQ(drawFrame(), 1);
    expectColours("tinted again");
}

// A custom program that does not compile comes back null; a sprite given it draws nothing
// (the layer under it shows) instead of its quad in the program the layer drew with.
TEST_F(SpriteState, a_sprite_given_a_program_that_did_not_build_draws_nothing)
{
    Texture2D* texture = cachedTexture(SpritePicture(8, 8, kRed), "red");
    // An opaque blue layer over the whole surface makes a missing sprite visible as blue.
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), kSize, kSize));
    Sprite* sprite = spriteTestScaled(Sprite::createWithTexture(texture), 4);
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    // Shows that the sprite covers the layer with its normal program, so the blue read later can
    // only come from the sprite not being drawn.
    drawFrame();
    ASSERT_EQ(readPixel(32, 32), kRed);

    GLProgram* broken = programThatDidNotBuild();
    ASSERT_EQ(broken, nullptr);
    sprite->setGLProgram(broken);
    EXPECT_EQ(drawFrame(), 1) << "the layer alone";
    EXPECT_EQ(readPixel(32, 32), kBlue);
}

TEST_F(SpriteState, a_sprite_outside_the_view_is_not_submitted_until_it_moves_back)
{
    Texture2D* texture = cachedTexture(quadrantPicture(), "quadrants");
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Far outside the 64 × 64 view, so the frame is expected to make no draw call.
    sprite->setPosition(500, 500);
    scene->addChild(sprite);
    EXPECT_EQ(drawFrame(), 0);
    EXPECT_EQ(drawFrame(), 0);  // the remembered answer holds while nothing moves

    // The move has to discard the remembered answer. The sprite now covers pixels 0 to 8, and (2,
    // 6) is the centre of its red upper-left quadrant.
    sprite->setPosition(4, 4);
    EXPECT_EQ(drawFrame(), 1);
    EXPECT_EQ(readPixel(2, 6), kRed);
}

}  // namespace
}  // namespace engine::test
