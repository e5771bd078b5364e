// Bitmap fonts (.fnt in text and binary form), char maps and their labels.
#include "TextTestSupport.h"

#include <functional>

#include "2d/LayerColor.h"
#include "2d/SpriteBatchNode.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "storage/PropertyList.h"
#include "text/BMFontConfiguration.h"
#include "text/FontAtlas.h"
#include "text/FontCharMap.h"
#include "text/Label.h"
#include "text/LabelAtlas.h"

namespace engine::test {
namespace {

/// A binary .fnt: "BMF", version 3, then the given blocks (type, data).
std::string binaryFnt(const std::vector<std::pair<std::uint8_t, std::string>>& blocks)
{
    // The literal gives four bytes, the last being the version. A binary file has no terminator to
    // search for, so all later lengths come from the block headers.
    std::string file = "BMF\x03";
    for (const auto& block : blocks) {
        file += char(block.first);
        // The size counts the data alone, not the five header bytes, and goes out low byte first:
        // 300 (0x12C) becomes 2C 01 00 00.
        const auto size = std::uint32_t(block.second.size());
        for (int i = 0; i < 4; ++i) file += char((size >> (8 * i)) & 0xFF);
        file += block.second;
    }
    return file;
}

// Negative values come out in two's complement, so -2 gives FE FF, which the kerning and offset
// fields rely on. The braces list two characters; parentheses would select another constructor.
std::string le16(int value) { return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)}; }
// The low half goes first, so 65 becomes 41 00 00 00.
std::string le32(std::uint32_t value) { return le16(int(value & 0xFFFF)) + le16(int(value >> 16)); }

// One 20-byte character record: four bytes of id, seven 16-bit fields, then page and channel, both
// zero. The count constructor is needed for these two, since a "\0" literal would convert to an
// empty string.
std::string binaryChar(std::uint32_t id, int x, int y, int w, int h, int xo, int yo, int adv)
{
    return le32(id) + le16(x) + le16(y) + le16(w) + le16(h) + le16(xo) + le16(yo) + le16(adv) + std::string(2, '\0');
}

bool parses(const std::string& bytes)
{
    // A fresh configuration for each call, so nothing parsed from one case can help the next one
    // succeed. The size is passed along because the binary cases contain zero bytes.
    BMFontConfiguration configuration;
    return configuration.parseConfigData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "x.fnt");
}

class BitmapFontTest : public TextSceneTest {};

TEST_F(BitmapFontTest, rejects_malformed_descriptions_without_reading_past_them)
{
    // A valid line put before several of the broken ones, so that the parser has already accepted
    // something when it meets the fault. The line feed matters: an unterminated line is dropped.
    const std::string common = "common lineHeight=20 base=15 scaleW=128 scaleH=16 pages=1\n";
    // The oversized block is built by cutting an 11-byte file to 8, which leaves the type and
    // three size bytes (02 00 00). The appended 04 completes the size as 0x04000002, about 67
    // million, with only four bytes of data behind it. The cut-short header ends after two of its
    // four size bytes.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"starts with a zero byte", std::string(1, '\0') + "info"},
        {"a line longer than 511 bytes", common + "char id=65 " + std::string(600, ' ') + "\n"},
        {"a char line without xadvance", common + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0\n"},
        {"a char line with its keys out of order", common + "char x=0 id=65 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"a common line without its lineHeight value", "common lineHeight base=15 scaleW=128 scaleH=16 pages=1\n"},
        {"a kerning line without amount", "kerning first=65 second=86\n"},
        {"a page line without its quotes", "page id=0 file=blocks.png\n"},
        {"an info line without padding", "info face=\"x\" size=10\n"},
        {"a binary block running past the end", binaryFnt({{2, le16(20)}}).substr(0, 8) + std::string("\x04\xff\xff\x00\x00", 5)},
        {"a binary block header cut short", std::string("BMF\x03\x02\x02\x00", 7)},
        {"a binary info block too short for its padding", binaryFnt({{1, std::string(5, '\0')}})},
        {"a binary common block too short", binaryFnt({{2, std::string(1, '\0')}})},
    };
    for (const auto& c : cases) EXPECT_FALSE(parses(c.bytes)) << c.name;
    // The control for the cases above: those that begin with this line are refused for what
    // follows it, not for the line itself.
    EXPECT_TRUE(parses(common)) << "the well-formed line alone parses";
}

TEST_F(BitmapFontTest, reads_the_text_and_binary_forms_alike)
{
    const std::string text = "info face=\"x\" size=10 padding=1,2,3,4 spacing=1,1\n"
                             "common lineHeight=20 base=15 scaleW=128 scaleH=16 pages=1\n"
                             "page id=0 file=\"blocks.png\"\n"
                             "char id=65 x=1 y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6 page=0 chnl=0\n"
                             "kerning first=65 second=86 amount=-2\n"
                             "char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1";  // no line feed: lost
    // The same values as the text form in numbered blocks. Seven filler bytes put the padding at
    // its place in the info block, and the common block has 15 bytes with only the height filled
    // in. Type 9 is unknown and has to be stepped over by its size.
    const std::string binary = binaryFnt({{1, std::string(7, '\0') + "\x01\x02\x03\x04"},
                                          {2, le16(20) + std::string(13, '\0')},
                                          {3, std::string("blocks.png") + '\0'},
                                          {4, binaryChar(65, 1, 2, 3, 4, -1, 5, 6)},
                                          {5, le32(65) + le32(86) + le16(-2)},
                                          {9, "skipped"}});
    for (const std::string& bytes : {text, binary}) {
        BMFontConfiguration configuration;
        ASSERT_TRUE(configuration.parseConfigData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                  "fonts/x.fnt"));
        EXPECT_EQ(configuration.getCommonHeight(), 20);
        EXPECT_EQ(configuration.getPadding().top, 1);
        // The four paddings run top, right, bottom, left, so of 1,2,3,4 the first is the top and
        // the last the left.
        EXPECT_EQ(configuration.getPadding().left, 4);
        // The text form describes two characters but its last line is unterminated, so both forms
        // end with one. The assertion also guards the index below.
        ASSERT_EQ(configuration.getFontDefs().size(), 1u);
        const BMFontDef& def = configuration.getFontDefs()[0];
        EXPECT_EQ(def.charID, 65u);
        EXPECT_EQ(def.rect, Rect(1, 2, 3, 4));
        EXPECT_EQ(def.xOffset, -1);
        EXPECT_EQ(def.yOffset, 5);
        EXPECT_EQ(def.xAdvance, 6);
        EXPECT_EQ(configuration.getKerningAmount('A', 'V'), -2);
        // Searched for rather than compared, so a folder put before the file name does not matter.
        EXPECT_NE(configuration.getAtlasName().find("blocks.png"), std::string::npos);
    }
}

TEST_F(BitmapFontTest, draws_each_glyph_block_where_the_layout_puts_it)
{
    writeBlockFont();
    Label* label = Label::createWithBMFont("blocks.fnt", "ABC");
    ASSERT_NE(label, nullptr);
    // With the anchor at the lower left corner the text starts at the scene's origin, and the
    // glyphs cover x 0..10, 10..20 and 20..30. The samples below are taken at their centres.
    label->setAnchorPoint(Vec2::ZERO);
    scene->addChild(label);
    drawFrame();
    // One line of height 20; glyph tops 5 below the line top: rows 5..15, columns 10 apart.
    EXPECT_EQ(pixelAt(5, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(15, 10), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(25, 10), (Rgba{0, 0, 255, 255}));
    EXPECT_FALSE(hasInk(0, 16, 40, 4)) << "nothing above the glyphs";
    EXPECT_FALSE(hasInk(31, 0, 20, 20)) << "nothing after the text";
}

TEST_F(BitmapFontTest, kerning_pairs_move_the_second_letter)
{
    writeBlockFont("kerning first=65 second=66 amount=-2\n");
    Label* label = Label::createWithBMFont("blocks.fnt", "AB");
    ASSERT_NE(label, nullptr);
    // Called for its effect, not its result: it brings the layout up to date, so that the letter
    // positions can be read without drawing a frame.
    label->getContentSize();
    // A advances by 10 and the pair takes 2 back, so B starts at 8.
    EXPECT_FLOAT_EQ(label->getLettersInfo()[1].positionX, 8.0f);
}

TEST_F(BitmapFontTest, a_missing_or_unusable_font_gives_null)
{
    writeFile("nolines.fnt", "common lineHeight=0 base=0 scaleW=1 scaleH=1 pages=1\npage id=0 file=\"blocks.png\"\n");
    writeBlockFont();
    EXPECT_EQ(Label::createWithBMFont("missing.fnt", "A"), nullptr);
    EXPECT_EQ(Label::createWithBMFont("nolines.fnt", "A"), nullptr) << "no characters, no line height";
    // The line height and the character are usable here, so the null has to come from the page
    // picture, which the test does not write.
    writeFile("nopage.fnt", "common lineHeight=20 base=0 scaleW=1 scaleH=1 pages=1\npage id=0 file=\"gone.png\"\n"
                            "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n");
    EXPECT_EQ(Label::createWithBMFont("nopage.fnt", "A"), nullptr);
}

TEST_F(BitmapFontTest, turning_the_shadow_off_returns_to_the_batchable_program_and_draws_right)
{
    writeBlockFont();
    Label* label = Label::createWithBMFont("blocks.fnt", "D");  // a white block: the shadow takes its colour
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(40, 20));
    scene->addChild(label);
    // Kept as the baseline: the test compares program states by address, so returning to an equal
    // but different state would fail.
    const GLProgramState* batchable = label->getGLProgramState();
    label->enableShadow(Color4B(0, 0, 255, 255), Size(20, 0));
    EXPECT_NE(label->getGLProgramState(), batchable);
    drawFrame();
    // The glyph covers x 40..50 and y 25..35 on the screen, so its shadow covers x 60..70 in the
    // same rows and (65, 30) is its centre.
    EXPECT_EQ(pixelAt(65, 30), (Rgba{0, 0, 255, 255})) << "the shadow, 20 to the right";
    label->disableEffect(LabelEffect::SHADOW);
    EXPECT_EQ(label->getGLProgramState(), batchable);
    drawFrame();
    EXPECT_EQ(pixelAt(45, 30), (Rgba{255, 255, 255, 255})) << "the glyph where the label is";
    // The area spans x 61..69 and y 21..29, which overlaps the lower rows of the old shadow, so a
    // leftover would be seen.
    EXPECT_FALSE(hasInk(61, 21, 8, 8)) << "no shadow any more";
}

TEST_F(BitmapFontTest, an_outline_asked_of_a_bitmap_font_does_not_hide_it_once_the_shadow_goes)
{
    // Bitmap fonts draw no outline; asking for one, then for a shadow and turning the shadow off
    // must leave the glyph drawn where it was.
    writeBlockFont();
    Label* label = Label::createWithBMFont("blocks.fnt", "D");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(40, 20));
    scene->addChild(label);
    label->enableOutline(Color4B(0, 255, 0, 255), 2);
    label->enableShadow(Color4B(0, 0, 255, 255), Size(20, 0));
    // A frame is drawn with both effects asked for before the shadow goes, so the label has to
    // recover from a state it has really drawn with.
    drawFrame();
    label->disableEffect(LabelEffect::SHADOW);
    drawFrame();
    EXPECT_EQ(pixelAt(45, 30), (Rgba{255, 255, 255, 255})) << "the glyph";
    EXPECT_FALSE(hasInk(61, 21, 8, 8)) << "no shadow";
}

TEST_F(BitmapFontTest, a_fading_label_fades_its_shadow_with_it)
{
    writeBlockFont();
    Label* label = Label::createWithBMFont("blocks.fnt", "D");  // a white block
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(0, 20));
    scene->addChild(label);
    // An offset of 30 puts the shadow at x 30..40, clear of the text at 0..10, so each can be
    // sampled without the other blending in.
    label->enableShadow(Color4B(255, 0, 0, 255), Size(30, 0));
    const struct {
        std::uint8_t opacity;
        int shown;  // red of the shadow over the black ground, and grey of the text
    } cases[] = {{255, 255}, {128, 128}, {0, 0}};
    for (const auto& c : cases) {
        label->setOpacity(c.opacity);
        drawFrame();
        const Rgba shadow = pixelAt(35, 30);
        const Rgba text = pixelAt(5, 30);
        // Over black, opacity 128 leaves 255 * 128 / 255 = 128 of the red; the tolerance of 2
        // absorbs rounding in the blending.
        EXPECT_NEAR(shadow[0], c.shown, 2) << "shadow at opacity " << int(c.opacity);
        EXPECT_NEAR(text[0], c.shown, 2) << "text at opacity " << int(c.opacity);
    }
}

TEST_F(BitmapFontTest, char_maps_cut_whole_cells_row_by_row_in_both_forms)
{
    TextPicture sheet(100, 48);  // 4 columns of 24 (4 pixels left over) by 2 rows
    // Sheet rows count down from the top: this cell is index 0, and the green one at column 1, row
    // 1 is index 1 * 4 + 1 = 5.
    sheet.paint(0, 0, 24, 24, {255, 0, 0, 255});
    sheet.paint(24, 24, 24, 24, {0, 255, 0, 255});
    ASSERT_TRUE(sheet.save(root + "digits.png"));
    ValueMap plist;
    plist["textureFilename"] = Value("digits.png");
    plist["itemWidth"] = Value(24);
    plist["itemHeight"] = Value(24);
    // 48 is the code of '0', so the property list describes the same map as the direct call below.
    plist["firstChar"] = Value(48);
    writeFile("digits.plist", PropertyList::serialize(plist));

    Label* fromImage = Label::createWithCharMap("digits.png", 24, 24, '0');
    Label* fromPlist = Label::createWithCharMap("digits.plist");
    ASSERT_NE(fromImage, nullptr);
    ASSERT_NE(fromPlist, nullptr);
    FontAtlas* atlas = fromPlist->getFontAtlas();
    FontLetterDefinition definition;
    EXPECT_EQ(atlas->getLetterCount(), 8u);
    // '4' is 52, so its index is 52 - 48 = 4. With four whole cells in a row that is column 0 of
    // row 1, hence U 0 and V 24 in pixels. Counting the 4 leftover pixels as a cell would put it
    // in the first row.
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'4', definition)) << "the code after a row's last cell";
    EXPECT_FLOAT_EQ(definition.U, 0.0f);
    EXPECT_FLOAT_EQ(definition.V, 24.0f);

    fromPlist->setString("05");
    fromPlist->setAnchorPoint(Vec2::ZERO);
    scene->addChild(fromPlist);
    drawFrame();
    EXPECT_EQ(pixelAt(12, 12), (Rgba{255, 0, 0, 255})) << "'0' is the top-left cell";
    EXPECT_EQ(pixelAt(36, 12), (Rgba{0, 255, 0, 255})) << "'5' is the second cell of the second row";
    EXPECT_EQ(Label::createWithCharMap("gone.plist"), nullptr);
}

// A custom program that does not compile comes back null: an atlas label or a char-map label
// given it draws nothing (the layer under it shows) instead of its cells in the layer's program.
TEST_F(BitmapFontTest, atlas_and_char_map_labels_given_a_program_that_did_not_build_draw_nothing)
{
    TextPicture sheet(24, 24);
    sheet.paint(0, 0, 24, 24, {0, 255, 0, 255});
    ASSERT_TRUE(sheet.save(root + "zero.png"));
    const struct {
        const char* name;
        // A factory rather than a finished label, so that each label is made in its own pass of
        // the loop, just before it is used.
        std::function<Node*()> make;
    } cases[] = {
        {"atlas label",
         [this]() -> Node* {
             Texture2D* texture = director->getTextureCache()->addImage("zero.png");
             return texture ? LabelAtlas::create("0", texture, 24, 24, '0') : nullptr;
         }},
        {"char-map label",
         []() -> Node* {
             Label* label = Label::createWithCharMap("zero.png", 24, 24, '0');
             if (label) label->setString("0");
             return label;
         }},
    };
    // The vertex shader names an undeclared variable, so compiling it must fail.
    GLProgram* broken = GLProgram::createWithByteArrays(
        "void main() { gl_Position = undeclared; }\n", "void main() { gl_FragColor = vec4(1.0); }\n");
    ASSERT_EQ(broken, nullptr);
    for (const auto& c : cases) {
        Node* label = c.make();
        ASSERT_NE(label, nullptr) << c.name;
        // Clears the previous case's nodes; the new label is not in the scene yet and stays.
        scene->removeAllChildren();
        // A blue ground tells the two outcomes apart: green means the label drew, blue that it did
        // not.
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), kWidth, kHeight));
        label->setAnchorPoint(Vec2::ZERO);
        scene->addChild(label);
        drawFrame();
        // Proves the label draws with its own program first; otherwise the blue expected below
        // could come from a label that had not worked at all.
        ASSERT_EQ(pixelAt(12, 12), (Rgba{0, 255, 0, 255})) << c.name;
        label->setGLProgram(broken);
        drawFrame();
        EXPECT_EQ(pixelAt(12, 12), (Rgba{0, 0, 255, 255})) << c.name << ": the layer under it";
    }
}

}  // namespace
}  // namespace engine::test
