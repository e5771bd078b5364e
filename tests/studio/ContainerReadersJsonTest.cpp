/*
 * Feeds panels, page views, scroll views and list views with two older layout forms, JSON text and
 * a binary list of key and value leaves, and checks the widget that each reader fills. A case
 * names a reader, a function that makes the widget, the input in one of the two forms and a check;
 * null JSON text marks a binary case. checkOlderForms runs a table of cases, and readOlderForm
 * reads a single one and returns its widget. The two forms often differ in what an absent key
 * means, so many checks look at keys that are left out. The last test covers how image types are
 * mapped, which depends on a simulator mode shared by the readers.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "2d/LayerColor.h"
#include "2d/LayerGradient.h"
#include "OlderFormSupport.h"
#include "studio/LayoutReader.h"
#include "studio/ListViewReader.h"
#include "studio/PageViewReader.h"
#include "studio/ScrollViewReader.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

namespace engine::studio::test {
namespace {

class ContainerReadersJsonTest : public StudioSceneTest {};

// Falls back to (1, 2, 3), a colour that no case expects, so a missing colour layer fails the
// comparison and does not crash the test.
Color3B solidColorOf(ui::Widget* w)
{
    auto* layer = dynamic_cast<LayerColor*>(widgetAs<ui::Layout>(w)->getBackGroundColorLayer());
    return layer != nullptr ? layer->getColor() : Color3B(1, 2, 3);
}

// Null when the background has no layer or one that is not a gradient, so callers assert the
// result before they use it.
LayerGradient* gradientOf(ui::Widget* w)
{
    return dynamic_cast<LayerGradient*>(widgetAs<ui::Layout>(w)->getBackGroundColorLayer());
}

TEST_F(ContainerReadersJsonTest, panels_take_background_defaults_by_their_kind_and_read_their_keys)
{
    LayoutReader* layout = LayoutReader::getInstance();
    // One kind of container with the colours its reader uses when the keys are absent: solid for a
    // plain background, end for the far side of a gradient.
    struct KindDefaults {
        const char* what;
        WidgetReader* reader;
        std::function<ui::Widget*()> make;
        Color3B solid;
        Color3B end;
    };
    // The page view is the odd one out: its solid colour and gradient end differ in red, 150
    // against 255. The other three use one colour for both.
    const KindDefaults kinds[] = {
        {"panel", layout, makeWidget<ui::Layout>(), {150, 200, 255}, {150, 200, 255}},
        {"page view", PageViewReader::getInstance(), makeWidget<ui::PageView>(), {150, 150, 100}, {255, 150, 100}},
        {"scroll view", ScrollViewReader::getInstance(), makeWidget<ui::ScrollView>(), {255, 150, 100}, {255, 150, 100}},
        {"list view", ListViewReader::getInstance(), makeWidget<ui::ListView>(), {150, 150, 255}, {150, 150, 255}},
    };
    for (const KindDefaults& k : kinds) {
        SCOPED_TRACE(k.what);
        // An empty object leaves all keys out, so what follows is purely the reader's defaults: a
        // solid background with opacity 100.
        ui::Widget* solid = readOlderForm({k.what, k.reader, k.make, "{}", {}, nullptr});
        EXPECT_EQ(widgetAs<ui::Layout>(solid)->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
        EXPECT_EQ(solidColorOf(solid), k.solid);
        EXPECT_EQ(widgetAs<ui::Layout>(solid)->getBackGroundColorOpacity(), 100);
        // Type 2 selects the gradient. Its colours and direction are not given, so they are
        // defaults as well.
        LayerGradient* gradient = gradientOf(readOlderForm({k.what, k.reader, k.make, R"({"colorType": 2})", {}, nullptr}));
        ASSERT_NE(gradient, nullptr);
        EXPECT_EQ(gradient->getStartColor(), Color3B(255, 255, 255));
        EXPECT_EQ(gradient->getEndColor(), k.end);
        // The default gradient runs straight down, with a y of -0.5.
        EXPECT_EQ(gradient->getVector(), Vec2(0, -0.5f));
    }
    checkOlderForms({
        {"json panel", layout, makeWidget<ui::Layout>(),
         R"({"clipAble": true, "backGroundScale9Enable": true, "backGroundImageData": {"path": "red.png"},
             "layoutType": 1, "colorR": 10, "opacity": 128, "bgColorR": 1, "bgColorOpacity": 300,
             "width": 40, "height": 30})",
         {},
         [](ui::Widget* w) {
             auto* l = widgetAs<ui::Layout>(w);
             EXPECT_TRUE(l->isClippingEnabled());
             EXPECT_EQ(l->getBackGroundImageTextureSize(), Size(8, 8));
             // No inset keys are given. JSON then takes a width and height of 1, whereas the
             // binary form takes 0, as a later case shows.
             EXPECT_EQ(l->getBackGroundImageCapInsets(), Rect(0, 0, 1, 1));
             EXPECT_EQ(l->getLayoutType(), ui::Layout::Type::VERTICAL);
             // Only red is given, as 10; the absent green and blue count as 255.
             EXPECT_EQ(l->getBackGroundImageColor(), Color3B(10, 255, 255));
             EXPECT_EQ(l->getBackGroundImageOpacity(), 128);
             EXPECT_EQ(l->getOpacity(), 128) << "the colour keys apply to the panel too";
             // Red comes from bgColorR, while green and blue keep the panel defaults of 200 and
             // 255.
             EXPECT_EQ(solidColorOf(l), Color3B(1, 200, 255));
             // The opacity is cut to one byte: 300 & 0xff is 44, and not a clamp to 255.
             EXPECT_EQ(l->getBackGroundColorOpacity(), 300 & 0xff);
             EXPECT_EQ(l->getContentSize(), Size(40, 30));
         }},
        {"binary panel without colour keys", layout,
         [] {
             ui::Layout* l = ui::Layout::create();
             // 77 is a value the reader would not set by itself, so finding it again proves that
             // an absent opacity key leaves the widget alone.
             l->setBackGroundColorOpacity(77);
             return l;
         },
         nullptr, {leaf("colorType", "1"), leaf("width", "20"), leaf("height", "10"), leaf("colorR", "9")},
         [](ui::Widget* w) {
             auto* l = widgetAs<ui::Layout>(w);
             // Unlike JSON, the binary form has no default colour per kind: absent colour keys
             // give black.
             EXPECT_EQ(solidColorOf(l), Color3B(0, 0, 0));
             EXPECT_EQ(l->getBackGroundColorOpacity(), 77);
             EXPECT_EQ(l->getBackGroundImageColor(), Color3B(9, 255, 255));
             EXPECT_EQ(l->getContentSize(), Size(20, 10));
         }},
        {"binary panel", layout, makeWidget<ui::Layout>(), nullptr,
         {leaf("colorType", "2"), leaf("bgStartColorG", "300"), leaf("vectorX", "1"), leaf("bgColorOpacity", "50"),
          leaf("backGroundScale9Enable", "1"), leaf("capInsetsWidth", "4"), leaf("layoutType", "2"),
          resource("backGroundImageData", "red.png", 0)},
         [](ui::Widget* w) {
             auto* l = widgetAs<ui::Layout>(w);
             ASSERT_NE(gradientOf(l), nullptr);
             // The binary colour starts from 0 in each channel, and the green of 300 wraps to 44.
             EXPECT_EQ(gradientOf(l)->getStartColor(), Color3B(0, 300 & 0xff, 0));
             // Only vectorX is given; the absent y is 0 here and not the -0.5 of the JSON form.
             EXPECT_EQ(gradientOf(l)->getVector(), Vec2(1, 0));
             EXPECT_EQ(l->getBackGroundColorOpacity(), 50);
             // Only the width of 4 is given, so the other three inset values stay 0.
             EXPECT_EQ(l->getBackGroundImageCapInsets(), Rect(0, 0, 4, 0));
             EXPECT_EQ(l->getLayoutType(), ui::Layout::Type::HORIZONTAL);
             EXPECT_EQ(l->getBackGroundImageTextureSize(), Size(8, 8));
             // This case has no size keys. The 20 by 10 comes from the case before it, so the
             // order of these two cases matters: moving or resizing the earlier one changes the
             // result here.
             EXPECT_EQ(l->getContentSize(), Size(20, 10)) << "the size the previous panel left";
         }},
        {"binary panel on the screen", layout, makeWidget<ui::Layout>(), nullptr, {leaf("adaptScreen", "1")},
         [this](ui::Widget* w) { EXPECT_EQ(w->getContentSize(), director->getWinSize()); }},
    });
}

TEST_F(ContainerReadersJsonTest, scroll_and_list_views_read_inner_size_direction_and_list_keys)
{
    ScrollViewReader* scroll = ScrollViewReader::getInstance();
    ListViewReader* list = ListViewReader::getInstance();
    checkOlderForms({
        {"json scroll view without keys", scroll, makeWidget<ui::ScrollView>(), R"({"width": 300, "height": 50})", {},
         [](ui::Widget* w) {
             auto* v = widgetAs<ui::ScrollView>(w);
             // Each side takes the larger value: max(200, 300) is 300 wide and max(200, 50) is 200
             // high.
             EXPECT_EQ(v->getInnerContainerSize(), Size(300, 200)) << "200 by 200, raised to the view's own";
             EXPECT_EQ(v->getDirection(), ui::ScrollView::Direction::VERTICAL);
             EXPECT_FALSE(v->isBounceEnabled());
         }},
        {"json scroll view", scroll, makeWidget<ui::ScrollView>(),
         R"({"direction": 2.7, "bounceEnable": true, "innerWidth": 400, "innerHeight": 500})", {},
         [](ui::Widget* w) {
             auto* v = widgetAs<ui::ScrollView>(w);
             // The fraction is dropped and not rounded: 2.7 becomes 2, which is horizontal, while
             // 3 would be both directions.
             EXPECT_EQ(v->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
             EXPECT_TRUE(v->isBounceEnabled());
             EXPECT_EQ(v->getInnerContainerSize(), Size(400, 500));
         }},
        {"binary scroll view without inner keys", scroll, makeWidget<ui::ScrollView>(), nullptr,
         {leaf("width", "50"), leaf("height", "40"), leaf("direction", "3"), leaf("bounceEnable", "1")},
         [](ui::Widget* w) {
             auto* v = widgetAs<ui::ScrollView>(w);
             // Without inner keys the binary form takes the view's own size. The 200 by 200
             // minimum of the JSON form does not apply, or this would be 200 by 200.
             EXPECT_EQ(v->getInnerContainerSize(), Size(50, 40));
             EXPECT_EQ(v->getDirection(), ui::ScrollView::Direction::BOTH);
             EXPECT_TRUE(v->isBounceEnabled());
         }},
        {"json list view without keys", list, makeWidget<ui::ListView>(), "{}", {},
         [](ui::Widget* w) {
             auto* l = widgetAs<ui::ListView>(w);
             // The list view falls back to horizontal, whereas the scroll view above falls back to
             // vertical.
             EXPECT_EQ(l->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
             EXPECT_EQ(l->getGravity(), ui::ListView::Gravity::TOP);
             EXPECT_FLOAT_EQ(l->getItemsMargin(), 0);
         }},
        {"binary list view", list, makeWidget<ui::ListView>(), nullptr,
         {leaf("direction", "1"), leaf("gravity", "2"), leaf("itemMargin", "4.5")},
         [](ui::Widget* w) {
             auto* l = widgetAs<ui::ListView>(w);
             EXPECT_EQ(l->getDirection(), ui::ScrollView::Direction::VERTICAL);
             EXPECT_EQ(l->getGravity(), ui::ListView::Gravity::CENTER_HORIZONTAL);
             // The margin keeps its fraction, unlike the direction.
             EXPECT_FLOAT_EQ(l->getItemsMargin(), 4.5f);
         }},
    });
}

TEST_F(ContainerReadersJsonTest, marked_sub_images_are_sprite_frames_unless_the_converter_simulates)
{
    // type is the result expected in normal mode and simulated the one in simulator mode. Only
    // "MarkedSubImage" differs between the two; an empty text counts as a sprite frame in both.
    struct Case {
        const char* text;
        int type;
        int simulated;
    };
    const Case cases[] = {{"Normal", 0, 0}, {"Default", 0, 0}, {"MarkedSubImage", 1, 0}, {"PlistSubImage", 1, 1}, {"", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LayoutReader::getResourceType(c.text), c.type);
        // The mode is shared state. It is switched on after the layout reader's check and off
        // again at the end of the pass, because the next pass starts with a check in normal mode.
        CsbReaderSupport::setSimulatorMode(true);
        EXPECT_EQ(PageViewReader::getResourceType(c.text), c.simulated);
        EXPECT_EQ(ScrollViewReader::getResourceType(c.text), c.simulated);
        CsbReaderSupport::setSimulatorMode(false);
    }
    // The conversion writes the type it maps and lists the sheet of a sprite-frame image only.
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(R"(<Panel><FileData Path="gem.png" Plist="sheet.plist" Type="MarkedSubImage"/></Panel>)"),
              tinyxml2::XML_SUCCESS);
    for (bool simulated : {false, true}) {
        SCOPED_TRACE(simulated);
        CsbReaderSupport::setSimulatorMode(simulated);
        // The list of sheets grows from one conversion to the next, so it is emptied to count this
        // one alone.
        CsbReaderSupport::sheetsMet().clear();
        flatbuffers::FlatBufferBuilder builder;
        // Finish makes the written resource the root of the buffer, which lets GetRoot read it
        // back directly. A builder can be finished once, so each pass has its own.
        builder.Finish(CsbReaderSupport::writeResource(xml.RootElement(), "FileData", builder, true));
        const auto* written = flatbuffers::GetRoot<csb::ResourceRefTable>(builder.GetBufferPointer());
        EXPECT_EQ(written->resourceType(), simulated ? 0 : 1);
        // In simulator mode the image counts as a plain file, so its sheet is not listed even
        // though the XML names one.
        EXPECT_EQ(CsbReaderSupport::sheetsMet().size(), simulated ? 0u : 1u);
    }
    // Puts the shared mode and sheet list back, so that later tests start from the normal state.
    CsbReaderSupport::setSimulatorMode(false);
    CsbReaderSupport::sheetsMet().clear();
}

}  // namespace
}  // namespace engine::studio::test
