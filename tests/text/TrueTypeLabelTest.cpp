// TrueType labels through FreeType: glyph pages, the atlas cache, effects drawn to pixels.
#include "TextTestSupport.h"

#include "support/OneBitFont.h"

#include "2d/LayerColor.h"
#include "2d/SpriteBatchNode.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "text/FontAtlas.h"
#include "text/FontFreeType.h"
#include "text/Label.h"

namespace engine::test {
namespace {

// Draws labels into a small offscreen surface and judges them by the pixels read back, and also
// tests the glyph atlas, its cache and the FreeType font beneath the label directly. A drawing
// test adds a label to the scene, sets its style, draws a frame and then searches a box of pixels
// for a colour with `countNear` or for anything at all with `hasInk`. Pixels change only when a
// frame is drawn, so a style change needs another `drawFrame` before the next reading. Tests that
// take an atlas or font themselves hand it back with a release.
class TrueTypeLabelTest : public TextSceneTest {
protected:
    /// A label of `text` at 32 points, anchored at its bottom-left corner at (4, 8).
    Label* placedLabel(const std::string& text, float size = 32)
    {
        Label* label = Label::createWithTTF(text, kDejaVuSans, size);
        // ASSERT macros compile only in functions returning void, so this helper reports the
        // failure and returns null. Callers check the result again to stop their own test.
        EXPECT_NE(label, nullptr);
        if (!label) return nullptr;
        // With the anchor at zero the content box starts at the label's position, so tests can
        // pass (4, 8) plus the content size as the box to search.
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(4, 8));
        scene->addChild(label);
        return label;
    }

    /// Counts the pixels of the box (bottom-left origin) whose colour is near `colour`.
    static int countNear(int x, int y, int w, int h, Rgba colour)
    {
        const std::vector<std::uint8_t> pixels = readPixels(x, y, w, h);
        int count = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            bool near = true;
            // Alpha is ignored, and each colour channel may be off by at most 39. For green (0,
            // 255, 0) a pixel (39, 216, 0) counts and (40, 255, 0) does not. Blended edge pixels
            // often fall outside this, which is why tests ask for a minimum count and not an exact
            // one.
            for (std::size_t c = 0; c < 3; ++c) near = near && std::abs(int(pixels[i + c]) - int(colour[c])) < 40;
            if (near) ++count;
        }
        return count;
    }
};

TEST_F(TrueTypeLabelTest, draws_text_in_its_colour_inside_its_content_box)
{
    Label* label = placedLabel("HI");
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 0, 255));
    drawFrame();
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 20.0f);
    EXPECT_GT(countNear(4, 8, int(size.width), int(size.height), {255, 0, 0, 255}), 50);
    // The strip starts two pixels past the box to leave room for a soft edge. A box 46 wide ends
    // at x = 50, so columns 52 to 61 must be empty.
    EXPECT_FALSE(hasInk(int(4 + size.width + 2), 0, 10, kHeight)) << "nothing right of the box";
    // Rows 0 to 6 are checked; the box starts at row 8, so row 7 is left as slack.
    EXPECT_FALSE(hasInk(0, 0, kWidth, 7)) << "nothing below the box";
}

TEST_F(TrueTypeLabelTest, an_outline_surrounds_the_fill_in_the_outline_colour)
{
    Label* label = placedLabel("I", 40);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(0, 255, 0, 255), 3);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    // The outline size becomes part of the font configuration, because outlined glyphs come from
    // an atlas of their own.
    EXPECT_EQ(label->getTTFConfig().outlineSize, 3);
    drawFrame();
    const Size size = label->getContentSize();
    EXPECT_GT(countNear(4, 8, int(size.width), int(size.height), {0, 255, 0, 255}), 20) << "outline pixels";
    EXPECT_GT(countNear(4, 8, int(size.width), int(size.height), {255, 255, 255, 255}), 20) << "fill pixels";

    label->disableEffect(LabelEffect::OUTLINE);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    drawFrame();
    // Searches everything right of and above the label's corner, 124 × 56 pixels, not the current
    // content box, so green left outside that box would be found too.
    EXPECT_EQ(countNear(4, 8, kWidth - 4, kHeight - 8, {0, 255, 0, 255}), 0);
}

TEST_F(TrueTypeLabelTest, a_shadow_is_drawn_at_its_offset_under_the_text)
{
    Label* label = placedLabel("I", 40);
    ASSERT_NE(label, nullptr);
    // A sideways offset of 30 is wider than the narrow 'I', so the shadow stands clear of the text
    // and both colours can be counted separately.
    label->enableShadow(Color4B(0, 0, 255, 255), Size(30, 0));
    drawFrame();
    const Size size = label->getContentSize();
    // The text starts at x = 4, so its shadow starts at 4 + 30 = 34.
    EXPECT_GT(countNear(34, 8, int(size.width), int(size.height), {0, 0, 255, 255}), 20);
    // The test sets no text colour, so this also pins white as the default.
    EXPECT_GT(countNear(4, 8, int(size.width), int(size.height), {255, 255, 255, 255}), 20);
}

TEST_F(TrueTypeLabelTest, a_blend_function_set_before_the_first_draw_is_kept)
{
    // Red text blended additively over blue shows magenta; blended normally it would stay red.
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    // Supplies the 'A' of the first case, a solid red block of 10 × 10 pixels. Its 100 pixels
    // leave plenty of room above the 20 asked for below.
    writeBlockFont();
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer, and each
        // label is made only when its turn in the loop comes.
        Label* (*make)();
    } cases[] = {
        {"bitmap font", [] { return Label::createWithBMFont("blocks.fnt", "A"); }},  // a red block
        {"TrueType", [] {
             Label* label = Label::createWithTTF("I", kDejaVuSans, 40);
             if (label) label->setTextColor(Color4B(255, 0, 0, 255));
             return label;
         }},
    };
    for (const auto& c : cases) {
        Label* label = c.make();
        ASSERT_NE(label, nullptr) << c.name;
        label->setAnchorPoint(Vec2::ZERO);
        scene->addChild(label);
        // The label has not been drawn yet. Whatever it sets up for its first frame has to keep
        // this function and not fall back to normal blending.
        label->setBlendFunc(BlendFunc::ADDITIVE);
        drawFrame();
        // Adding red (255, 0, 0) to the blue layer (0, 0, 255) gives (255, 0, 255).
        EXPECT_GT(countNear(0, 0, kWidth, kHeight, {255, 0, 255, 255}), 20) << c.name;
        EXPECT_EQ(countNear(0, 0, kWidth, kHeight, {255, 0, 0, 255}), 0) << c.name;
        // Without this the first label's magenta would still be on the surface and could satisfy
        // the count for the second case.
        label->removeFromParent();
    }
}

TEST_F(TrueTypeLabelTest, glow_switches_to_a_distance_field_atlas_and_still_draws)
{
    Label* label = placedLabel("I", 40);
    ASSERT_NE(label, nullptr);
    // Kept for comparing addresses only. The label may give this atlas back when it switches, so
    // it must not be read through after `enableGlow`.
    FontAtlas* plain = label->getFontAtlas();
    label->enableGlow(Color4B(255, 255, 0, 255));
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::GLOW);
    // The caller never asked for a distance field; `enableGlow` turns it on in the label's own
    // configuration.
    EXPECT_TRUE(label->getTTFConfig().distanceFieldEnabled);
    EXPECT_NE(label->getFontAtlas(), plain);
    // Compares pointers, which works because the lookup by name hands out a shared state. No frame
    // is needed, since the program changes as soon as the glow is enabled.
    EXPECT_EQ(label->getGLProgramState(), GLProgramState::getOrCreateWithGLProgramName(kShaderLabelDFGlow));
}

TEST_F(TrueTypeLabelTest, a_glowing_label_draws_its_glyphs)
{
    Label* label = placedLabel("I", 40);
    ASSERT_NE(label, nullptr);
    label->enableGlow(Color4B(255, 255, 0, 255));
    drawFrame();
    EXPECT_TRUE(hasInk(4, 8, int(label->getContentSize().width), int(label->getContentSize().height)));
}

TEST_F(TrueTypeLabelTest, cjk_text_renders_through_a_font_with_chinese_glyphs)
{
    Label* label = Label::createWithTTF("中文", kMicroHei, 24);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    scene->addChild(label);
    drawFrame();
    FontLetterDefinition definition;
    // Success alone would prove little, since a space also has a valid definition with zero width.
    // The width check that follows shows there is a real glyph.
    EXPECT_TRUE(label->getFontAtlas()->getLetterDefinitionForChar(u'中', definition));
    EXPECT_GT(definition.width, 10.0f);
    EXPECT_TRUE(hasInk(0, 0, int(label->getContentSize().width), int(label->getContentSize().height)));
}

TEST_F(TrueTypeLabelTest, glyphs_overflow_into_a_second_page_and_a_glyph_larger_than_a_page_is_skipped)
{
    // At 200 points about nine capitals fill a 512 × 512 page.
    Label* label = Label::createWithTTF("ABCDEFGHIJKLMNOPQRSTUVWXYZ", kDejaVuSans, 200);
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    drawFrame();
    FontAtlas* atlas = label->getFontAtlas();
    EXPECT_GE(atlas->getTextureCount(), 2);
    // A batch node draws from a single texture, so the label needs one node for each page of the
    // atlas.
    EXPECT_EQ(label->getBatchNodes().size(), std::size_t(atlas->getTextureCount()));
    FontLetterDefinition definition;
    int onLaterPages = 0;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(c, definition));
        // U and V are pixel positions within the page here, not fractions. A glyph at U = 400 that
        // is 150 wide would end at 550 and be cut off by the 512-pixel edge.
        EXPECT_LE(definition.V + definition.height, 512.0f) << char(c);
        EXPECT_LE(definition.U + definition.width, 512.0f) << char(c);
        // Pages count from 0, so any higher number means the glyph did not go on the first page.
        if (definition.textureID > 0) ++onLaterPages;
    }
    EXPECT_GT(onLaterPages, 0);

    Label* huge = Label::createWithTTF("W", kDejaVuSans, 600);
    ASSERT_NE(huge, nullptr);
    scene->addChild(huge);
    drawFrame();
    // Either outcome passes: no definition at all, or one of zero width. The lookup must come
    // first in the condition, because `definition` may still hold the values of 'Z' from the loop
    // above.
    EXPECT_FALSE(huge->getFontAtlas()->getLetterDefinitionForChar(u'W', definition) && definition.width > 0)
        << "a glyph wider than a page gets no quad";
}

TEST_F(TrueTypeLabelTest, a_font_whose_line_is_taller_than_a_page_fills_rows_before_taking_a_new_page)
{
    // At 450 points a line of DejaVu Sans is 524 pixels, more than a page; small glyphs still
    // share the first row of a page rather than taking a 512 × 512 page each.
    Label* label = Label::createWithTTF(".-", kDejaVuSans, 450);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    scene->addChild(label);
    FontAtlas* atlas = label->getFontAtlas();
    // A precondition of the test: with a line that fits on a page, the case in question would not
    // arise.
    ASSERT_GT(atlas->getLineHeight(), 512.0f);
    label->getContentSize();  // lays the text out
    // Asked after the layout, because the glyphs are placed on pages when the text is laid out.
    EXPECT_EQ(atlas->getTextureCount(), 1);
    FontLetterDefinition definition;
    for (char16_t c : std::u16string(u".-")) {
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(c, definition)) << char(c);
        EXPECT_EQ(definition.textureID, 0) << char(c);
        EXPECT_GT(definition.width, 0.0f) << char(c);
    }
    // The full stop, brought to the middle of the surface, is drawn from that page.
    Sprite* stop = label->getLetter(0);
    ASSERT_NE(stop, nullptr);
    // The letter's position is relative to the label's corner, so subtracting it puts the letter
    // itself at the centre. A stop at (70, 100) moves the label to (-6, -68), and the stop lands
    // on (64, 32).
    label->setPosition(Vec2(kWidth / 2, kHeight / 2) - stop->getPosition());
    drawFrame();
    EXPECT_TRUE(hasInk(kWidth / 2 - 4, kHeight / 2 - 4, 8, 8));
}

TEST_F(TrueTypeLabelTest, the_cache_shares_atlases_by_file_size_and_style_until_the_last_release)
{
    // The name is the path, then "df" for a distance field, then the size with two decimals. Sizes
    // that agree to two decimals therefore get the same name.
    EXPECT_EQ(FontAtlasCache::generateFontName("fonts/a.ttf", 24, false), "fonts/a.ttf24.00");
    EXPECT_EQ(FontAtlasCache::generateFontName("fonts/a.ttf", 24, true), "fonts/a.ttfdf24.00");
    // The checks below are relative to this count, so atlases already in the cache do not disturb
    // them.
    const std::size_t before = FontAtlasCache::size();
    FontAtlas* first = FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 24));
    FontAtlas* same = FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 24.004f));
    // The last argument is an outline of 2 pixels, which alone is enough to need a separate atlas.
    FontAtlas* outlined = FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 24, GlyphCollection::DYNAMIC, nullptr, false, 2));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, same) << "24 and 24.004 print alike";
    EXPECT_NE(first, outlined);
    // Three requests made two entries, because the first two share one.
    EXPECT_EQ(FontAtlasCache::size(), before + 2);
    // Every successful request counts as a holder, so the shared atlas needs two releases before
    // it leaves the cache.
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(same));
    EXPECT_EQ(FontAtlasCache::size(), before + 2) << "one holder is left";
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(outlined));
    EXPECT_EQ(FontAtlasCache::size(), before);
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
}

TEST_F(TrueTypeLabelTest, preparing_known_characters_adds_nothing_and_a_space_is_valid_but_empty)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 20));
    ASSERT_NE(atlas, nullptr);
    // The result tells whether anything new was added: 'a', the space and 'b' are all new here,
    // while the next call finds both of its letters present.
    EXPECT_TRUE(atlas->prepareLetterDefinitions(u"a b"));
    EXPECT_FALSE(atlas->prepareLetterDefinitions(u"ba"));
    FontLetterDefinition space;
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u' ', space));
    EXPECT_EQ(space.width, 0.0f);
    EXPECT_GT(space.xAdvance, 0);
    // Gives back the hold taken by `getFontAtlasTTF`; otherwise the atlas would stay in the cache.
    FontAtlasCache::releaseFontAtlas(atlas);
}

TEST_F(TrueTypeLabelTest, outlined_and_distance_field_glyphs_grow_by_their_margins)
{
    FontFreeType* plain = FontFreeType::create(kDejaVuSans, 30, GlyphCollection::DYNAMIC, nullptr, false, 0);
    FontFreeType* outlined = FontFreeType::create(kDejaVuSans, 30, GlyphCollection::DYNAMIC, nullptr, false, 3);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    // This is an absolute count, so no other font may be holding file data when the test gets
    // here.
    EXPECT_EQ(FontFreeType::cachedFontDataCount(), 1u) << "both sizes share the file's bytes";
    const GlyphBitmap a = plain->getGlyphBitmap('H');
    const GlyphBitmap b = outlined->getGlyphBitmap('H');
    // The outline adds 3 pixels on the left and 3 on the right. The tolerance of 2 allows for
    // rounding to whole pixels.
    EXPECT_NEAR(b.rect.size.width, a.rect.size.width + 6, 2);
    // The outline makes the bitmap larger but leaves the advance alone, so letters keep their
    // spacing.
    EXPECT_EQ(b.xAdvance, a.xAdvance);
    // Outlined glyphs store two bytes per pixel, where plain ones store one.
    EXPECT_EQ(b.pixels.size(), std::size_t(b.width * b.height * 2));
    const std::vector<std::uint8_t> field = makeDistanceMap(a.pixels.data(), a.width, a.height);
    // The map adds a margin of 3 pixels on each side, so a glyph of 20 × 22 would give 26 × 28 =
    // 728 bytes.
    EXPECT_EQ(field.size(), std::size_t((a.width + 6) * (a.height + 6)));
    // The first byte is a corner of that margin. Values below 128 lie outside the shape.
    EXPECT_LT(field[0], 128) << "outside the glyph";
    plain->release();
    outlined->release();
    EXPECT_EQ(FontFreeType::cachedFontDataCount(), 0u);
}

TEST_F(TrueTypeLabelTest, a_font_with_one_bit_glyph_bitmaps_gives_full_coverage_rows)
{
    // A 16-pixel strike whose 'A' is a solid 12 x 16 block stored one bit per pixel (two bytes
    // a row), as fonts with monochrome embedded bitmaps store their glyphs.
    writeFile("block.bdf", oneBitFontOfA("block", "FFF0"));
    FontFreeType* blocks = FontFreeType::create("block.bdf", 16, GlyphCollection::DYNAMIC, nullptr, false, 0);
    ASSERT_NE(blocks, nullptr);
    const GlyphBitmap glyph = blocks->getGlyphBitmap('A');
    // Each row is FFF0, twelve set bits and four clear ones that only pad it to two bytes, so the
    // width must come out as 12 and not 16.
    EXPECT_EQ(glyph.width, 12);
    EXPECT_EQ(glyph.height, 16);
    ASSERT_EQ(glyph.pixels.size(), std::size_t(12 * 16));
    // A set bit has to become 255, not 1, to count as full coverage. ASSERT stops at the first
    // wrong pixel instead of reporting up to 192 of them.
    for (std::size_t i = 0; i < glyph.pixels.size(); ++i) ASSERT_EQ(glyph.pixels[i], 255) << "pixel " << i;
    blocks->release();
}

TEST_F(TrueTypeLabelTest, a_missing_font_gives_null_and_a_failed_font_resets_the_label)
{
    EXPECT_EQ(Label::createWithTTF("x", root + "missing.ttf", 12), nullptr);
    // This file exists but holds no font, so it fails at a later step than the missing one above.
    writeFile("broken.ttf", "not a font");
    EXPECT_EQ(Label::createWithTTF("x", "broken.ttf", 12), nullptr);
    Label* label = Label::create();
    label->setString("kept?");
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("broken.ttf", 12)));
    EXPECT_EQ(label->getString(), "") << "a failed choice resets the label";
    // The label ends up as the type that system font labels have, not as a TrueType label without
    // a font.
    EXPECT_EQ(label->getLabelType(), LabelType::STRING_TEXTURE);
}

TEST_F(TrueTypeLabelTest, describes_itself_with_the_text_after_the_bracket)
{
    Label* label = Label::create();
    label->setTag(5);
    label->setString("Hi");
    EXPECT_EQ(label->getDescription(), "<Label | Tag = 5, Label = >Hi");
}

TEST_F(TrueTypeLabelTest, a_system_font_label_draws_its_rendered_text)
{
    Label* label = Label::createWithSystemFont("Hello", "DejaVu Sans", 20);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    scene->addChild(label);
    drawFrame();
    EXPECT_EQ(label->getLabelType(), LabelType::STRING_TEXTURE);
    EXPECT_GT(label->getContentSize().width, 10.0f);
    EXPECT_TRUE(hasInk(0, 0, int(label->getContentSize().width), int(label->getContentSize().height)));
    // The whole text is one rendered texture, so there are no separate letters to hand out.
    EXPECT_EQ(label->getLetter(0), nullptr);
}

TEST_F(TrueTypeLabelTest, a_system_font_outline_switched_off_comes_back_when_asked_for_again)
{
    Label* label = Label::createWithSystemFont("I", "DejaVu Sans", 40);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    scene->addChild(label);
    const Rgba green{0, 255, 0, 255};
    label->enableOutline(Color4B(0, 255, 0, 255), 3);
    drawFrame();
    EXPECT_GT(countNear(0, 0, kWidth, kHeight, green), 20) << "the outline";
    label->disableEffect(LabelEffect::OUTLINE);
    drawFrame();
    EXPECT_EQ(countNear(0, 0, kWidth, kHeight, green), 0) << "switched off";
    // The colour and size equal those of the first call. A label that skipped unchanged values
    // without noting the switch-off would stay plain here.
    label->enableOutline(Color4B(0, 255, 0, 255), 3);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    drawFrame();
    EXPECT_GT(countNear(0, 0, kWidth, kHeight, green), 20) << "the same outline again";
}

TEST_F(TrueTypeLabelTest, a_new_colour_for_a_system_font_outline_keeps_its_size)
{
    Label* label = Label::createWithSystemFont("I", "DejaVu Sans", 40);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    scene->addChild(label);
    label->enableOutline(Color4B(0, 255, 0, 255), 3);
    drawFrame();
    // The number of green pixels stands in for the thickness of the outline and is compared with
    // the red count below.
    const int outlinePixels = countNear(0, 0, kWidth, kHeight, {0, 255, 0, 255});
    ASSERT_GT(outlinePixels, 20);
    label->enableOutline(Color4B(255, 0, 0, 255));  // no size: the colour alone, as for TrueType labels
    drawFrame();
    EXPECT_EQ(countNear(0, 0, kWidth, kHeight, {0, 255, 0, 255}), 0);
    // Allows a tenth either way: 300 green pixels accept 270 to 330 red ones. The count is above
    // 20 here, so the whole-number division leaves a tolerance of at least 2.
    EXPECT_NEAR(countNear(0, 0, kWidth, kHeight, {255, 0, 0, 255}), outlinePixels, outlinePixels / 10);
}

TEST_F(TrueTypeLabelTest, a_director_reset_stops_freetype_after_live_fonts_let_go_of_their_faces)
{
    FontFreeType* kept = FontFreeType::create(kDejaVuSans, 30, GlyphCollection::DYNAMIC, nullptr, false, 2);
    ASSERT_NE(kept, nullptr);
    // Shows that the face is loaded, so the 0 after the reset really means it was let go.
    ASSERT_GT(kept->getFontAscender(), 0);
    // Stopping the FreeType library also frees the faces still open in it. A font that kept its
    // face pointer would then use or free it a second time, so live fonts must drop theirs first.
    director->reset();
    EXPECT_EQ(kept->getFontAscender(), 0) << "the face went before FreeType stopped";
    EXPECT_TRUE(kept->getGlyphBitmap('H').pixels.empty());
    // A font made afterwards starts FreeType again; the one kept from before stays without glyphs.
    FontFreeType* fresh = FontFreeType::create(kDejaVuSans, 30, GlyphCollection::DYNAMIC, nullptr, false, 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->getGlyphBitmap('H').pixels.empty());
    EXPECT_TRUE(kept->getGlyphBitmap('H').pixels.empty());
    // This release comes after the face has gone, so it must cope with a font that no longer has
    // one.
    kept->release();
    fresh->release();
}

}  // namespace
}  // namespace engine::test
