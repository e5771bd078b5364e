/*
 * Checks how buttons, check boxes, sliders, image views and loading bars are filled from the older
 * JSON and binary forms. Each case pairs one input with a check, and a null JSON text means that
 * the binary leaves are read. Several widgets are given a value before the read, to tell a default
 * that is written from a value that is left alone. In the binary form, the common size is applied
 * after the control's own keys and can replace a size they set. The remaining tests follow what is
 * logged for images that can't be found and how a path prefix changes where they are looked for.
 */
#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "OlderFormSupport.h"
#include "studio/ButtonReader.h"
#include "studio/CheckBoxReader.h"
#include "studio/ImageViewReader.h"
#include "studio/LoadingBarReader.h"
#include "studio/SliderReader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Scale9Sprite.h"
#include "ui/Slider.h"

namespace engine::studio::test {
namespace {

class ControlReadersJsonTest : public StudioSceneTest {
protected:
    void SetUp() override
    {
        StudioSceneTest::SetUp();
        // Images with resource type 1 are looked up as sprite frames, so the sheet with "gem.png"
        // must be in the cache before a case is read.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    }
    void TearDown() override
    {
        // The prefix is static and outlives the test. Resetting it here works even when an
        // assertion ends a test early.
        WidgetReader::setJsonResourcePrefix("");
        StudioSceneTest::TearDown();
    }
};

// Besides full and empty input, this covers cap insets given without nine-slice: they are dropped
// and the insets stay zero.
TEST_F(ControlReadersJsonTest, buttons_read_images_title_and_nine_slice_size_from_both_older_forms)
{
    ButtonReader* reader = ButtonReader::getInstance();
    checkOlderForms({
        {"every button key", reader, makeWidget<ui::Button>(),
         R"({"scale9Enable": true, "normalData": {"path": "red.png"}, "pressedData": {"path": "gem.png",
             "resourceType": 1}, "capInsetsX": 1, "capInsetsY": 1, "capInsetsWidth": 2, "capInsetsHeight": 2,
             "scale9Width": 30, "scale9Height": 20, "text": "Go", "textColorG": 0, "fontSize": 12,
             "fontName": "Sans", "colorR": 0})",
         {},
         [](ui::Widget* w) {
             auto* b = widgetAs<ui::Button>(w);
             EXPECT_TRUE(b->isScale9Enabled());
             EXPECT_EQ(b->getNormalTextureSize(), Size(8, 8));
             EXPECT_EQ(b->getCapInsetsNormal(), Rect(1, 1, 2, 2));
             // The size comes from scale9Width and scale9Height and not from the 8 by 8 image.
             EXPECT_EQ(b->getContentSize(), Size(30, 20));
             EXPECT_EQ(b->getTitleText(), "Go");
             // Only green is given, as 0; red and blue fall back to 255. The widget's own colour
             // below follows the same rule with red.
             EXPECT_EQ(b->getTitleColor(), Color3B(255, 0, 255));
             EXPECT_FLOAT_EQ(b->getTitleFontSize(), 12);
             EXPECT_EQ(b->getTitleFontName(), "Sans");
             EXPECT_EQ(b->getColor(), Color3B(0, 255, 255));
         }},
        {"no button keys", reader, makeWidget<ui::Button>(), "{}", {},
         [](ui::Widget* w) {
             auto* b = widgetAs<ui::Button>(w);
             EXPECT_FALSE(b->isScale9Enabled());
             // 14 is the title size the JSON form uses when no fontSize key is present.
             EXPECT_FLOAT_EQ(b->getTitleFontSize(), 14);
             EXPECT_EQ(b->getTitleColor(), Color3B(255, 255, 255));
             EXPECT_EQ(b->getNormalTextureSize(), Size(0, 0));
         }},
        {"insets ignored without nine-slice", reader, makeWidget<ui::Button>(),
         R"({"capInsetsX": 3, "capInsetsWidth": 2, "scale9Width": 30, "scale9Height": 20})", {},
         [](ui::Widget* w) { EXPECT_EQ(widgetAs<ui::Button>(w)->getCapInsetsNormal(), Rect::ZERO); }},
        {"binary button", reader, makeWidget<ui::Button>(), nullptr,
         {leaf("scale9Enable", "1"), resource("normalData", "red.png", 0), leaf("text", "Hi"),
          leaf("textColorR", "10"), leaf("fontSize", "9"), leaf("capInsetsWidth", "3")},
         [](ui::Widget* w) {
             auto* b = widgetAs<ui::Button>(w);
             EXPECT_EQ(b->getNormalTextureSize(), Size(8, 8));
             EXPECT_EQ(b->getTitleText(), "Hi");
             // The title colour falls back to 255 per channel in the binary form too, so only red
             // changes.
             EXPECT_EQ(b->getTitleColor(), Color3B(10, 255, 255));
             EXPECT_FLOAT_EQ(b->getTitleFontSize(), 9);
             // The width of 3 is the only inset given, and the rest are 0. JSON has its own
             // defaults for absent insets.
             EXPECT_EQ(b->getCapInsetsNormal(), Rect(0, 0, 3, 0));
             EXPECT_EQ(b->getContentSize(), Size(0, 0)) << "nine-slice without its size keys";
         }},
    });
}

TEST_F(ControlReadersJsonTest, a_missing_image_is_logged_once_and_left_unset_while_the_rest_applies)
{
    LogLines log;
    // The rows carry a null check because both forms must give the same result, which the loop
    // below tests. Each row asks for one missing file and one missing sprite frame.
    const std::vector<OlderFormCase> cases = {
        {"json", ButtonReader::getInstance(), makeWidget<ui::Button>(),
         R"({"normalData": {"path": "missing.png"}, "pressedData": {"path": "gone.png", "resourceType": 1},
             "text": "Still"})",
         {}, nullptr},
        {"binary", ButtonReader::getInstance(), makeWidget<ui::Button>(), nullptr,
         {resource("normalData", "missing.png", 0), resource("pressedData", "gone.png", 1), leaf("text", "Still")},
         nullptr},
    };
    for (const OlderFormCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both rows name the same images, so lines kept from the first would make the second count
        // 2.
        log.lines.clear();
        auto* b = widgetAs<ui::Button>(readOlderForm(c));
        EXPECT_EQ(b->getNormalTextureSize(), Size(0, 0));
        // The text comes after the images in the input, so its presence shows that a missing image
        // does not stop the read.
        EXPECT_EQ(b->getTitleText(), "Still");
        EXPECT_EQ(log.count("missing.png"), 1);
        EXPECT_EQ(log.count("gone.png"), 1);
    }
}

TEST_F(ControlReadersJsonTest, check_boxes_sliders_image_views_and_bars_read_their_own_keys)
{
    // Accepts a null sprite, so an image that was not set fails the expectation and does not
    // crash.
    auto hasTexture = [](Sprite* s) { return s != nullptr && s->getTexture() != nullptr; };
    // Starts at 30 to tell the forms apart: without a percent key the JSON form resets the slider
    // to 0, and the binary form leaves the 30.
    auto slider30 = [] {
        ui::Slider* s = ui::Slider::create();
        s->setPercent(30);
        return s;
    };
    // Starts with a fraction, because the binary form gives back only the whole part: 33.7 becomes
    // 33. The JSON form overwrites it with 100.
    auto bar = [] {
        ui::LoadingBar* b = ui::LoadingBar::create();
        b->setPercent(33.7f);
        return b;
    };
    checkOlderForms({
        {"json check box", CheckBoxReader::getInstance(), makeWidget<ui::CheckBox>(),
         R"({"backGroundBoxData": {"path": "red.png"}, "frontCrossData": {"path": "gem.png", "resourceType": 1}})", {},
         [&](ui::Widget* w) {
             auto* c = widgetAs<ui::CheckBox>(w);
             EXPECT_TRUE(hasTexture(c->getRendererBackground()));
             EXPECT_TRUE(hasTexture(c->getRendererFrontCross()));
             EXPECT_FALSE(c->isSelected());
         }},
        {"binary check box", CheckBoxReader::getInstance(), makeWidget<ui::CheckBox>(), nullptr,
         {resource("backGroundBoxDisabledData", "red.png", 0), leaf("opacity", "100")},
         [&](ui::Widget* w) {
             auto* c = widgetAs<ui::CheckBox>(w);
             // The image was given for the disabled background only, so this shows that the key
             // reaches the right one of the box's sprites.
             EXPECT_TRUE(hasTexture(c->getRendererBackgroundDisabled()));
             EXPECT_EQ(c->getOpacity(), 100);
         }},
        {"json slider without keys", SliderReader::getInstance(), slider30, "{}", {},
         [](ui::Widget* w) { EXPECT_EQ(widgetAs<ui::Slider>(w)->getPercent(), 0); }},
        {"json nine-slice slider", SliderReader::getInstance(), makeWidget<ui::Slider>(),
         R"({"scale9Enable": true, "barFileNameData": {"path": "red.png"}, "percent": 70})", {},
         [](ui::Widget* w) {
             auto* s = widgetAs<ui::Slider>(w);
             EXPECT_EQ(s->getPercent(), 70);
             // A nine-slice slider without a length key gets the default length of 290.
             EXPECT_FLOAT_EQ(s->getContentSize().width, 290);
         }},
        {"binary slider keeps its percent", SliderReader::getInstance(), slider30, nullptr,
         {leaf("scale9Enable", "1"), leaf("length", "100")},
         [](ui::Widget* w) {
             auto* s = widgetAs<ui::Slider>(w);
             EXPECT_EQ(s->getPercent(), 30);
             EXPECT_FLOAT_EQ(s->getContentSize().width, 0) << "the stash's size is applied after the length";
         }},
        {"json nine-slice image", ImageViewReader::getInstance(), makeWidget<ui::ImageView>(),
         R"({"scale9Enable": true, "fileNameData": {"path": "red.png"}})", {},
         [](ui::Widget* w) {
             auto* v = widgetAs<ui::ImageView>(w);
             // Nine-slice without size keys gives 80 by 80, while the image itself stays 8 by 8 as
             // checked below.
             EXPECT_EQ(v->getContentSize(), Size(80, 80));
             EXPECT_EQ(v->getCapInsets(), Rect(0, 0, 1, 1));
             EXPECT_EQ(v->getVirtualRendererSize(), Size(8, 8));
         }},
        {"binary image width alone", ImageViewReader::getInstance(), makeWidget<ui::ImageView>(), nullptr,
         {leaf("scale9Enable", "1"), resource("fileNameData", "red.png", 0), leaf("ignoreSize", "0"), leaf("width", "20"), leaf("height", "12"),
          leaf("capInsetsX", "2"), leaf("scale9Width", "50")},
         [](ui::Widget* w) {
             auto* v = widgetAs<ui::ImageView>(w);
             // Only x is given, so the inset width and height are 0 here, against 1 and 1 in the
             // JSON case above.
             EXPECT_EQ(v->getCapInsets(), Rect(2, 0, 0, 0));
             // scale9Width asks for 50, but the common width of 20 and height of 12 come later and
             // win.
             EXPECT_EQ(v->getContentSize(), Size(20, 12)) << "the stash is applied after the walk";
         }},
        {"json bar without keys", LoadingBarReader::getInstance(), bar, "{}", {},
         [](ui::Widget* w) {
             auto* b = widgetAs<ui::LoadingBar>(w);
             // An absent percent means a full bar in the JSON form, whatever the widget held
             // before.
             EXPECT_FLOAT_EQ(b->getPercent(), 100);
             EXPECT_EQ(b->getDirection(), ui::LoadingBar::Direction::LEFT);
             EXPECT_EQ(b->getContentSize(), Size(0, 0));
         }},
        {"json bar", LoadingBarReader::getInstance(), makeWidget<ui::LoadingBar>(),
         R"({"textureData": {"path": "red.png"}, "scale9Enable": true, "capInsetsX": 2, "direction": 1,
             "percent": 40, "width": 30, "height": 6})",
         {},
         [](ui::Widget* w) {
             auto* b = widgetAs<ui::LoadingBar>(w);
             // The given x of 2 is joined with the JSON defaults: 0 for y and 1 for width and
             // height.
             EXPECT_EQ(b->getCapInsets(), Rect(2, 0, 1, 1));
             EXPECT_EQ(b->getDirection(), ui::LoadingBar::Direction::RIGHT);
             EXPECT_FLOAT_EQ(b->getPercent(), 40);
             EXPECT_EQ(b->getContentSize(), Size(30, 6));
         }},
        {"binary bar keeps its whole percent", LoadingBarReader::getInstance(), bar, nullptr,
         {leaf("direction", "1"), leaf("direction", "7")},
         [](ui::Widget* w) {
             auto* b = widgetAs<ui::LoadingBar>(w);
             EXPECT_FLOAT_EQ(b->getPercent(), 33);
             // The input gives the direction twice. The first value, 1, would be right, so ending
             // at left shows that the second value, 7, was read and replaced it.
             EXPECT_EQ(b->getDirection(), ui::LoadingBar::Direction::LEFT) << "out of range reads as the first";
         }},
    });
}

TEST_F(ControlReadersJsonTest, file_resources_sit_behind_the_json_files_folder)
{
    WidgetReader::setJsonResourcePrefix(root);
    // The same case is read twice, so the prefix is the only thing that changes between the two
    // results.
    const OlderFormCase c{"json", ImageViewReader::getInstance(), makeWidget<ui::ImageView>(),
                          R"({"fileNameData": {"path": "red.png"}})", {}, nullptr};
    EXPECT_EQ(widgetAs<ui::ImageView>(readOlderForm(c))->getVirtualRendererSize(), Size(8, 8));
    // The prefix is put in front of the path as it stands, so it has to bring its own slash:
    // "elsewhere/" and "red.png" give "elsewhere/red.png".
    WidgetReader::setJsonResourcePrefix("elsewhere/");
    LogLines log;
    // The image exists under the first prefix but not under this one, so the view is left without
    // a texture and its size is 0 by 0.
    EXPECT_EQ(widgetAs<ui::ImageView>(readOlderForm(c))->getVirtualRendererSize(), Size(0, 0));
    // The logged name includes the prefix, so the message tells where the image was really looked
    // for.
    EXPECT_EQ(log.count("elsewhere/red.png"), 1);
}

}  // namespace
}  // namespace engine::studio::test
