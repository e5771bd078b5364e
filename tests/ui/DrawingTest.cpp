// Pixels read back from layouts and nine-slice sprites drawn by the director.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteTestSupport.h"
#include "ui/Layout.h"
#include "ui/Scale9Sprite.h"

namespace engine::test {
namespace {

using ui::Layout;
using ui::Scale9Sprite;

// Builds small scenes, draws a frame of each and compares pixels read back from the surface with
// expected colours, first for clipping layouts and then for nine-slice sprites. The layout tests
// combine a clipping layout with a green layer larger than it, so a green pixel outside the layout
// means the clip failed. The sprite tests paint pictures in memory, hand them over as PNG files,
// cached textures or sheet frames, and probe where corners, edges and centre land. Pictures count
// y down from the top, while surface points count y up from the bottom. Loops that build a new
// scene for each case empty the shared scene first, so nothing from the previous case can colour a
// probe.
class LayoutClipping : public SpriteSceneTest {
protected:
    // A layout at `origin` of `size` holding a green layer that covers the whole surface.
    Layout* clippedLayout(Node* parent, Vec2 origin, Size size, Layout::ClippingType type)
    {
        // The origin is relative to the parent, so a layout at (10, 10) inside another at (10, 10)
        // starts at surface point (20, 20).
        Layout* layout = Layout::create();
        layout->setPosition(origin);
        layout->setContentSize(size);
        layout->setClippingType(type);
        layout->setClippingEnabled(true);
        parent->addChild(layout);
        return layout;
    }
    // Here the origin is the layout's corner on the surface, not in its parent. Negating it puts
    // the layer's corner back at surface (0, 0): the nested layout at (20, 20) gets its layer at
    // (-20, -20). With a wrong origin, part of the surface would stay clear for want of paint
    // instead of because of the clip.
    void fill(Layout* layout, Vec2 origin)
    {
        LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 255), 64, 64);
        layer->setPosition(-origin);
        layout->addChild(layer);
    }
};

TEST_F(LayoutClipping, children_draw_only_inside_every_enclosing_clipping_rectangle)
{
    for (auto type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        SCOPED_TRACE(type == Layout::ClippingType::STENCIL ? "stencil" : "scissor");
        scene->removeAllChildren();
        // Outer 10..40 on both axes; inner from (20, 20) sized 30, cut by the outer to 20..40.
        Layout* outer = clippedLayout(scene, {10, 10}, {30, 30}, type);
        Layout* inner = clippedLayout(outer, {10, 10}, {30, 30}, type);
        fill(inner, {20, 20});
        drawFrame();
        // (15, 15) is inside the outer layout only. (45, 45) is inside the inner layout's own
        // 20..50 but past the outer edge at 40, so it turns green if the inner clip replaces the
        // outer one instead of being cut by it. (25, 45) and (45, 25) test that cut on one axis at
        // a time.
        const struct {
            int x, y;
            Rgba colour;
        } probes[] = {
            {25, 25, kGreen}, {38, 38, kGreen}, {21, 38, kGreen},
            {15, 15, kClear}, {45, 45, kClear}, {25, 45, kClear}, {45, 25, kClear}, {5, 5, kClear},
        };
        for (const auto& p : probes) {
            EXPECT_EQ(readPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
        }
        // The rectangle is the one left by the draw: the inner layout is 30 points wide, yet
        // reports 20 because the outer one ends at 40.
        if (type == Layout::ClippingType::SCISSOR) {
            EXPECT_EQ(inner->getClippingRect().origin, Vec2(20, 20));
            EXPECT_EQ(inner->getClippingRect().size, Size(20, 20));
        }
    }
}

TEST_F(LayoutClipping, a_layout_with_a_global_z_order_still_clips_its_children)
{
    for (auto type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        // Both signs are tried because a positive global z is drawn after the nodes at zero and a
        // negative one before them.
        for (const float globalZ : {3.0f, -2.0f}) {
            SCOPED_TRACE(std::string(type == Layout::ClippingType::STENCIL ? "stencil" : "scissor") +
                         " global z " + std::to_string(globalZ));
            scene->removeAllChildren();
            Layout* layout = clippedLayout(scene, {16, 16}, {32, 32}, type);
            // Only the layout is given the global z; the layer added next is not. The clip has to
            // start before and end after that child even though the layout itself is sorted
            // elsewhere in the draw order.
            layout->setGlobalZOrder(globalZ);
            fill(layout, {16, 16});
            drawFrame();
            // The layout covers 16..48 on both axes, so these points are its centre, one below and
            // to the left of it, and one to its right.
            EXPECT_EQ(readPixel(32, 32), kGreen);
            EXPECT_EQ(readPixel(4, 4), kClear);
            EXPECT_EQ(readPixel(60, 32), kClear);
        }
    }
}

TEST_F(LayoutClipping, a_mirrored_layout_clips_to_the_area_it_covers)
{
    // Each layout is 20 x 20 and mirrored back over the square 20..40 on the mirrored axis.
    const struct {
        // A layout at x 40 with a scale of -1 maps its local 0..20 to 40..20, so it covers 20..40
        // with its origin on the right. A clip that took the origin as the left edge would cover
        // 40..60 instead. The green points sit just inside two opposite corners and the clear ones
        // just past the edges.
        const char* name;
        Vec2 position;
        Vec2 scale;
        bool insideClippingOuter;  // an outer layout over x 0..30 cuts it to 20..30
        std::vector<Vec2> green, clear;
    } cases[] = {
        {"mirrored across", {40, 10}, {-1, 1}, false, {{21, 15}, {39, 29}}, {{19, 15}, {41, 15}, {30, 9}, {30, 31}}},
        {"mirrored upside down", {10, 40}, {1, -1}, false, {{15, 21}, {29, 39}}, {{15, 19}, {15, 41}, {9, 30}, {31, 30}}},
        {"mirrored inside a clipping layout", {40, 10}, {-1, 1}, true, {{21, 15}, {29, 29}}, {{19, 15}, {31, 15}, {30, 31}}},
    };
    for (const auto& c : cases) {
        for (auto type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
            SCOPED_TRACE(std::string(c.name) + (type == Layout::ClippingType::STENCIL ? ", stencil" : ", scissor"));
            scene->removeAllChildren();
            Node* parent = scene;
            // The outer layout covers x 0..30 and the full height of the surface, so only the
            // right side of the mirrored layout is cut, from 40 down to 30.
            if (c.insideClippingOuter) parent = clippedLayout(scene, {0, 0}, {30, 64}, type);
            Layout* layout = clippedLayout(parent, c.position, {20, 20}, type);
            layout->setScale(c.scale.x, c.scale.y);
            // The layer spans local -64..64. Mirrored about x 40 that is surface -24..104, and
            // unmirrored from 10 it is -54..74, so both cover 0..64. The 64-point layer of fill()
            // would not: mirrored at 40 it reaches only down to x 16.
            LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 255), 128, 128);
            layer->setPosition(Vec2(-64, -64));  // the whole surface, either way round
            layout->addChild(layer);
            drawFrame();
            for (const Vec2& p : c.green) EXPECT_EQ(readPixel(int(p.x), int(p.y)), kGreen) << p.x << "," << p.y;
            for (const Vec2& p : c.clear) EXPECT_EQ(readPixel(int(p.x), int(p.y)), kClear) << p.x << "," << p.y;
        }
    }
}

TEST_F(LayoutClipping, a_stencil_layout_and_a_clipping_node_nest_in_each_other)
{
    // A clipping node keeping the rectangle from the origin to (width, height).
    auto clipper = [](float width, float height) {
        // The polygon is the mask of the clipping node. It has a border width of 0, so the kept
        // area is exactly width by height.
        DrawNode* shape = DrawNode::create();
        const Vec2 corners[4] = {Vec2(0, 0), Vec2(width, 0), Vec2(width, height), Vec2(0, height)};
        shape->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
        return ClippingNode::create(shape);
    };
    // Both nestings are tried because the layout and the clipping node each have to respect a
    // stencil mask that the other has already set up.
    for (const bool layoutInside : {true, false}) {
        SCOPED_TRACE(layoutInside ? "layout in a clipping node" : "clipping node in a layout");
        scene->removeAllChildren();
        // The outer mask keeps the left half, the inner one the bottom half.
        Node* outer = nullptr;
        Node* inner = nullptr;
        if (layoutInside) {
            outer = clipper(32, 64);
            scene->addChild(outer);
            // The layout is as wide as the surface and 32 high, so the left half is cut by the
            // outer mask alone and the bottom half by this one alone.
            inner = clippedLayout(outer, {0, 0}, {64, 32}, Layout::ClippingType::STENCIL);
        } else {
            outer = clippedLayout(scene, {0, 0}, {32, 64}, Layout::ClippingType::STENCIL);
            inner = clipper(64, 32);
            outer->addChild(inner);
        }
        inner->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 64, 64));
        // Drawn after the inner mask, inside the outer one only: a band across the top.
        LayerColor* after = LayerColor::create(Color4B(0, 0, 255, 255), 64, 16);
        after->setPosition(0, 40);
        // The local z of 5 sorts the band after the inner node, so it is drawn once the inner mask
        // has been taken away again.
        outer->addChild(after, 5);
        drawFrame();
        // Blue at (16, 48) shows that the inner mask no longer applies, and clear at (48, 48) that
        // the outer one still does. Green needs both masks, which only the bottom left quarter
        // passes.
        const struct {
            int x, y;
            Rgba colour;
        } probes[] = {
            {16, 16, kGreen}, {48, 16, kClear}, {16, 48, kBlue}, {48, 48, kClear}, {48, 36, kClear},
        };
        for (const auto& p : probes) {
            EXPECT_EQ(readPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
        }
        // -1 means no stencil level is in use, so each level taken during the frame was given
        // back.
        EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
    }
}

TEST_F(LayoutClipping, the_gl_clipping_state_is_restored_after_the_pass)
{
    for (auto type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        scene->removeAllChildren();
        // The layout covers only 10..20, well away from the blue layer at 50..58. A scissor box or
        // stencil test left on would therefore remove the blue pixel.
        fill(clippedLayout(scene, {10, 10}, {10, 10}, type), {10, 10});
        LayerColor* after = LayerColor::create(Color4B(0, 0, 255, 255), 8, 8);
        after->setPosition(Vec2(50, 50));
        // The higher local z makes this layer draw after the clipping layout, which the check
        // depends on.
        scene->addChild(after, 5);
        drawFrame();
        EXPECT_EQ(readPixel(54, 54), kBlue);
        // The pixel alone would not show a test left enabled with harmless settings, so the GL
        // switches are read as well.
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

// At a scale of 2.13 pixels per point with bars above and below, a scissor layout over points
// 5..25 by 5..15 covers pixels 10.7..53.3 by 21.3..42.7: it shows the pixels whose centres are
// inside, also for what it draws after a clipping layout nested in it has put its box back.
TEST_F(LayoutClipping, a_scaled_and_letterboxed_scissor_keeps_to_the_pixels_of_the_layout)
{
    // SHOW_ALL takes the smaller of 64/30 and 64/20, about 2.13. The 20 points of height then fill
    // 42.7 pixels, leaving bars of 10.7 above and below, so point y 5 lands on pixel 10.7 + 10.7 =
    // 21.3.
    ASSERT_NE(ensureDirectorWithView(kSize, kSize, 30, 20, ResolutionPolicy::SHOW_ALL), nullptr);
    Layout* outer = clippedLayout(scene, {5, 5}, {20, 10}, Layout::ClippingType::SCISSOR);
    // This empty layout goes in before the green layer, so its smaller box is set and the outer
    // one put back before anything visible is drawn. If it were added after the fill, the restored
    // box would go untested.
    clippedLayout(outer, {0, 0}, {5, 5}, Layout::ClippingType::SCISSOR);
    fill(outer, {5, 5});
    drawFrame();
    // Each pair straddles one edge. Pixel 10 has its centre at 10.5, left of 10.7, and stays
    // clear, while 11 at 11.5 is green. At the right edge, 53.3, pixel 52 is in and 53 at 53.5 is
    // out.
    const struct {
        int x, y;
        Rgba colour;
    } probes[] = {
        {10, 30, kClear}, {11, 30, kGreen}, {52, 30, kGreen}, {53, 30, kClear},
        {30, 20, kClear}, {30, 21, kGreen}, {30, 42, kGreen}, {30, 43, kClear},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(readPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(LayoutClipping, switching_clipping_type_or_off_keeps_drawing_right)
{
    Layout* layout = clippedLayout(scene, {10, 10}, {10, 10}, Layout::ClippingType::STENCIL);
    fill(layout, {10, 10});
    // The steps act on one layout in order, so each starts from what the previous frame left
    // behind. The last one turns clipping off, and the layer then shows outside the layout too.
    const struct {
        bool enabled;
        Layout::ClippingType type;
        Rgba outside;
    } steps[] = {
        {true, Layout::ClippingType::SCISSOR, kClear},
        {true, Layout::ClippingType::STENCIL, kClear},
        {false, Layout::ClippingType::STENCIL, kGreen},
    };
    for (const auto& step : steps) {
        layout->setClippingType(step.type);
        layout->setClippingEnabled(step.enabled);
        drawFrame();
        EXPECT_EQ(readPixel(15, 15), kGreen);
        // (30, 30) is outside the layout's 10..20 but under the green layer, so its colour depends
        // only on whether clipping is on.
        EXPECT_EQ(readPixel(30, 30), step.outside);
    }
}

TEST_F(LayoutClipping, solid_and_gradient_backgrounds_keep_one_layer_sized_to_the_layout)
{
    Layout* layout = Layout::create();
    layout->setContentSize(Size(20, 20));
    scene->addChild(layout);
    layout->setBackGroundColor(Color3B(255, 0, 0));
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    drawFrame();
    EXPECT_EQ(readPixel(10, 10), kRed);
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    // Changing the type must replace the solid layer, not add a second one beside it. Background
    // nodes are protected children, kept apart from those added with addChild.
    EXPECT_EQ(layout->getProtectedChildren().size(), 1u);
    // -2 puts the colour below the background image, which sits at -1.
    EXPECT_EQ(layout->getBackGroundColorLayer()->getLocalZOrder(), -2);
    layout->setContentSize(Size(40, 40));
    // The layer follows the layout at once, with no frame drawn in between.
    EXPECT_EQ(layout->getBackGroundColorLayer()->getContentSize(), Size(40, 40));
    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    EXPECT_TRUE(layout->getProtectedChildren().empty());
}

// The pixel with each channel rounded to 0 or 255: slices sample their texture with linear
// filtering, so neighbouring colours bleed a little into every edge pixel.
Rgba dominantAt(int x, int y)
{
    Rgba pixel = readPixel(x, y);
    // A blended (200, 40, 10) becomes (255, 0, 0). The alpha channel is rounded too, so a colour
    // compared with the result must have only channels of 0 or 255.
    for (auto& channel : pixel) channel = channel >= 128 ? 255 : 0;
    return pixel;
}

// A 6 × 6 picture with 2-pixel red corners, green edges and a blue centre.
SpritePicture framedPicture()
{
    // Green goes down first and the later paints cover it, so only the four edges stay green. The
    // top rows read red, green, red and the middle rows green, blue, green, two pixels each.
    SpritePicture picture(6, 6, kGreen);
    picture.paint(2, 2, 2, 2, kBlue);
    for (int x : {0, 4}) {
        for (int y : {0, 4}) picture.paint(x, y, 2, 2, kRed);
    }
    return picture;
}

// Adds to the sprite fixture a way to register a frame that its sheet stores turned. The sheet's
// picture has to be written before the call, because loading the sheet needs its texture.
class NineSlice : public SpriteSceneTest {
protected:
    // Caches the sheet `plist` holding the one untrimmed frame `name`, stored turned at `rect`
    // ("{{x,y},{w,h}}") of `textureFile` (by default the picture named after the sheet).
    void cacheTurnedFrame(const std::string& plist, const std::string& name, const std::string& rect,
                          const std::string& size, const std::string& textureFile = "")
    {
        ValueMap frame;
        frame["frame"] = Value(rect);
        frame["rotated"] = Value(true);
        frame["offset"] = Value("{0,0}");
        frame["sourceSize"] = Value(size);
        ValueMap frames;
        frames[name] = Value(frame);
        ValueMap metadata;
        // Format 2 is the sheet layout that names its entries frame, rotated, offset and
        // sourceSize, as filled in above.
        metadata["format"] = Value(2);
        if (!textureFile.empty()) metadata["textureFileName"] = Value(textureFile);
        writeSheet(plist, frames, metadata);
        // The frame goes into the shared cache, where createWithSpriteFrameName later finds it by
        // its name.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    }
};

TEST_F(NineSlice, corners_keep_their_size_while_edges_and_centre_stretch)
{
    writePng("framed.png", framedPicture());
    // The caps stay 2 pixels and the middle takes the rest: at 30 by 12 it spans x 2..28 and y
    // 2..10, so (28, 10) is the first pixel of the top right corner. At 2 by 2 the caps alone
    // would need 4 pixels, so they shrink and only corners are left.
    const struct {
        const char* name;
        Size size;
        std::vector<std::pair<Vec2, Rgba>> probes;  // points relative to the sprite's corner (10, 10)
    } cases[] = {
        {"natural size", {6, 6}, {{{1, 1}, kRed}, {{3, 1}, kGreen}, {{3, 3}, kBlue}, {{5, 5}, kRed}, {{7, 3}, kClear}}},
        {"wide", {30, 12},
         {{{1, 1}, kRed}, {{28, 10}, kRed}, {{15, 1}, kGreen}, {{1, 6}, kGreen}, {{15, 6}, kBlue}, {{28, 6}, kGreen},
          {{31, 6}, kClear}, {{15, 13}, kClear}}},
        {"tall", {8, 40}, {{{1, 38}, kRed}, {{4, 20}, kBlue}, {{7, 20}, kGreen}, {{4, 41}, kClear}}},
        {"smaller than the caps", {2, 2}, {{{0, 0}, kRed}, {{1, 1}, kRed}, {{3, 3}, kClear}}},
        {"zero", {0, 0}, {{{0, 0}, kClear}, {{1, 1}, kClear}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Scale9Sprite* sprite = Scale9Sprite::create("framed.png", Rect(2, 2, 2, 2));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getOriginalSize(), Size(6, 6));
        // With the anchor at zero the position is the bottom left corner, which the probes are
        // measured from.
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(Vec2(10, 10));
        sprite->setPreferredSize(c.size);
        scene->addChild(sprite);
        drawFrame();
        for (const auto& probe : c.probes) {
            EXPECT_EQ(dominantAt(10 + int(probe.first.x), 10 + int(probe.first.y)), probe.second)
                << probe.first.x << "," << probe.first.y;
        }
    }
}

TEST_F(NineSlice, layout_background_image_is_centred_or_stretched_over_the_layout)
{
    writePng("framed.png", framedPicture());
    Layout* layout = Layout::create();
    layout->setPosition(Vec2(10, 10));
    layout->setContentSize(Size(30, 30));
    scene->addChild(layout);
    // The insets are set before there is an image, so they have to be kept and applied when one is
    // loaded.
    layout->setBackGroundImageCapInsets(Rect(2, 2, 2, 2));
    layout->setBackGroundImage("framed.png");
    layout->setBackGroundImage("");  // ignored
    // The size is still that of the first image, so the empty name neither cleared nor replaced
    // it.
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(6, 6));
    EXPECT_EQ(layout->getBackGroundImage()->getLocalZOrder(), -1);

    // One layout goes through all the steps, so they also test the changes between modes. In the
    // first, the layout at 10..40 centres the 6-pixel image at 22..28. In the last, a 40 by 20
    // layout has its centre at (30, 20), and (25, 20), which the image covered in the first step,
    // must be clear.
    const struct {
        const char* name;
        bool scale9;
        Size size;
        std::vector<std::pair<Vec2, Rgba>> probes;  // surface points
    } steps[] = {
        {"own size, centred at 25", false, {30, 30},
         {{{25, 25}, kBlue}, {{23, 23}, kRed}, {{27, 27}, kRed}, {{20, 20}, kClear}, {{11, 11}, kClear}}},
        {"nine-slice over the layout", true, {30, 30},
         {{{11, 11}, kRed}, {{38, 38}, kRed}, {{25, 11}, kGreen}, {{25, 25}, kBlue}, {{41, 41}, kClear}}},
        {"nine-slice follows a resize", true, {20, 20},
         {{{11, 11}, kRed}, {{29, 29}, kRed}, {{20, 20}, kBlue}, {{35, 35}, kClear}}},
        {"own size moves to the new centre", false, {40, 20},
         {{{30, 20}, kBlue}, {{28, 18}, kRed}, {{25, 20}, kClear}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        layout->setBackGroundImageScale9Enabled(step.scale9);
        layout->setContentSize(step.size);
        drawFrame();
        for (const auto& probe : step.probes) {
            EXPECT_EQ(dominantAt(int(probe.first.x), int(probe.first.y)), probe.second)
                << probe.first.x << "," << probe.first.y;
        }
    }

    layout->setBackGroundImageOpacity(0);
    drawFrame();
    // This point was blue in the last step, so clear here comes from the opacity.
    EXPECT_EQ(readPixel(30, 20), kClear);

    auto* copy = dynamic_cast<Layout*>(layout->clone());
    ASSERT_NE(copy, nullptr);
    // The last step switched nine-slice drawing off, and the copy takes over that setting along
    // with the image and its insets.
    EXPECT_FALSE(copy->isBackGroundImageScale9Enabled());
    EXPECT_EQ(copy->getBackGroundImageTextureSize(), Size(6, 6));
    EXPECT_EQ(copy->getBackGroundImageCapInsets().size, Size(2, 2));
    EXPECT_EQ(copy->getBackGroundImageOpacity(), 255) << "image colour and opacity are not copied";
}

// The framed picture with a white top-left corner, so that every turn and mirror shows.
SpritePicture markedPicture()
{
    SpritePicture picture = framedPicture();
    picture.paint(0, 0, 2, 2, kWhite);
    return picture;
}

// `picture` inside a one-pixel nine-patch border whose markers cover `insets` of the whole.
SpritePicture withNinePatchBorder(const SpritePicture& picture, Rect insets)
{
    SpritePicture framed(picture.width + 2, picture.height + 2, Rgba{0, 0, 0, 0});  // unmarked: transparent
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Pixels are stored row by row from the top, four bytes each, so pixel (x, y) starts
            // at byte (y * width + x) * 4.
            const std::uint8_t* p = &picture.pixels[std::size_t((y * picture.width + x) * 4)];
            framed.paint(x + 1, y + 1, 1, 1, Rgba{p[0], p[1], p[2], p[3]});
        }
    }
    const Rgba marker{0, 0, 0, 255};
    // The insets count in pixels of the bordered image: Rect(3, 3, 2, 2) marks columns 3 and 4 of
    // the top row, which are columns 2 and 3 of the picture itself.
    framed.paint(int(insets.origin.x), 0, int(insets.size.width), 1, marker);
    framed.paint(0, int(insets.origin.y), 1, int(insets.size.height), marker);
    return framed;
}

// `picture` as a sheet stores a rotated frame: turned a quarter turn clockwise.
SpritePicture turnedClockwise(const SpritePicture& picture)
{
    SpritePicture turned(picture.height, picture.width, kClear);
    for (int ty = 0; ty < turned.height; ++ty) {
        for (int tx = 0; tx < turned.width; ++tx) {
            // Works back from the target pixel to its source. In a 6 by 6 picture the target's top
            // right (5, 0) reads source (0, 0), so the white corner moves to the top right, and
            // the target's top left reads the source's bottom left (0, 5).
            const int x = ty, y = picture.height - 1 - tx;
            const std::uint8_t* p = &picture.pixels[std::size_t((y * picture.width + x) * 4)];
            turned.paint(tx, ty, 1, 1, Rgba{p[0], p[1], p[2], p[3]});
        }
    }
    return turned;
}

TEST_F(NineSlice, nine_patch_files_and_rotated_frames_slice_like_the_plain_picture)
{
    writePng("marked.9.png", withNinePatchBorder(markedPicture(), Rect(3, 3, 2, 2)));
    writePng("turned.png", turnedClockwise(markedPicture()));
    cacheTurnedFrame("turned.plist", "marked.png", "{{0,0},{6,6}}", "{6,6}");

    // The texture rectangles follow from the storage. The border shifts the nine-patch corners by
    // one pixel, to (1, 1) and (5, 5). The quarter turn moves the top left corner to (4, 0) and
    // the bottom right one to (0, 4).
    const struct {
        const char* name;
        // A function instead of a ready sprite, so that each is created inside the loop, just
        // before it is used.
        Scale9Sprite* (*make)();
        bool ninePatch;
        Rect topLeft;  // where the corners are cut from the texture
        Rect bottomRight;
    } cases[] = {
        {"nine-patch file", [] { return Scale9Sprite::create("marked.9.png"); }, true, Rect(1, 1, 2, 2),
         Rect(5, 5, 2, 2)},
        {"rotated frame", [] { return Scale9Sprite::createWithSpriteFrameName("marked.png", Rect(2, 2, 2, 2)); },
         false, Rect(4, 0, 2, 2), Rect(0, 4, 2, 2)},
    };
    // Points relative to the sprite's corner (10, 10), y up, for a 30 × 12 sprite.
    const std::pair<Vec2, Rgba> probes[] = {
        {{1, 10}, kWhite}, {{28, 10}, kRed}, {{1, 1}, kRed},    {{28, 1}, kRed},   {{15, 1}, kGreen},
        {{15, 10}, kGreen}, {{1, 6}, kGreen}, {{28, 6}, kGreen}, {{15, 6}, kBlue}, {{31, 6}, kClear},
        {{15, 13}, kClear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Scale9Sprite* sprite = c.make();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->isNinePatchImage(), c.ninePatch);
        EXPECT_EQ(sprite->getContentSize(), Size(6, 6)) << "the border is not part of the image";
        // The cut rectangles are compared as well as the pixels, because three of the corners are
        // the same red and a mix-up among them would not show on the surface.
        for (auto [slice, rect] : {std::pair{Scale9Sprite::TOP_LEFT, c.topLeft}, {Scale9Sprite::BOTTOM_RIGHT, c.bottomRight}}) {
            ASSERT_NE(sprite->getSlice(slice), nullptr);
            const Rect cut = sprite->getSlice(slice)->getTextureRect();
            EXPECT_EQ(cut.origin, rect.origin) << "slice " << slice;
            EXPECT_EQ(cut.size, rect.size) << "slice " << slice;
        }
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(Vec2(10, 10));
        sprite->setPreferredSize(Size(30, 12));
        scene->addChild(sprite);
        drawFrame();
        for (const auto& probe : probes) {
            EXPECT_EQ(dominantAt(10 + int(probe.first.x), 10 + int(probe.first.y)), probe.second)
                << probe.first.x << "," << probe.first.y;
        }
    }
}

TEST_F(NineSlice, insets_beyond_the_image_or_missing_images_cut_nothing_negative)
{
    writePng("framed.png", framedPicture());
    // The picture is 6 pixels wide, so insets of 4 + 10 would leave a right cap of -8, and a start
    // at 9 lies wholly outside. Such values have to be cut back to the image.
    const struct {
        const char* name;
        Rect insets;
    } cases[] = {
        {"zero insets cut thirds", Rect()},
        {"insets past both edges", Rect(4, 4, 10, 10)},
        {"insets starting outside", Rect(9, 9, 3, 3)},
        {"negative insets", Rect(-3, -3, 2, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Scale9Sprite* sprite = Scale9Sprite::create("framed.png", c.insets);
        ASSERT_NE(sprite, nullptr);
        sprite->setPreferredSize(Size(20, 20));
        scene->addChild(sprite);
        drawFrame();
        for (int i = 0; i < 9; ++i) {
            // A slice may be absent, so only those that exist are checked.
            if (Sprite* slice = sprite->getSlice(Scale9Sprite::Slice(i))) {
                EXPECT_GE(slice->getContentSize().width, 0.0f);
                EXPECT_GE(slice->getScaleX(), 0.0f);
                EXPECT_GE(slice->getScaleY(), 0.0f);
                // A stretch is a wanted size divided by an image size, so a slice with no width or
                // height could otherwise end up infinite or NaN.
                EXPECT_TRUE(std::isfinite(slice->getScaleX()) && std::isfinite(slice->getScaleY()));
            }
        }
    }
    scene->removeAllChildren();
    Scale9Sprite* missing = Scale9Sprite::create("no-such-image.png");
    // A missing image still gives a sprite that can be sized, added and drawn; it just has no
    // picture inside, as the last check shows.
    ASSERT_NE(missing, nullptr);
    missing->setPreferredSize(Size(20, 20));
    scene->addChild(missing);
    drawFrame();
    EXPECT_EQ(missing->getSprite(), nullptr);
}

TEST_F(NineSlice, slicing_off_draws_the_whole_image_once_and_flips_keep_the_scale)
{
    writePng("framed.png", framedPicture());
    Scale9Sprite* sprite = Scale9Sprite::create("framed.png", Rect(2, 2, 2, 2));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(Vec2(10, 10));
    sprite->setPreferredSize(Size(30, 30));
    // The node keeps its preferred 30 by 30 while the image inside is no longer stretched.
    sprite->setScale9Enabled(false);
    scene->addChild(sprite);
    drawFrame();
    // The image keeps its 6 × 6 size, centred in the node: 22..28.
    EXPECT_EQ(dominantAt(25, 25), kBlue);
    EXPECT_EQ(dominantAt(27, 27), kRed);
    EXPECT_EQ(dominantAt(20, 20), kClear);
    EXPECT_EQ(sprite->getSlice(Scale9Sprite::CENTRE), nullptr);

    sprite->setScale9Enabled(true);
    sprite->setScaleX(2);
    sprite->setFlippedX(true);
    EXPECT_EQ(sprite->getScaleX(), 2);
    // The flip is held as a negative scale on the node. The sprite's own getter hides the sign, so
    // callers read back the 2 they set; the qualified call reads the node's value directly.
    EXPECT_EQ(sprite->Node::getScaleX(), -2);
    EXPECT_NE(sprite->getSlice(Scale9Sprite::CENTRE), nullptr);
}

TEST_F(NineSlice, a_part_of_a_sheet_given_to_the_sprite_shows_that_part_alone_sliced_or_not)
{
    // A 12 × 6 sheet: the framed picture on the left half, white on the right.
    SpritePicture sheet(12, 6, kWhite);
    const SpritePicture framed = framedPicture();
    for (int y = 0; y < 6; ++y) {
        // A row of the framed picture is 24 bytes and a row of the sheet 48, so each copy fills
        // the left half and leaves the right half white.
        std::copy_n(framed.pixels.begin() + y * 6 * 4, 6 * 4, sheet.pixels.begin() + y * 12 * 4);
    }
    writePng("sheet.png", sheet);
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(cachedTexture(sheet, "sheet"), Rect(0, 0, 6, 6), false, Vec2::ZERO, Size(6, 6));
    frame->retain();  // outlives the autorelease pool drained by each frame drawn
    const Rect insets(2, 2, 2, 2);
    const struct {
        const char* how;
        std::function<void(Scale9Sprite*)> give;
    } ways[] = {
        {"setSpriteFrame", [&](Scale9Sprite* sprite) { sprite->setSpriteFrame(frame, insets); }},
        {"initWithFile with a rect", [&](Scale9Sprite* sprite) { sprite->initWithFile("sheet.png", Rect(0, 0, 6, 6), insets); }},
    };
    for (const auto& way : ways) {
        for (bool sliced : {false, true}) {
            SCOPED_TRACE(testing::Message() << way.how << (sliced ? ", sliced" : ", not sliced"));
            scene->removeAllChildren();
            Scale9Sprite* sprite = Scale9Sprite::create();
            // The mode is set before the image is given, so both ways of giving one must respect a
            // choice already made.
            sprite->setScale9Enabled(sliced);
            way.give(sprite);
            sprite->setAnchorPoint(Vec2::ZERO);
            sprite->setPosition(Vec2(10, 10));
            scene->addChild(sprite);
            drawFrame();
            // The size comes from the part, not from the 12 by 6 sheet. The sprite therefore ends
            // at x 16, and the white half would show at 16..22 if the whole sheet were drawn.
            EXPECT_EQ(sprite->getContentSize(), Size(6, 6));
            EXPECT_EQ(dominantAt(11, 11), kRed);
            EXPECT_EQ(dominantAt(13, 13), kBlue);
            EXPECT_EQ(dominantAt(14, 12), kGreen);
            EXPECT_EQ(dominantAt(18, 12), kClear);  // where the rest of the sheet would be
        }
    }
    frame->release();
}

// `picture` painted into `sheet` with its top-left corner at (x, y).
void pasteInto(SpritePicture& sheet, const SpritePicture& picture, int x, int y)
{
    // Rows are overwritten whole, transparent pixels included. The picture has to fit inside the
    // sheet at (x, y), because nothing here cuts it to the sheet's edges.
    for (int row = 0; row < picture.height; ++row) {
        std::copy_n(picture.pixels.begin() + row * picture.width * 4, picture.width * 4,
                    sheet.pixels.begin() + ((y + row) * sheet.width + x) * 4);
    }
}

// The dominant colours of a block of the surface, one letter each (R, G, B, W, Y, . for the
// clear colour, ? for anything else), a line per row from the top.
std::string blockAt(int x, int y, int w, int h)
{
    const std::pair<Rgba, char> names[] = {{kRed, 'R'},   {kGreen, 'G'}, {kBlue, 'B'},
                                           {kWhite, 'W'}, {kClear, '.'}, {Rgba{255, 255, 0, 255}, 'Y'}};
    std::string out;
    // Surface rows count upwards, so the walk starts at the highest one and the text reads the way
    // the picture looks. A failed comparison then prints both blocks as small images.
    for (int row = y + h - 1; row >= y; --row) {
        for (int column = x; column < x + w; ++column) {
            const Rgba pixel = dominantAt(column, row);
            char letter = '?';
            for (const auto& [colour, name] : names) {
                if (pixel == colour) letter = name;
            }
            out += letter;
        }
        out += '\n';
    }
    return out;
}

TEST_F(NineSlice, a_trimmed_sheet_frame_sliced_at_its_own_size_shows_what_the_plain_sprite_shows)
{
    // The marked picture is the part a packer kept of an 8 × 8 image whose other two rows and
    // columns were empty; the sheet around it is yellow, so a slice cut past the frame shows.
    const SpritePicture kept = markedPicture();
    const struct {
        const char* name;
        bool rotated;
        // A kept part at the top left of the 8 by 8 image covers x 0..6 and y 2..8, so its centre
        // is (3, 5) against the image's (4, 4), an offset of (-1, 1).
        Vec2 offset;  // of the kept part's centre from the image's centre, y up
    } cases[] = {
        {"upright, kept at the top left", false, Vec2(-1, 1)},
        {"upright, kept at the bottom right", false, Vec2(1, -1)},
        {"turned, kept at the top left", true, Vec2(-1, 1)},
        {"turned, kept at the bottom right", true, Vec2(1, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpritePicture sheet(16, 16, Rgba{255, 255, 0, 255});
        pasteInto(sheet, c.rotated ? turnedClockwise(kept) : kept, 4, 4);
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(cachedTexture(sheet, c.name), Rect(4, 4, 6, 6), c.rotated, c.offset, Size(8, 8));
        scene->removeAllChildren();
        // The unsliced sprite is the reference: it already puts the trimmed part in its place
        // within the full image.
        Sprite* plain = Sprite::createWithSpriteFrame(frame);
        plain->setAnchorPoint(Vec2::ZERO);
        plain->setPosition(Vec2(4, 4));
        scene->addChild(plain);
        Scale9Sprite* sliced = Scale9Sprite::create();
        // The insets refer to the untrimmed 8 by 8 image, leaving caps of 2 pixels. With the part
        // kept at the top left, the right and bottom caps fall wholly on the empty margin and must
        // draw nothing, not the yellow around the frame.
        sliced->setSpriteFrame(frame, Rect(2, 2, 4, 4));
        ASSERT_EQ(sliced->getContentSize(), Size(8, 8));
        sliced->setAnchorPoint(Vec2::ZERO);
        sliced->setPosition(Vec2(20, 4));
        scene->addChild(sliced);
        drawFrame();
        // No preferred size was set, so nothing is stretched and the two blocks must match pixel
        // for pixel.
        EXPECT_EQ(blockAt(20, 4, 8, 8), blockAt(4, 4, 8, 8));
    }
}

TEST_F(NineSlice, a_nine_patch_frame_stored_turned_in_a_sheet_stretches_like_the_upright_file)
{
    const SpritePicture patch = withNinePatchBorder(markedPicture(), Rect(3, 3, 2, 2));
    writePng("marked.9.png", patch);
    SpritePicture sheet(16, 16, Rgba{255, 255, 0, 255});
    // The border turns with the picture: the marker from the top row ends up in the right column
    // and the one from the left column in the top row. The insets have to be read from there.
    pasteInto(sheet, turnedClockwise(patch), 4, 4);
    writePng("sheet.png", sheet);
    cacheTurnedFrame("sheet.plist", "turned.9.png", "{{4,4},{8,8}}", "{8,8}", "sheet.png");

    Scale9Sprite* upright = Scale9Sprite::create("marked.9.png");
    Scale9Sprite* turned = Scale9Sprite::createWithSpriteFrameName("turned.9.png");
    ASSERT_NE(turned, nullptr);
    // Both report insets in terms of the upright image, however the sheet stores it.
    EXPECT_EQ(turned->getCapInsets(), upright->getCapInsets());
    int x = 4;
    for (Scale9Sprite* sprite : {upright, turned}) {
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(Vec2(float(x), 4));
        sprite->setPreferredSize(Size(14, 10));
        scene->addChild(sprite);
        // Each sprite is 14 wide, so they cover x 4..18 and 24..38 without touching and one frame
        // can show both.
        x += 20;
    }
    drawFrame();
    EXPECT_EQ(blockAt(24, 4, 14, 10), blockAt(4, 4, 14, 10));
}

}  // namespace
}  // namespace engine::test
