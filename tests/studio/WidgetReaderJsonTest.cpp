/*
 * Checks how WidgetReader turns options records and single value texts into widget properties and
 * resource paths. A JSON text is parsed and applied to a new widget, while binary entries are
 * built into a document whose root is applied the same way, and the test then compares the
 * widget's getters. All reads go through static functions or the one reader instance, which keeps
 * stashed binary values from one read to the next, so the order of binary reads matters. The
 * resource prefix is shared state as well and is emptied after each test.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "BinaryJsonWriter.h"
#include "StudioSceneSupport.h"
#include "studio/WidgetReader.h"
#include "ui/LayoutParameter.h"
#include "ui/Widget.h"

namespace engine::studio::test {
namespace {

/// Parses a JSON text that the test itself wrote.
rapidjson::Document json(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    // EXPECT is used because ASSERT needs a function that returns void. A text that fails to parse
    // is therefore reported and the document still goes back to the caller.
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

/// A JSON or binary JSON options record and what must hold of a widget read from it.
struct WidgetCase {
    const char* what;
    const char* options;
    // A std::function, so that a case can capture the fixture, as the screen size case does to
    // reach the director.
    std::function<void(ui::Widget*)> check;
};

class WidgetReaderJsonTest : public StudioSceneTest {
protected:
    void TearDown() override
    {
        // The prefix is static and would otherwise leak into later tests of the same process.
        WidgetReader::setJsonResourcePrefix("");
        StudioSceneTest::TearDown();
    }

    /// A new widget with the common JSON options applied, then the colour options.
    ui::Widget* fromJson(const char* text)
    {
        const rapidjson::Document options = json(text);
        ui::Widget* widget = ui::Widget::create();
        WidgetReader::getInstance()->setPropsFromJson(widget, options);
        // The colours need this second call. fromBinary makes only the common one, which is why
        // its widgets stay white even with a colorR entry.
        WidgetReader::getInstance()->setColorPropsFromJson(widget, options);
        return widget;
    }

    /// A new widget with the common binary JSON options applied.
    ui::Widget* fromBinary(const std::vector<BinaryEntry>& entries)
    {
        // The loader and root are taken from this document, so it has to live until the read is
        // done.
        BinaryJsonDocument document(entries);
        ui::Widget* widget = ui::Widget::create();
        WidgetReader::getInstance()->setPropsFromBinary(widget, document.loader(), document.root());
        return widget;
    }
};

// Each case gets its own new widget, so the cases do not depend on their order. In the screen size
// case adaptScreen wins over the given 5 by 5, and the widget takes the window size.
TEST_F(WidgetReaderJsonTest, json_common_keys_set_the_widget_and_absent_keys_give_the_defaults)
{
    const std::vector<WidgetCase> cases = {
        {"every key", R"({"ignoreSize": true, "sizeType": 1, "positionType": 1, "sizePercentX": 0.5,
            "sizePercentY": 0.25, "positionPercentX": 0.1, "positionPercentY": 0.2, "width": 40, "height": 30,
            "tag": 7, "actiontag": 9, "touchAble": true, "name": "ok", "x": 3, "y": 4, "scaleX": 2,
            "scaleY": 3, "rotation": 45, "visible": false, "ZOrder": 5})",
         [](ui::Widget* w) {
             EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
             EXPECT_EQ(w->getSizeType(), ui::Widget::SizeType::PERCENT);
             EXPECT_EQ(w->getPositionType(), ui::Widget::PositionType::PERCENT);
             // Both fractions have an exact binary form, so the vectors can be compared without a
             // tolerance.
             EXPECT_EQ(w->getSizePercent(), Vec2(0.5f, 0.25f));
             // This record sets ignoreSize, so its width and height are looked up in the custom
             // size and not in the content size.
             EXPECT_EQ(w->getCustomSize(), Size(40, 30));
             EXPECT_EQ(w->getTag(), 7);
             EXPECT_EQ(w->getActionTag(), 9);
             EXPECT_TRUE(w->isTouchEnabled());
             EXPECT_EQ(w->getName(), "ok");
             EXPECT_EQ(w->getPosition(), Vec2(3, 4));
             EXPECT_FLOAT_EQ(w->getScaleX(), 2);
             EXPECT_FLOAT_EQ(w->getScaleY(), 3);
             EXPECT_FLOAT_EQ(w->getRotation(), 45);
             EXPECT_FALSE(w->isVisible());
             EXPECT_EQ(w->getLocalZOrder(), 5);
         }},
        {"no keys", "{}",
         [](ui::Widget* w) {
             // A missing name gives this fixed text, not an empty one.
             EXPECT_EQ(w->getName(), "default");
             EXPECT_FALSE(w->isTouchEnabled());
             EXPECT_FLOAT_EQ(w->getScaleX(), 1);
             EXPECT_TRUE(w->isVisible());
             EXPECT_EQ(w->getContentSize(), Size(0, 0));
             EXPECT_EQ(w->getColor(), Color3B(255, 255, 255));
             EXPECT_EQ(w->getLayoutParameter(), nullptr);
         }},
        {"screen size", R"({"adaptScreen": true, "width": 5, "height": 5})",
         [this](ui::Widget* w) { EXPECT_EQ(w->getContentSize(), director->getWinSize()); }},
        {"colour with one component missing", R"({"colorR": 10, "colorB": 20, "opacity": 300})",
         [](ui::Widget* w) {
             // A missing colour component counts as 255, so without colorG the result is (10, 255,
             // 20).
             EXPECT_EQ(w->getColor(), Color3B(10, 255, 20));
             // Opacity keeps only its low byte and is not clamped: 300 becomes 44, not 255.
             EXPECT_EQ(w->getOpacity(), 300 & 0xff);
         }},
        {"anchor y only", R"({"anchorPointY": 1, "flipX": true})",
         [](ui::Widget* w) {
             // Each anchor axis has its own fallback: x stays at 0.5 although only y was given.
             EXPECT_EQ(w->getAnchorPoint(), Vec2(0.5f, 1));
             EXPECT_TRUE(w->isFlippedX());
             EXPECT_FALSE(w->isFlippedY());
         }},
        {"linear parameter", R"({"layoutParameter": {"type": 1, "gravity": 4, "marginLeft": 1, "marginTop": 2,
            "marginRight": 3, "marginDown": 4}})",
         [](ui::Widget* w) {
             auto* p = dynamic_cast<ui::LinearLayoutParameter*>(w->getLayoutParameter());
             // ASSERT returns from this lambda only. It keeps the null pointer from being used
             // below, and the loop still runs the remaining cases.
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getGravity(), 4);
             // Four different margins make a swapped side show up; marginDown is the fourth
             // argument.
             EXPECT_EQ(p->getMargin(), ui::Margin(1, 2, 3, 4));
         }},
        {"relative parameter", R"({"layoutParameter": {"type": 2, "relativeName": "me", "relativeToName": "it",
            "align": 3}})",
         [](ui::Widget* w) {
             auto* p = dynamic_cast<ui::RelativeLayoutParameter*>(w->getLayoutParameter());
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getRelativeName(), "me");
             EXPECT_EQ(p->getRelativeToWidgetName(), "it");
             EXPECT_EQ(p->getAlign(), 3);
         }},
        {"relative parameter without names", R"({"layoutParameter": {"type": 2}})",
         [](ui::Widget* w) {
             auto* p = dynamic_cast<ui::RelativeLayoutParameter*>(w->getLayoutParameter());
             ASSERT_NE(p, nullptr);
             // Missing names in a relative parameter stay empty, unlike the widget's own name,
             // which falls back to "default".
             EXPECT_EQ(p->getRelativeName(), "");
         }},
        {"unknown parameter type", R"({"layoutParameter": {"type": 3}})",
         [](ui::Widget* w) { EXPECT_EQ(w->getLayoutParameter(), nullptr); }},
        {"keys of the wrong kind", R"({"name": 5, "tag": "x", "layoutParameter": [1], "scaleX": null})",
         [](ui::Widget* w) {
             // A value of the wrong kind is treated like a missing key: the number 5 as a name
             // gives "default", the text "x" as a tag gives 0 and a null scale gives 1.
             EXPECT_EQ(w->getName(), "default");
             EXPECT_EQ(w->getTag(), 0);
             EXPECT_FLOAT_EQ(w->getScaleX(), 1);
         }},
    };
    for (const WidgetCase& c : cases) {
        // Adds the case's name to any failure reported during this pass, including those from
        // inside the lambda.
        SCOPED_TRACE(c.what);
        c.check(fromJson(c.options));
    }
}

// Every leaf value in a binary record is text. The first record must be read before the second,
// because the second has no width and relies on the 40 left behind by the first.
TEST_F(WidgetReaderJsonTest, binary_common_keys_go_through_the_stash_which_carries_to_the_next_widget)
{
    // A plain widget starts ignoring its size; the records switch that off.
    ui::Widget* first = fromBinary({leaf("ignoreSize", "0"), leaf("width", "40"), leaf("height", "30"), leaf("x", "5"), leaf("name", ""),
                                    leaf("visible", "2"), leaf("colorR", "10"), leaf("tag", "12abc"),
                                    object("layoutParameter", {leaf("type", "1"), leaf("marginLeft", "2.5")})});
    EXPECT_EQ(first->getContentSize(), Size(40, 30));
    // Only x is given, and y comes out as 0.
    EXPECT_EQ(first->getPosition(), Vec2(5, 0));
    // An empty name text has the same effect as no name at all.
    EXPECT_EQ(first->getName(), "default");
    EXPECT_FALSE(first->isVisible()) << "only the text 1 is true";
    EXPECT_EQ(first->getColor(), Color3B(255, 255, 255)) << "the colour keys are the derived readers'";
    // The number at the start of the text is used and the rest dropped, so "12abc" gives 12.
    EXPECT_EQ(first->getTag(), 12);
    auto* linear = dynamic_cast<ui::LinearLayoutParameter*>(first->getLayoutParameter());
    ASSERT_NE(linear, nullptr);
    EXPECT_FLOAT_EQ(linear->getMargin().left, 2.5f);

    ui::Widget* second = fromBinary({leaf("ignoreSize", "0"), leaf("height", "8"), object("layoutParameter", {leaf("type", "3")})});
    EXPECT_EQ(second->getContentSize(), Size(40, 8)) << "the width the first record left in the stash";
    // Type 3 matches no parameter kind, and the linear parameter of the first record does not
    // carry over as the width does.
    EXPECT_EQ(second->getLayoutParameter(), nullptr);
    EXPECT_EQ(fromBinary({object("layoutParameter", {leaf("gravity", "2")})})->getLayoutParameter(), nullptr)
        << "no type sets no parameter";
}

TEST_F(WidgetReaderJsonTest, value_texts_convert_as_the_binary_form_writes_them)
{
    struct Case {
        const char* text;
        // Leading blanks are skipped and fractions cut toward zero, so "-3.75" gives -3. Text
        // without a leading number gives 0, and a number too large for an int stops at 2147483647.
        int asInt;
        // In this table the bool is true exactly where the int is 1: "1.123456789" is true, while
        // " 2" and the word "true" are false.
        bool asBool;
        // A float cannot hold 99999999999 exactly, so that row expects the nearby 1e11.
        float asFloat;
    };
    const Case cases[] = {
        {"1", 1, true, 1.0f},          {" 2", 2, false, 2.0f},   {"-3.75", -3, false, -3.75f},
        {"true", 0, false, 0.0f},      {"", 0, false, 0.0f},     {"99999999999", 2147483647, false, 1e11f},
        {"1.123456789", 1, true, 1.1234567f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WidgetReader::valueToInt(c.text), c.asInt);
        EXPECT_EQ(WidgetReader::valueToBool(c.text), c.asBool);
        EXPECT_FLOAT_EQ(WidgetReader::valueToFloat(c.text), c.asFloat);
    }
}

TEST_F(WidgetReaderJsonTest, resource_paths_put_files_behind_the_json_folder_and_keep_frame_names)
{
    WidgetReader::setJsonResourcePrefix("ui/");
    const rapidjson::Document image = json(R"({"path": "a.png"})");
    // The last argument selects the kind of resource: 0 puts the prefix before the name, 1 keeps
    // the name as written, and 2 gives an empty path even though the key is present.
    EXPECT_EQ(WidgetReader::resolveResourcePath(image, "path", 0), "ui/a.png");
    EXPECT_EQ(WidgetReader::resolveResourcePath(image, "path", 1), "a.png");
    EXPECT_EQ(WidgetReader::resolveResourcePath(image, "path", 2), "");
    EXPECT_EQ(WidgetReader::resolveResourcePath(image, "missing", 0), "");

    // Children are fetched by their position in this list. The two-letter name yields an empty
    // path in the binary form, although its kind, 1, is the one that keeps names in JSON.
    BinaryJsonDocument document({resource("long", "a.png", 0), resource("short", "ab", 1)});
    EXPECT_EQ(WidgetReader::resolveResourcePathFromBinary(document.loader(), document.root()->getChild(0), 0),
              "ui/a.png");
    EXPECT_EQ(WidgetReader::resolveResourcePathFromBinary(document.loader(), document.root()->getChild(1), 1), "");
}

}  // namespace
}  // namespace engine::studio::test
