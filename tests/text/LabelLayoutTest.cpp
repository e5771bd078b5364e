// Line breaking, measuring and alignment of atlas labels, on the block bitmap font (every glyph
// 10 points wide with advance 10, line height 20), so every position is known exactly.
#include "TextTestSupport.h"

#include "text/Label.h"

namespace engine::test {
namespace {

class LabelLayoutTest : public TextSceneTest {
protected:
    Label* blockLabel(const std::string& text)
    {
        writeBlockFont();
        Label* label = Label::createWithBMFont("blocks.fnt", text);
        EXPECT_NE(label, nullptr);
        return label;
    }
};

struct WrapCase {
    const char* name;
    std::u16string text;
    float maxWidth;
    bool breakWithoutSpace;
    int lines;
    std::vector<int> lineOfLetter;  // line index of each valid letter, in order
    float contentWidth;
};

TEST_F(LabelLayoutTest, breaks_lines_by_word_by_character_and_around_cjk_as_the_table_says)
{
    const WrapCase cases[] = {
        {"width 0 keeps one line", u"ABCDABCD", 0, false, 1, {0, 0, 0, 0, 0, 0, 0, 0}, 80},
        {"a word that does not fit moves whole", u"AB ABC", 45, false, 2, {0, 0, 1, 1, 1}, 30},
        {"a single long word overflows its line", u"ABCDABCD", 30, false, 1, {0, 0, 0, 0, 0, 0, 0, 0}, 80},
        {"character mode breaks inside words", u"ABCDA", 30, true, 2, {0, 0, 0, 1, 1}, 30},
        {"cjk wraps between characters in word mode", u"中文中文", 25, false, 2, {0, 0, 1, 1}, 20},
        {"a line feed starts a line", u"AB\nC", 0, false, 2, {0, 0, 1}, 20},
        {"a trailing line feed makes an empty last line", u"AB\n", 0, false, 2, {0, 0}, 20},
        {"a carriage return takes no room", u"A\rB", 0, false, 1, {0, 0}, 20},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = blockLabel("");
        ASSERT_NE(label, nullptr);
        label->setLineBreakWithoutSpace(c.breakWithoutSpace);
        label->setDimensions(c.maxWidth, 0);
        std::string utf8;
        ASSERT_TRUE(StringUtils::UTF16ToUTF8(c.text, utf8));
        label->setString(utf8);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        std::vector<int> lines;
        for (int i = 0; i < label->getStringLength(); ++i) {
            const LetterInfo& info = label->getLettersInfo()[std::size_t(i)];
            if (info.valid && info.utf16Char != u' ') lines.push_back(info.lineIndex);
        }
        EXPECT_EQ(lines, c.lineOfLetter);
        const float expectedWidth = c.maxWidth > 0 ? c.maxWidth : c.contentWidth;
        EXPECT_FLOAT_EQ(label->getContentSize().width, expectedWidth);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 20.0f * float(c.lines));
    }
}

TEST_F(LabelLayoutTest, a_space_that_passes_the_width_begins_the_next_line)
{
    Label* label = blockLabel("ABCD D");
    label->setDimensions(35, 0);
    ASSERT_EQ(label->getStringNumLines(), 2);
    const LetterInfo& space = label->getLettersInfo()[4];
    EXPECT_EQ(space.lineIndex, 1);
    EXPECT_FLOAT_EQ(space.positionX, 0.0f);
    EXPECT_FLOAT_EQ(label->getLettersInfo()[5].positionX, 10.0f);
}

TEST_F(LabelLayoutTest, aligns_each_line_within_the_content_width)
{
    const struct {
        TextHAlignment alignment;
        float secondLineOffset;
    } cases[] = {{TextHAlignment::LEFT, 0}, {TextHAlignment::CENTER, 5}, {TextHAlignment::RIGHT, 10}};
    for (const auto& c : cases) {
        Label* label = blockLabel("ABC\nAB");
        label->setAlignment(c.alignment, TextVAlignment::TOP);
        label->getContentSize();
        ASSERT_EQ(label->getLinesOffsetX().size(), 2u);
        EXPECT_FLOAT_EQ(label->getLinesOffsetX()[0], 0.0f) << "the longest line has offset 0";
        EXPECT_FLOAT_EQ(label->getLinesOffsetX()[1], c.secondLineOffset);
    }
}

TEST_F(LabelLayoutTest, a_fixed_height_box_clips_lines_below_it_and_keeps_their_quads_out)
{
    Label* label = blockLabel("AB\nCD\nAB");
    label->setDimensions(0, 30);
    label->getContentSize();
    EXPECT_FLOAT_EQ(label->getContentSize().height, 30.0f);
    // Line 0 (quad rows 15..25) fits, line 1 (-5..5) is cut at the box bottom, line 2 lies below it.
    EXPECT_EQ(label->getBatchNodes().at(0)->getTextureAtlas()->getTotalQuads(), 4);
}

TEST_F(LabelLayoutTest, a_handed_out_letter_of_a_line_below_the_box_draws_nothing)
{
    Label* label = blockLabel("AB\nCD");
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(0, 30));
    scene->addChild(label);
    ASSERT_NE(label->getLetter(4), nullptr);  // the D, on line 1
    // A box one line high: line 1 lies below it, at y 15..25 on the screen.
    label->setDimensions(0, 20);
    drawFrame();
    EXPECT_EQ(pixelAt(5, 40), (Rgba{255, 0, 0, 255})) << "the A in the box";
    EXPECT_EQ(label->getBatchNodes().at(0)->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_FALSE(hasInk(0, 12, 30, 16)) << "nothing of line 1 below the box";
}

TEST_F(LabelLayoutTest, setting_the_same_string_again_keeps_the_layout)
{
    Label* label = blockLabel("AB");
    label->getContentSize();
    const std::vector<LetterInfo> before = label->getLettersInfo();
    label->setString("AB");
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_EQ(label->getLettersInfo().size(), before.size());
}

TEST_F(LabelLayoutTest, invalid_utf8_keeps_the_previous_layout)
{
    Label* label = blockLabel("AB");
    label->getContentSize();
    label->setString("\xC3(\xFF");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 20.0f);
    EXPECT_EQ(label->getString(), "\xC3(\xFF");
    scene->addChild(label);
    drawFrame();
}

TEST_F(LabelLayoutTest, letters_follow_the_layout_and_leave_when_the_text_shrinks)
{
    Label* label = blockLabel("ABCD");
    scene->addChild(label);
    Sprite* letter = label->getLetter(3);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(label->getLetter(3), letter) << "the same sprite is handed out again";
    EXPECT_EQ(label->getLetter(9), nullptr);
    EXPECT_FLOAT_EQ(letter->getPosition().x, 35.0f);
    label->setString("AB");
    label->getContentSize();
    EXPECT_EQ(letter->getParent(), nullptr) << "letter 3 is gone with the text";
    EXPECT_EQ(label->getChildrenCount(), 0u);
}

TEST_F(LabelLayoutTest, a_handed_out_letter_shows_in_the_labels_colour_and_follows_its_fade)
{
    // Asked for while the label is red and fully faded out, the letter must come back red with
    // the rest of the text when the label is shown again.
    Label* label = blockLabel("DD");  // white blocks: the node colour alone decides the pixels
    label->setAnchorPoint(Vec2::ZERO);
    scene->addChild(label);
    label->setColor(Color3B(255, 0, 0));
    label->setOpacity(0);
    ASSERT_NE(label->getLetter(0), nullptr);
    drawFrame();
    EXPECT_FALSE(hasInk(0, 0, 30, 20)) << "both letters faded out with the label";
    label->setOpacity(255);
    drawFrame();
    EXPECT_EQ(pixelAt(5, 10), (Rgba{255, 0, 0, 255})) << "the handed-out letter";
    EXPECT_EQ(pixelAt(15, 10), (Rgba{255, 0, 0, 255})) << "the letter drawn by the label alone";
}

TEST_F(LabelLayoutTest, a_letter_whose_character_lost_its_glyph_draws_nothing)
{
    // 'Z' has no glyph in the block font. Letters are asked for in both orders, so that the
    // letter of 'Z' is updated after the letter of a drawable 'A' whatever the map's order.
    const std::vector<int> requestOrders[] = {{0, 1}, {1, 0}};
    for (const std::vector<int>& order : requestOrders) {
        Label* label = blockLabel("AB");
        label->setAnchorPoint(Vec2::ZERO);
        scene->addChild(label);
        Sprite* letters[2] = {};
        for (int index : order) letters[index] = label->getLetter(index);
        ASSERT_NE(letters[0], nullptr);
        ASSERT_NE(letters[1], nullptr);
        label->setString("AZ");
        drawFrame();
        EXPECT_EQ(letters[1]->getTextureAtlas(), nullptr) << "request order " << order[0] << order[1];
        EXPECT_EQ(pixelAt(5, 10), (Rgba{255, 0, 0, 255})) << "the A";
        EXPECT_FALSE(hasInk(11, 4, 8, 12)) << "no glyph where the Z is, request order " << order[0] << order[1];
        label->removeFromParent();
    }
}

TEST_F(LabelLayoutTest, handed_out_letters_outlive_the_batches_of_a_font_the_label_leaves)
{
    // The label changes its colour right after leaving its font: the letters it handed out must
    // not write into the batches that went with the old font.
    const struct {
        const char* name;
        void (*leaveFont)(Label*);
    } cases[] = {
        {"another bitmap font", [](Label* label) { ASSERT_TRUE(label->setBMFontFilePath("copy.fnt")); }},
        {"a system font", [](Label* label) {
             label->setSystemFontName("DejaVu Sans");
             label->getContentSize();
         }},
    };
    for (const auto& c : cases) {
        Label* label = blockLabel("AB");
        writeFile("copy.fnt", FileUtils::getInstance()->getStringFromFile("blocks.fnt"));
        scene->addChild(label);
        Sprite* letter = label->getLetter(0);
        ASSERT_NE(letter, nullptr);
        drawFrame();  // the batch nodes now live only through the label
        c.leaveFont(label);
        label->setColor(Color3B(255, 0, 0));
        drawFrame();
        const auto& batches = label->getBatchNodes();
        EXPECT_EQ(letter->getTextureAtlas(), batches.empty() ? nullptr : batches.at(0)->getTextureAtlas()) << c.name;
        label->removeFromParent();
    }
}

TEST_F(LabelLayoutTest, a_letter_kept_by_the_game_outlives_the_label_and_its_batches)
{
    // The letter is recoloured and moved after its label went away or dropped its font: it must
    // not write its quad into the batches that went with them.
    const struct {
        const char* name;
        void (*leaveLabel)(Label*);
    } cases[] = {
        {"the label is freed", [](Label* label) { label->removeFromParent(); }},
        {"the label's new font fails", [](Label* label) {
             EXPECT_FALSE(label->setBMFontFilePath("missing.fnt"));
             label->removeFromParent();
         }},
    };
    for (const auto& c : cases) {
        Label* label = blockLabel("AB");
        scene->addChild(label);
        Sprite* letter = label->getLetter(0);
        ASSERT_NE(letter, nullptr);
        letter->retain();
        drawFrame();  // the batch nodes now live only through the label
        c.leaveLabel(label);
        drawFrame();
        EXPECT_EQ(letter->getTextureAtlas(), nullptr) << c.name;
        letter->setColor(Color3B(255, 0, 0));
        letter->setPosition(Vec2(3, 3));
        letter->updateTransform();
        letter->release();
    }
}

TEST_F(LabelLayoutTest, a_removed_letter_is_made_anew_on_the_next_request)
{
    Label* label = blockLabel("AB");
    Sprite* first = label->getLetter(1);
    ASSERT_NE(first, nullptr);
    first->retain();
    label->removeChild(first);
    Sprite* second = label->getLetter(1);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    first->release();
}

}  // namespace
}  // namespace engine::test
