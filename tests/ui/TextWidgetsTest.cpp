/*
 * Draws the bitmap font, atlas and plain text widgets into a test scene and checks size, kept
 * strings and pixels. Tests compare a widget's state directly after a setter, but look at ink or
 * colours only after drawFrame(). Widgets stand on their centre unless the anchor is changed,
 * which the expected pixel ranges rely on. Missing fonts and images are covered too: creation must
 * still succeed and later setters must still work.
 */
#include <gtest/gtest.h>

#include "text/Label.h"
#include "text/TextTestSupport.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace engine::test {
namespace {

using ui::Text;
using ui::TextAtlas;
using ui::TextBMFont;

class TextWidgets : public TextSceneTest {};

TEST_F(TextWidgets, a_bitmap_font_text_draws_its_glyphs_and_sizes_itself_once_a_font_is_set)
{
    writeBlockFont();
    TextBMFont* text = TextBMFont::create();
    text->setString("AB");
    // Without a font there is nothing to measure, so the size stays zero while the label already
    // holds the string.
    EXPECT_EQ(text->getContentSize(), Size::ZERO);
    EXPECT_EQ(text->getLabelRenderer()->getString(), "AB");
    text->setFntFile("blocks.fnt");
    EXPECT_EQ(text->getContentSize().width, 20.0f);
    // With the anchor in the corner, the text covers x 10 to 30: two glyphs of 10 each. The second
    // area below starts at 32, just past its end.
    text->setAnchorPoint(Vec2::ZERO);
    text->setPosition(Vec2(10, 10));
    scene->addChild(text);
    drawFrame();
    EXPECT_TRUE(hasInk(10, 10, 20, 20));
    EXPECT_FALSE(hasInk(32, 10, 20, 20));
    EXPECT_EQ(text->getDescription(), "TextBMFont");

    auto* copy = dynamic_cast<TextBMFont*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "AB");
    EXPECT_EQ(copy->getFntFile(), "blocks.fnt");
}

TEST_F(TextWidgets, an_atlas_text_maps_the_first_cell_to_the_start_character)
{
    TextPicture map(32, 8);
    const Rgba cells[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) map.paint(i * 8, 0, 8, 8, cells[i]);
    ASSERT_TRUE(map.save(root + "digits.png"));
    // A cell's index is the character minus the start character: 2 picks the third cell, blue, and
    // 1 the second, green.
    TextAtlas* text = TextAtlas::create("21", "digits.png", 8, 8, "0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getContentSize(), Size(16, 8));
    text->setPosition(Vec2(20, 20));  // centred: covers 12..28 × 16..24
    scene->addChild(text);
    drawFrame();
    EXPECT_EQ(pixelAt(15, 20), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(24, 20), (Rgba{0, 255, 0, 255}));

    text->setString("03");
    drawFrame();
    EXPECT_EQ(pixelAt(15, 20), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(24, 20), (Rgba{255, 255, 255, 255}));

    // The widget must stop following its natural size before a size of its own can hold. Each
    // digit is then 16 wide, and x 6 and 34 lie outside the natural range 12 to 28, so they are
    // coloured only if the text really is stretched.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(32, 8));  // stretched twice as wide: covers 4..36
    drawFrame();
    EXPECT_EQ(pixelAt(6, 20), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(34, 20), (Rgba{255, 255, 255, 255}));
}

TEST_F(TextWidgets, missing_fonts_and_maps_show_nothing_and_the_widgets_keep_working)
{
    TextBMFont* bitmap = TextBMFont::create("AB", "missing.fnt");
    ASSERT_NE(bitmap, nullptr);
    bitmap->setPosition(Vec2(30, 30));
    scene->addChild(bitmap);
    TextAtlas* atlas = TextAtlas::create("12", "missing.png", 8, 8, "0");
    ASSERT_NE(atlas, nullptr);
    atlas->setPosition(Vec2(90, 30));
    scene->addChild(atlas);
    drawFrame();
    // Covers the whole surface, so not even a placeholder picture may appear.
    EXPECT_FALSE(hasInk(0, 0, kWidth, kHeight));
    bitmap->setString("CD");
    atlas->setString("34");
    drawFrame();
    EXPECT_EQ(bitmap->getString(), "CD");
    EXPECT_EQ(atlas->getString(), "34");
}

TEST_F(TextWidgets, a_text_uses_a_font_file_when_it_exists_and_a_system_font_otherwise)
{
    Text* text = Text::create("Hi", kDejaVuSans, 20);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getDescription(), "Label");
    EXPECT_EQ(text->getFontType(), Text::FontType::TTF);
    EXPECT_GT(text->getContentSize().width, 0.0f);
    text->setPosition(Vec2(40, 32));
    scene->addChild(text);
    drawFrame();
    EXPECT_TRUE(hasInk(20, 20, 40, 24));

    // This name matches no file, so the type changes to a system font, while the size of 20
    // carries over.
    text->setFontName("No Such Font Family");
    EXPECT_EQ(text->getFontType(), Text::FontType::SYSTEM);
    EXPECT_EQ(text->getFontSize(), 20.0f);
    drawFrame();
    EXPECT_GT(text->getContentSize().width, 0.0f);
}

TEST_F(TextWidgets, a_pressed_text_grows_by_half_over_its_fitted_scale_and_returns)
{
    Text* text = Text::create("Hi", kDejaVuSans, 20);
    text->setTouchScaleChangeEnabled(true);
    text->ignoreContentAdaptWithSize(false);
    Size natural = text->getNaturalSize();
    // Twice the natural width gives a fitted scale of about 2. Pressing adds 0.5 to that, making
    // about 2.5; multiplying by 1.5 would give 3 and fail.
    text->setContentSize(Size(natural.width * 2, natural.height));
    scene->addChild(text);
    drawFrame();
    const float fitted = text->getLabelRenderer()->getScaleX();
    text->setHighlighted(true);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), fitted + 0.5f);
    text->setHighlighted(false);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), fitted);
}

}  // namespace
}  // namespace engine::test
