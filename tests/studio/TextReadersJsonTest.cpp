/*
 * Checks what the text, text field, atlas, bitmap font and button readers leave in a widget after
 * reading JSON or a list of binary keys. Each test hands a table of cases to checkOlderForms, and
 * each case ends in a function that inspects the resulting widget. The two forms are tested side
 * by side because they differ, for instance when only one half of a size is given. Where a file is
 * missing or a font size is too large, a LogLines object also counts the messages across the whole
 * table.
 */
#include <gtest/gtest.h>

#include "OlderFormSupport.h"
#include "renderer/FontDefinition.h"
#include "studio/ButtonReader.h"
#include "studio/TextAtlasReader.h"
#include "studio/TextBMFontReader.h"
#include "studio/TextFieldReader.h"
#include "studio/TextReader.h"
#include "text/Label.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace engine::studio::test {
namespace {

class TextReadersJsonTest : public StudioSceneTest {};

TEST_F(TextReadersJsonTest, texts_and_text_fields_read_their_keys_with_the_older_defaults)
{
    TextReader* text = TextReader::getInstance();
    TextFieldReader* field = TextFieldReader::getInstance();
    // Starts the field with values that differ from the reader's defaults, so a check can tell a
    // property that was left alone from one that was overwritten.
    auto fieldWithHint = [] {
        ui::TextField* f = ui::TextField::create();
        f->setPlaceHolder("own hint");
        f->setTouchSize(Size(7, 9));
        return f;
    };
    // A case lists its label, the reader, a function that makes the widget, the JSON text, the
    // binary keys and the check. Binary cases pass nullptr as JSON, and JSON cases leave the key
    // list empty.
    checkOlderForms({
        {"json text without keys", text, makeWidget<ui::Text>(), R"({"areaWidth": 100})", {},
         [](ui::Widget* w) {
             auto* t = widgetAs<ui::Text>(w);
             EXPECT_EQ(t->getString(), "Text Label");
             EXPECT_FLOAT_EQ(t->getFontSize(), 20);
             EXPECT_EQ(t->getTextAreaSize(), Size(0, 0)) << "one area key alone is ignored";
         }},
        {"json text", text, makeWidget<ui::Text>(),
         R"({"text": "Hi", "fontSize": 11, "fontName": "DejaVu Sans", "touchScaleEnable": true,
             "areaWidth": 60, "areaHeight": 20, "hAlignment": 2, "vAlignment": 9})",
         {},
         [](ui::Widget* w) {
             auto* t = widgetAs<ui::Text>(w);
             EXPECT_EQ(t->getString(), "Hi");
             EXPECT_FLOAT_EQ(t->getFontSize(), 11);
             EXPECT_EQ(t->getFontName(), "DejaVu Sans") << "no such file: a system font name";
             EXPECT_TRUE(t->isTouchScaleChangeEnabled());
             EXPECT_EQ(t->getTextAreaSize(), Size(60, 20));
             EXPECT_EQ(t->getLabelRenderer()->getHorizontalAlignment(), TextHAlignment::RIGHT);
             // The JSON gives 9, which must end as TOP and not be cast to the enum as it stands.
             EXPECT_EQ(t->getLabelRenderer()->getVerticalAlignment(), TextVAlignment::TOP);
         }},
        {"binary text area in two steps", text, makeWidget<ui::Text>(), nullptr,
         {leaf("areaWidth", "100"), leaf("areaHeight", "40"), leaf("text", "Hey"), leaf("fontSize", "13")},
         [](ui::Widget* w) {
             auto* t = widgetAs<ui::Text>(w);
             // The binary form brings one key at a time, so setting the height must keep the width
             // already stored: 100 first, then 100 by 40. JSON instead needs both keys together.
             EXPECT_EQ(t->getTextAreaSize(), Size(100, 40));
             EXPECT_EQ(t->getString(), "Hey");
             EXPECT_FLOAT_EQ(t->getFontSize(), 13);
         }},
        {"json field without keys", field, fieldWithHint, R"({"touchSizeWidth": 50})", {},
         [](ui::Widget* w) {
             auto* f = widgetAs<ui::TextField>(w);
             EXPECT_EQ(f->getString(), "Text Tield");
             // The key is absent here, so the hint set by fieldWithHint must survive, while the
             // text and font size do get defaults.
             EXPECT_EQ(f->getPlaceHolder(), "own hint");
             EXPECT_EQ(f->getFontSize(), 20);
             EXPECT_EQ(f->getTouchSize(), Size(7, 9)) << "one touch key alone is ignored";
             EXPECT_FALSE(f->isMaxLengthEnabled());
             EXPECT_FALSE(f->isPasswordEnabled());
         }},
        {"json field", field, fieldWithHint,
         R"({"placeHolder": null, "text": "abc", "maxLengthEnable": true, "passwordEnable": true,
             "touchSizeWidth": 50, "touchSizeHeight": 20})",
         {},
         [](ui::Widget* w) {
             auto* f = widgetAs<ui::TextField>(w);
             // Here the key is present but null, which replaces "own hint" with the default hint.
             // An absent key would have left it.
             EXPECT_EQ(f->getPlaceHolder(), "input words here");
             // The JSON switches on the length limit and the password mode without giving a length
             // or a mask, so 10 and "*" are the reader's defaults.
             EXPECT_EQ(f->getMaxLength(), 10);
             EXPECT_EQ(f->getPasswordStyleText(), "*");
             EXPECT_EQ(f->getTouchSize(), Size(50, 20));
         }},
        {"binary field", field, fieldWithHint, nullptr,
         {leaf("touchSizeWidth", "30"), leaf("maxLengthEnable", "1"), leaf("maxLength", "5"),
          leaf("placeHolder", "type"), leaf("passwordStyleText", "#")},
         [](ui::Widget* w) {
             auto* f = widgetAs<ui::TextField>(w);
             // Only the width is given, and the binary form applies it alone: 7 by 9 becomes 30 by
             // 9. The JSON case above ignores a lone width.
             EXPECT_EQ(f->getTouchSize(), Size(30, 9));
             EXPECT_TRUE(f->isMaxLengthEnabled());
             EXPECT_EQ(f->getMaxLength(), 5);
             EXPECT_EQ(f->getPlaceHolder(), "type");
             EXPECT_EQ(f->getPasswordStyleText(), "#");
         }},
    });
}

TEST_F(TextReadersJsonTest, atlases_and_bitmap_font_texts_load_their_files_only_when_they_exist)
{
    TextAtlasReader* atlas = TextAtlasReader::getInstance();
    TextBMFontReader* bitmap = TextBMFontReader::getInstance();
    // Has to exist before the cases run, because it only sees lines written during its lifetime.
    LogLines log;
    // An atlas takes its string only together with a usable character map. With the map but no
    // string it shows the default "12345678"; with a missing map, or one given as a sprite frame
    // (type 1), the string stays empty even though the case supplies "21".
    checkOlderForms({
        {"json atlas with a map only", atlas, makeWidget<ui::TextAtlas>(),
         R"({"charMapFileData": {"path": "digits.png"}})", {},
         [](ui::Widget* w) { EXPECT_EQ(widgetAs<ui::TextAtlas>(w)->getString(), "12345678"); }},
        {"json atlas", atlas, makeWidget<ui::TextAtlas>(),
         R"({"charMapFileData": {"path": "digits.png"}, "stringValue": "21", "itemWidth": 8, "itemHeight": 8,
             "startCharMap": "0"})",
         {},
         [](ui::Widget* w) { EXPECT_EQ(widgetAs<ui::TextAtlas>(w)->getContentSize(), Size(16, 8)); }},
        {"json atlas with a missing map", atlas, makeWidget<ui::TextAtlas>(),
         R"({"charMapFileData": {"path": "nomap.png"}, "stringValue": "21"})", {},
         [](ui::Widget* w) { EXPECT_EQ(widgetAs<ui::TextAtlas>(w)->getString(), ""); }},
        {"binary atlas", atlas, makeWidget<ui::TextAtlas>(), nullptr,
         {leaf("stringValue", "21"), resource("charMapFileData", "digits.png", 0), leaf("itemWidth", "8.9"),
          leaf("itemHeight", "8"), leaf("startCharMap", "0")},
         [](ui::Widget* w) {
             auto* a = widgetAs<ui::TextAtlas>(w);
             EXPECT_EQ(a->getString(), "21");
             // Two characters at 8 pixels make 16. If the 8.9 were kept, the width would be 17.8.
             EXPECT_EQ(a->getContentSize(), Size(16, 8)) << "cells cut to 8 pixels";
         }},
        {"binary atlas of a sprite frame", atlas, makeWidget<ui::TextAtlas>(), nullptr,
         {leaf("stringValue", "21"), resource("charMapFileData", "digits.png", 1)},
         [](ui::Widget* w) { EXPECT_EQ(widgetAs<ui::TextAtlas>(w)->getString(), ""); }},
        {"json bitmap text", bitmap, makeWidget<ui::TextBMFont>(),
         R"({"fileNameData": {"path": "tiny.fnt"}, "text": "AB"})", {},
         [](ui::Widget* w) {
             auto* t = widgetAs<ui::TextBMFont>(w);
             // Only part of the name is compared, so the check also holds if the widget stores a
             // full path.
             EXPECT_NE(t->getFntFile().find("tiny.fnt"), std::string::npos);
             // In tiny.fnt 'A' advances by 5 and 'B' is 4 wide, so the text ends at 5 + 4 = 9. The
             // advance after the last letter isn't counted.
             EXPECT_FLOAT_EQ(t->getContentSize().width, 9);
         }},
        {"json bitmap text without keys", bitmap, makeWidget<ui::TextBMFont>(), "{}", {},
         [](ui::Widget* w) {
             auto* t = widgetAs<ui::TextBMFont>(w);
             EXPECT_EQ(t->getString(), "Text Label");
             EXPECT_EQ(t->getFntFile(), "");
         }},
        {"binary bitmap text with a missing font", bitmap, makeWidget<ui::TextBMFont>(), nullptr,
         {resource("fileNameData", "nofont.fnt", 0), leaf("text", "AB")},
         [](ui::Widget* w) {
             auto* t = widgetAs<ui::TextBMFont>(w);
             EXPECT_EQ(t->getFntFile(), "");
             // Unlike the atlas, a bitmap text keeps its string when its font file is missing.
             EXPECT_EQ(t->getString(), "AB");
         }},
    });
    // Exactly one line per missing file: a silent skip and a repeated message both fail.
    EXPECT_EQ(log.count("nomap.png"), 1);
    EXPECT_EQ(log.count("nofont.fnt"), 1);
}

TEST_F(TextReadersJsonTest, font_sizes_beyond_what_a_label_can_show_are_cut_with_one_log_line_each)
{
    // The expected size comes from the constant, so the checks follow if the limit changes. The
    // 4096 in the cases must stay above it, or nothing would be cut.
    const float most = float(kMaxTextFontSize);
    auto textSize = [most](ui::Widget* w) { EXPECT_FLOAT_EQ(widgetAs<ui::Text>(w)->getFontSize(), most); };
    auto fieldSize = [most](ui::Widget* w) { EXPECT_FLOAT_EQ(float(widgetAs<ui::TextField>(w)->getFontSize()), most); };
    auto titleSize = [most](ui::Widget* w) { EXPECT_FLOAT_EQ(widgetAs<ui::Button>(w)->getTitleFontSize(), most); };
    LogLines log;
    // The three readers are each run in both forms. The last case uses 1e30, which no integer type
    // can hold; converting such a float to an integer is undefined in C++, so the cut has to
    // happen while the value is still a floating-point number.
    checkOlderForms({
        {"json text", TextReader::getInstance(), makeWidget<ui::Text>(), R"({"text": "Hi", "fontSize": 4096})", {},
         textSize},
        {"binary text", TextReader::getInstance(), makeWidget<ui::Text>(), nullptr,
         {leaf("text", "Hi"), leaf("fontSize", "4096")}, textSize},
        {"json field", TextFieldReader::getInstance(), makeWidget<ui::TextField>(), R"({"fontSize": 4096})", {},
         fieldSize},
        {"binary field", TextFieldReader::getInstance(), makeWidget<ui::TextField>(), nullptr,
         {leaf("fontSize", "4096")}, fieldSize},
        {"json button", ButtonReader::getInstance(), makeWidget<ui::Button>(), R"({"text": "Go", "fontSize": 4096})",
         {}, titleSize},
        {"binary button, beyond any integer", ButtonReader::getInstance(), makeWidget<ui::Button>(), nullptr,
         {leaf("text", "Go"), leaf("fontSize", "1e30")}, titleSize},
    });
    // One line for each of the six cases above, so adding a case means raising this number. Any
    // other message containing "font size" would be counted too.
    EXPECT_EQ(log.count("font size"), 6);
}

}  // namespace
}  // namespace engine::studio::test
