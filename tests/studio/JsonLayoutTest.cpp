// The layout loader's JSON path: node trees of JSON layout files through the node loaders, the
// same tree as a compiled .csb, nested files, and bad input.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "StudioSceneSupport.h"
#include "studio/ActionTimeline.h"
#include "studio/ActionTimelineData.h"
#include "studio/ComAudio.h"
#include "studio/ComExtensionData.h"
#include "studio/GUIReader.h"
#include "studio/WidgetReader.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace engine::studio::test {
namespace {

// Gives the tests the stored layout files by search path and a helper for writing further ones.
// The GUI reader is destroyed after each test, so nothing it recorded reaches the next.
class JsonLayoutTest : public StudioSceneTest {
protected:
    void SetUp() override
    {
        StudioSceneTest::SetUp();
        FileUtils::getInstance()->addSearchPath(STUDIO_SOURCE_FIXTURE_DIR);
    }

    void TearDown() override
    {
        GUIReader::destroyInstance();
        StudioSceneTest::TearDown();
    }

    /// Writes a file under the resource root, making its folders.
    void writeFile(const std::string& name, const std::string& text)
    {
        // A name without a folder leads to the resource root itself, and folders that exist
        // already are no error.
        std::filesystem::create_directories(std::filesystem::path(root + name).parent_path());
        writeText(name, text);
    }
};

/// The action tag a loaded node carries: a .csb node in its extension data, a JSON node in its
/// timeline record; -1 when it has neither.
int actionTagOf(Node* node)
{
    // getComponent may find nothing; the cast of null is null again, and the timeline record is
    // tried next.
    if (auto* data = dynamic_cast<ComExtensionData*>(node->getComponent(ComExtensionData::COMPONENT_NAME))) {
        return data->getActionTag();
    }
    if (auto* data = dynamic_cast<timeline::ActionTimelineData*>(node->getUserObject())) return data->getActionTag();
    return -1;
}

// Searches direct children only and returns the first match in child order, or null.
Node* childWithTag(Node* parent, int tag)
{
    for (Node* child : parent->getChildren()) {
        if (child->getTag() == tag) return child;
    }
    return nullptr;
}

// Walks both trees side by side and compares the properties of each pair of nodes. The JSON tree
// is `a` and the compiled one `b`; the failure trace shows the chain of tags from the root down to
// the pair that differs.
TEST_F(JsonLayoutTest, a_json_file_and_its_compiled_twin_build_the_same_nodes)
{
    Node* fromJson = CSLoader::createNode("twin.json");
    Node* fromCsb = CSLoader::createNode("twin.csb");
    ASSERT_NE(fromJson, nullptr);
    ASSERT_NE(fromCsb, nullptr);
    // A named std::function, because the lambda has to call itself for the children.
    std::function<void(Node*, Node*)> compare = [&](Node* a, Node* b) {
        SCOPED_TRACE("tag " + std::to_string(b->getTag()));
        // Compares the actual classes of the objects, so a sprite built as a plain node would be
        // noticed even if all its numbers agreed.
        EXPECT_EQ(typeid(*a), typeid(*b));
        EXPECT_EQ(a->getTag(), b->getTag());
        EXPECT_EQ(a->getPosition(), b->getPosition());
        EXPECT_EQ(a->getScaleX(), b->getScaleX());
        EXPECT_EQ(a->getScaleY(), b->getScaleY());
        EXPECT_EQ(a->getRotationSkewX(), b->getRotationSkewX());
        EXPECT_EQ(a->getAnchorPoint(), b->getAnchorPoint());
        EXPECT_EQ(a->getContentSize(), b->getContentSize());
        EXPECT_EQ(a->getLocalZOrder(), b->getLocalZOrder());
        EXPECT_EQ(a->isVisible(), b->isVisible());
        EXPECT_EQ(a->getOpacity(), b->getOpacity());
        EXPECT_EQ(a->getColor(), b->getColor());
        if (b->getTag() != 1) EXPECT_EQ(actionTagOf(a), actionTagOf(b));
        if (auto* sprite = dynamic_cast<Sprite*>(b)) {
            EXPECT_EQ(static_cast<Sprite*>(a)->isFlippedX(), sprite->isFlippedX());
            // Compares pointers: both loaders must end up with the very same texture object, not
            // just an equal picture.
            EXPECT_EQ(static_cast<Sprite*>(a)->getTexture(), sprite->getTexture());
        }
        // Must be fatal, since the loop below indexes both child lists by the count of `b`. It
        // leaves only the current call, so siblings further up are still compared.
        ASSERT_EQ(a->getChildrenCount(), b->getChildrenCount());
        for (std::size_t i = 0; i < b->getChildrenCount(); ++i) {
            compare(a->getChildren().at(i), b->getChildren().at(i));
        }
    };
    compare(fromJson, fromCsb);
    // Two sprites without a texture would have passed the comparison above, as null equals null.
    // This makes sure that one was really loaded.
    EXPECT_NE(dynamic_cast<Sprite*>(childWithTag(fromJson, 4))->getTexture(), nullptr);
}

// One file holds nodes of many types, told apart by tag. A node that cannot be built must not stop
// the ones after it.
TEST_F(JsonLayoutTest, node_loaders_build_each_type_and_skip_what_they_cannot)
{
    Node* tree = CSLoader::createNode("json_tree.json");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    // Hidden without "visible"; an anchor of (0.5, 0) is applied, (0.5, 0.5) keeps the class's.
    EXPECT_FALSE(childWithTag(tree, 1)->isVisible());
    EXPECT_EQ(childWithTag(tree, 2)->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(childWithTag(tree, 1)->getAnchorPoint(), Vec2::ZERO);
    // An unknown type goes with its subtree, and a map with no source is no node; the
    // siblings after them are built.
    EXPECT_EQ(childWithTag(tree, 3), nullptr);
    EXPECT_EQ(childWithTag(tree, 5), nullptr);
    // The seven are tags 1, 2, 4, 6, 7, 8 and 9; 3 and 5 are the ones left out.
    EXPECT_EQ(tree->getChildrenCount(), 7u);
    // A sprite from a frame of the file's sprite sheet.
    auto* sprite = dynamic_cast<Sprite*>(childWithTag(tree, 4));
    ASSERT_NE(sprite, nullptr);
    SpriteFrame* gem = SpriteFrameCache::getInstance()->getSpriteFrameByName("gem.png");
    ASSERT_NE(gem, nullptr);
    // A sprite made from a frame shares the texture of the whole sheet, so it must be the one the
    // cached frame refers to.
    EXPECT_EQ(sprite->getTexture(), gem->getTexture());
    EXPECT_TRUE(sprite->isFlippedY());
    // Components of known types.
    auto* audio = dynamic_cast<ComAudio*>(childWithTag(tree, 6)->getComponent("music"));
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_TRUE(audio->isLoop());
    EXPECT_EQ(audio->getFile(), "beep.wav");
}

TEST_F(JsonLayoutTest, widget_children_are_placed_by_kind_of_parent)
{
    Node* tree = CSLoader::createNode("json_tree.json");
    ASSERT_NE(tree, nullptr);
    // A plain widget moves its children by its anchor (100 x 40 at 0.5, 0.5) outside "3.x".
    Node* holder = childWithTag(tree, 7);
    auto* button = dynamic_cast<ui::Button*>(childWithTag(holder, 71));
    ASSERT_NE(button, nullptr);
    // The anchor offset is 100 * 0.5 = 50 and 40 * 0.5 = 20, added to the child's own (1, 2).
    EXPECT_EQ(button->getPosition(), Vec2(51, 22));
    EXPECT_NE(dynamic_cast<ui::Text*>(childWithTag(holder, 72)), nullptr);  // "Label" is a text
    // Page views take layouts as pages, list views take widgets as items; others stay out.
    auto* pages = dynamic_cast<ui::PageView*>(childWithTag(tree, 8));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPages().size(), 1u);
    // Tags tell which children were accepted: 81 became the page here, and 91 the item of the list
    // below.
    EXPECT_EQ(pages->getPages().front()->getTag(), 81);
    auto* list = dynamic_cast<ui::ListView*>(childWithTag(tree, 9));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemsCount(), 1u);
    EXPECT_EQ(list->getItem(0)->getTag(), 91);
}

// The parent has the same size and anchor as the holder in the test before, so the version string
// is what decides. With the offset the button would stand at (51, 22) and not at its own (1, 2).
TEST_F(JsonLayoutTest, version_three_x_keeps_widget_children_where_they_are)
{
    const std::string tree = R"({"engineVersion": "3.x", "nodeTree": {"classname": "Widget",
        "options": {"classname": "Widget", "width": 100, "height": 40, "anchorPointX": 0.5, "anchorPointY": 0.5},
        "children": [{"classname": "Button", "options": {"classname": "Button", "x": 1, "y": 2}}]}})";
    writeFile("three.json", tree);
    Node* root = CSLoader::createNode("three.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildren().front()->getPosition(), Vec2(1, 2));
}

TEST_F(JsonLayoutTest, sheets_and_images_are_read_from_the_file_folder)
{
    // The sheet and images are named without a folder and are found next to screen.json in ui/.
    // The nested layout is different: "deep/inner.json" is named from the resource root, where it
    // is written below. The second sprite comes after the nested file on purpose, as it needs the
    // outer folder again.
    writeFile("ui/screen.json", R"({"textures": ["sheet.plist"], "texturesPng": ["art.png"],
        "nodeTree": {"classname": "Sprite", "options": {"visible": true, "fileName": "picture.png"},
                     "children": [{"classname": "SubGraph", "options": {"fileName": "deep/inner.json", "tag": 5}},
                                  {"classname": "Sprite", "options": {"fileName": "picture.png", "tag": 6}}]}})");
    writeFile("deep/inner.json", R"({"nodeTree": {"classname": "Node", "options": {"tag": 50}}})");
    // The pictures differ in size, 8 x 8 and 4 x 4, so the content size below tells which one a
    // sprite got.
    writePng("ui/art.png", engine::test::SpritePicture(8, 8, engine::test::kBlue));
    writePng("ui/picture.png", engine::test::SpritePicture(4, 4, engine::test::kRed));
    // A single unrotated frame that covers the whole 8 x 8 picture without any offset.
    ValueMap frame{{"frame", Value("{{0,0},{8,8}}")}, {"rotated", Value(false)},
                   {"offset", Value("{0,0}")},        {"sourceSize", Value("{8,8}")}};
    writeSheet("ui/sheet.plist", ValueMap{{"blue.png", Value(frame)}}, ValueMap{{"format", Value(2)}});

    auto* root = dynamic_cast<Sprite*>(CSLoader::createNode("ui/screen.json"));
    ASSERT_NE(root, nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("blue.png"), nullptr);
    EXPECT_EQ(root->getContentSize(), Size(4, 4));
    // The nested file is built under its own folder; the outer file's folder comes back after it.
    ASSERT_NE(childWithTag(root, 5), nullptr);
    // The inner root is tagged 50 in its own file but is found under 5, the tag that the outer
    // options give.
    EXPECT_EQ(childWithTag(root, 5)->getChildrenCount(), 0u);
    // Had the folder of the nested file stayed in force, "picture.png" would have been looked for
    // in deep/ and the size would not be 4 x 4.
    EXPECT_EQ(childWithTag(root, 6)->getContentSize(), Size(4, 4));
    // Both prefixes must be empty again after loading, or the next file would be read relative to
    // this one's folder.
    EXPECT_EQ(CSLoader::getInstance()->getJsonPath(), "");
    EXPECT_EQ(WidgetReader::getJsonResourcePrefix(), "");

    // With recording off, the same file is read but its names are looked up as written, without
    // ui/ in front. The sprite node is still built, only without its picture.
    CSLoader::getInstance()->setRecordJsonPath(false);
    auto* unprefixed = dynamic_cast<Sprite*>(CSLoader::createNode("ui/screen.json"));
    ASSERT_NE(unprefixed, nullptr);
    EXPECT_EQ(unprefixed->getContentSize(), Size::ZERO);  // "picture.png" is not at the top
}

// Covers text that cannot be parsed, a file that names itself as a nested file, and nesting far
// beyond what a recursive reader could follow. Each must end with one log line, and without
// endless or too deep recursion.
TEST_F(JsonLayoutTest, bad_files_give_no_tree_and_one_line)
{
    // Opens 20000 nodes, each inside the children of the one before, then closes them in the same
    // number. The last brace closes the outer object, so the text is valid JSON and only its depth
    // is at fault.
    std::string deep = R"({"nodeTree": )";
    for (int i = 0; i < 20000; ++i) deep += R"({"classname": "Node", "options": {}, "children": [)";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    deep += "}";
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"broken.json", "{\"nodeTree\": {", "does not parse"},
        {"self.json", R"({"nodeTree": {"classname": "SubGraph", "options": {"fileName": "self.json"}}})",
         "includes itself"},
        {"deep.json", deep, "nests deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.text);
        LogLines log;
        Node* node = CSLoader::createNode(c.name);
        // Only the file that does not parse has to give null. For the other two just the log line
        // is checked, as part of a tree may come back.
        if (std::string(c.name) == "broken.json") EXPECT_EQ(node, nullptr);
        EXPECT_EQ(log.count(c.logged), 1);
    }
    LogLines log;
    // This file is never written, so the lookup itself fails.
    EXPECT_EQ(CSLoader::createNode("absent.json"), nullptr);
    EXPECT_EQ(log.count("absent.json"), 1);
}

// Three members are of the wrong kind: text for a number, a fraction for an integer and a number
// for a boolean. Each falls back on its own default while "scaleX" is still applied, and the three
// together make one log line.
TEST_F(JsonLayoutTest, members_of_the_wrong_kind_take_their_defaults_with_one_line_per_file)
{
    writeFile("odd.json", R"({"nodeTree": {"classname": "Node",
        "options": {"x": "far", "tag": 2.5, "visible": 1, "scaleX": 3}}})");
    LogLines log;
    Node* node = CSLoader::createNode("odd.json");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    EXPECT_EQ(node->getTag(), 0);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getScaleX(), 3.0f);
    EXPECT_EQ(log.count("odd.json: member"), 1);
}

// The node tree and the timeline are two members of one file, read by separate calls. An empty
// list of timelines still gives an action with its duration and speed.
TEST_F(JsonLayoutTest, a_json_file_timeline_comes_from_the_same_text)
{
    writeFile("timed.json", R"({"nodeTree": {"classname": "Node", "options": {}},
        "action": {"duration": 30, "speed": 0.5, "timelines": []}})");
    ASSERT_NE(CSLoader::createNode("timed.json"), nullptr);
    timeline::ActionTimeline* action = CSLoader::createTimeline("timed.json");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getDuration(), 30);
    EXPECT_FLOAT_EQ(action->getTimeSpeed(), 0.5f);
}

}  // namespace
}  // namespace engine::studio::test
