// The older JSON user-interface files: widget trees with their design size, legacy class
// names, children placed by kind of parent, custom widgets, animations by name, and the binary
// JSON form.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "BinaryJsonWriter.h"
#include "StudioSceneSupport.h"
#include "base/Clock.h"
#include "base/ObjectFactory.h"
#include "studio/ActionFrameKinds.h"
#include "studio/ActionManagerEx.h"
#include "studio/GUIReader.h"
#include "studio/WidgetPropertiesReader0300.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/TextBMFont.h"

namespace engine::studio::test {
namespace {

// Adds the fixture folder to the search paths, so tests can name both the stored files and those
// they write themselves. The two managers are singletons that remember things by file name, such
// as design sizes and animations, so each test must end by destroying them.
class GUIReaderTest : public StudioSceneTest {
protected:
    void SetUp() override
    {
        StudioSceneTest::SetUp();
        FileUtils::getInstance()->addSearchPath(STUDIO_SOURCE_FIXTURE_DIR);
    }

    void TearDown() override
    {
        // The animations hold references to widgets, so they are dropped before the base class
        // takes its scene apart.
        ActionManagerEx::destroyInstance();
        GUIReader::destroyInstance();
        StudioSceneTest::TearDown();
    }

    // Looks among the direct children only, and gives null both for a missing name and for a child
    // that is not a widget. The root itself must not be null.
    ui::Widget* named(ui::Widget* root, const std::string& name)
    {
        return dynamic_cast<ui::Widget*>(root->getChildByName(name));
    }
};

/// A widget class that no reader is named after, for custom options.
class FancyWidget : public ui::Widget {
public:
    // The object factory needs a plain function returning Ref*, so creation is wrapped in a static
    // one.
    static Ref* createInstance() { return createAutoreleased<FancyWidget>(); }
};

TEST_F(GUIReaderTest, a_ui_file_builds_its_tree_with_legacy_names_and_placement)
{
    ui::Widget* root = GUIReader::getInstance()->widgetFromJsonFile("legacy_ui.json");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<ui::Layout*>(root), nullptr);  // "Panel"
    EXPECT_EQ(root->getName(), "root");
    // The root without size takes the design size, which is recorded under the file name.
    EXPECT_EQ(root->getContentSize(), Size(200, 100));
    EXPECT_EQ(GUIReader::getInstance()->getFileDesignSize("legacy_ui.json"), Size(200, 100));
    // Children of a plain widget (100 x 40, anchor 0.5) move by (50, 20); percent ones also by 0.5.
    ui::Widget* holder = named(root, "holder");
    ASSERT_NE(holder, nullptr);
    auto* ok = dynamic_cast<ui::Button*>(named(holder, "ok"));
    ASSERT_NE(ok, nullptr);  // "TextButton"
    // Without the offset of (50, 20) this is (1, 2), so the child's own position is kept and the
    // offset added to it.
    EXPECT_EQ(ok->getPosition(), Vec2(51, 22));
    auto* score = dynamic_cast<ui::TextBMFont*>(named(holder, "score"));
    ASSERT_NE(score, nullptr);  // "LabelBMFont"
    // Taking 0.5 off both parts leaves (0.1, 0.2). The sum is made in floats, hence the tolerance.
    EXPECT_TRUE(score->getPositionPercent().fuzzyEquals(Vec2(0.6f, 0.7f), 1e-5f));
    // Pages and items; an unknown class is left out.
    auto* pages = dynamic_cast<ui::PageView*>(named(root, "pages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getPages().size(), 2u);
    auto* list = dynamic_cast<ui::ListView*>(named(root, "list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItemsCount(), 1u);
    EXPECT_EQ(root->getChildByName("skipped"), nullptr);
}

TEST_F(GUIReaderTest, a_ui_file_animation_plays_by_name)
{
    ui::Widget* root = GUIReader::getInstance()->widgetFromJsonFile("legacy_ui.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
    // One loop under the manual clock before playing, so that the animation's steps are measured
    // from a time on this clock and not from the real one.
    director->mainLoop();
    ActionObject* blink = ActionManagerEx::getInstance()->playActionByName("legacy_ui.json", "blink");
    ASSERT_NE(blink, nullptr);
    ui::Widget* ok = ui::Helper::seekWidgetByActionTag(root, 7);
    ASSERT_NE(ok, nullptr);
    // The animation knows its widget by action tag alone, so the node must have found the same
    // widget as the search for tag 7.
    EXPECT_EQ(blink->getActionNodeList().front()->getTargetNode(), ok);
    // 70 frames of 1/60 s are about 1.17 s, long enough for the animation to reach its last key
    // frame and end by itself.
    for (int frame = 0; frame < 70; ++frame) {
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }
    EXPECT_EQ(ok->getOpacity(), 0);
    EXPECT_FALSE(blink->isPlaying());
}

// A zero in either direction is enough: the width is 0 and the height 30, yet the whole window
// size is recorded. The root widget still takes the numbers as written, (0, 30), so the recorded
// size and the root's size differ here.
TEST_F(GUIReaderTest, design_size_zero_stores_the_window_size)
{
    writeText("plain.json", R"({"designWidth": 0, "designHeight": 30, "widgetTree": {"classname": "Panel"}})");
    ui::Widget* root = GUIReader::getInstance()->widgetFromJsonFile("plain.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GUIReader::getInstance()->getFileDesignSize("plain.json"), director->getWinSize());
    EXPECT_EQ(root->getContentSize(), Size(0, 30));
}

TEST_F(GUIReaderTest, a_custom_widget_gets_the_type_reader_and_its_custom_options)
{
    // The type has to be registered before the file is read, since the reader can only make the
    // class by its name.
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo("FancyWidget", &FancyWidget::createInstance));
    std::string seen;
    // The handler writes to the local `seen` by reference, so it may run only while this test body
    // does.
    GUIReader::getInstance()->registerCustomPropertiesHandler(
        "FancyWidget", [&](const std::string& type, ui::Widget* widget, const rapidjson::Value& options) {
            seen = type + ":" + widget->getName() + ":" +
                   (options.IsObject() && options.HasMember("speed") ? "speed" : "none");
        });
    // The custom options are a string that holds JSON text, not a nested object. They must be
    // parsed before the handler is called, or it would see no "speed" member.
    writeText("custom.json", R"({"widgetTree": {"classname": "Panel", "children": [
        {"classname": "FancyWidget", "options": {"name": "fancy", "customProperty": "{\"speed\": 3}"}}]}})");
    ui::Widget* root = GUIReader::getInstance()->widgetFromJsonFile("custom.json");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<FancyWidget*>(root->getChildByName("fancy")), nullptr);
    // The widget's name is already "fancy" when the handler runs, so the ordinary options are
    // applied before the custom ones.
    EXPECT_EQ(seen, "FancyWidget:fancy:speed");
}

TEST_F(GUIReaderTest, unreadable_files_give_null_and_one_line)
{
    // Three ways to fail: text that breaks off, valid JSON without a widget tree, and a file that
    // is not there. Each must be logged with its name exactly once.
    writeText("broken_ui.json", "{\"widgetTree\": [");
    writeText("empty_ui.json", "{}");
    for (const char* name : {"broken_ui.json", "empty_ui.json", "absent_ui.json"}) {
        LogLines log;
        EXPECT_EQ(GUIReader::getInstance()->widgetFromJsonFile(name), nullptr) << name;
        EXPECT_EQ(log.count(name), 1) << name;
    }
}

// Entries are handled in the order they are stored, so the tree is built with what has been read
// up to then. A design size that is completed only after the tree comes too late for it.
TEST_F(GUIReaderTest, the_binary_form_reads_design_size_only_before_the_tree)
{
    struct Case {
        const char* name;
        std::vector<BinaryEntry> entries;
        Size design;
    };
    const BinaryEntry tree =
        object("widgetTree", {leaf("classname", "Panel"), object("options", {leaf("name", "top")})});
    // The entries are the same in both cases and only their order differs. In the second the width
    // 120 is known before the tree but the height is not, so the window size is recorded and not a
    // mix of the two.
    const Case cases[] = {
        {"before.csb", {leaf("designWidth", "120"), leaf("designHeight", "80"), tree}, Size(120, 80)},
        {"after.csb", {leaf("designWidth", "120"), tree, leaf("designHeight", "80")},
         director->getWinSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryJsonDocument document(c.entries);
        WidgetPropertiesReader0300* reader = WidgetPropertiesReader0300::create();
        ui::Widget* root = reader->createWidgetFromBinaryFile(document.loader(), *document.root(), c.name);
        ASSERT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
        EXPECT_EQ(root->getName(), "top");
        EXPECT_EQ(GUIReader::getInstance()->getFileDesignSize(c.name), c.design);
    }
}

// Follows what happens when the keys of one frame are spread over objects or come in another
// order. Values the keys leave out keep the frame's defaults, here 255 for a colour part.
TEST_F(GUIReaderTest, binary_frame_objects_make_frames_as_their_keys_arrive)
{
    ui::Widget* root = ui::Widget::create();
    root->setActionTag(7);
    BinaryJsonDocument document({leaf("ActionTag", "7"),
                                 object("actionframelist", {
                                     object("", {leaf("frameid", "3"), leaf("positionx", "5"), leaf("colorr", "10")}),
                                     object("", {leaf("colorg", "1"), leaf("colorr", "300"), leaf("positiony", "6")}),
                                 })});
    ActionNode* node = ActionNode::create();
    node->initWithBinary(document.loader(), *document.root(), root);
    EXPECT_EQ(node->getTargetNode(), root);
    const Vector<ActionFrame*>& tints = node->getFrames(ActionNode::TintList);
    ASSERT_EQ(tints.size(), 2u);
    EXPECT_EQ(static_cast<ActionTintFrame*>(tints.at(0))->getColor(), Color3B(10, 255, 255));
    // Red 300 is cut to a byte, 300 - 256 = 44, and blue was never given.
    EXPECT_EQ(static_cast<ActionTintFrame*>(tints.at(1))->getColor(), Color3B(44, 1, 255));
    EXPECT_EQ(tints.at(1)->getFrameIndex(), 3);  // the index carries over
    const Vector<ActionFrame*>& moves = node->getFrames(ActionNode::MoveList);
    // The y of the second object completes the frame begun by the x of the first, giving (5, 6).
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(static_cast<ActionMoveFrame*>(moves.at(0))->getPosition(), Vec2(5, 6));
}

}  // namespace
}  // namespace engine::studio::test
