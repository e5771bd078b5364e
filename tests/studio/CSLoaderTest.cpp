/*
 * Loads layout buffers through the shared CSLoader, by file name or from bytes in memory, and
 * checks the node trees, callbacks and refusals that come out. Tests on node options, nesting and
 * cycles name fixture files, while those on handlers build a small buffer and pass it to the
 * fixture's load helper. The loader keeps its handler stack between loads, so several tests look
 * at that stack after the tree. Input that can't be loaded is expected to give a null node, which
 * is why a test asserts its root before reading on.
 */
#include <gtest/gtest.h>

#include "StudioTestSupport.h"
#include "studio/ActionTimeline.h"
#include "studio/ComExtensionData.h"
#include "ui/Helper.h"
#include "ui/Layout.h"
#include "ui/LayoutComponent.h"

namespace engine::studio::test {
namespace {

// Registers the two test readers, so that hand-built buffers can hold "TestButton" and "TestPanel"
// nodes next to plain "Node" ones.
class CSLoaderTest : public StudioFixture {
protected:
    void SetUp() override
    {
        StudioFixture::SetUp();
        // The registered name is the class name in the buffer with "Reader" added: a "TestButton"
        // node needs "TestButtonReader". A changed spelling here would make such nodes count as an
        // unknown class.
        CSLoader::registerReaderClass("TestButtonReader", &TestButtonReader::instance);
        CSLoader::registerReaderClass("TestPanelReader", &TestPanelReader::instance);
    }

    // Hands the bytes to the loader without a file lookup, so a test can pass cut or hand-built
    // data. A null result is the refusal that the failure tests expect.
    Node* load(const std::vector<std::uint8_t>& bytes)
    {
        return CSLoader::getInstance()->createNodeFromCsbData(bytes.data(), bytes.size(), nullptr, "test.csb");
    }
};

// Gives null both when the node has no such component and when the component has another type, so
// one null check covers both. The node itself must not be null.
ComExtensionData* extensionOf(Node* node)
{
    return dynamic_cast<ComExtensionData*>(node->getComponent(ComExtensionData::COMPONENT_NAME));
}

TEST_F(CSLoaderTest, builds_the_node_tree_with_the_options_of_every_node)
{
    Node* root = CSLoader::createNode("scene.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getTag(), 1);
    EXPECT_EQ(root->getContentSize(), Size(320, 240));
    // The child of an unknown class is left out with its subtree.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    // hero carries a value for nearly every common option, with x and y chosen to differ (scale 2
    // and 0.5, anchor 0.25 and 0.75), so swapped axes would show.
    Node* hero = root->getChildByName("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getPosition(), Vec2(40, 50));
    EXPECT_FLOAT_EQ(hero->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(hero->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(hero->getRotationSkewX(), 15.0f);
    EXPECT_EQ(hero->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(hero->getLocalZOrder(), 3);
    EXPECT_EQ(hero->getOpacity(), 200);
    EXPECT_EQ(hero->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(hero->getTag(), 7);
    EXPECT_TRUE(hero->isCascadeColorEnabled());
    ASSERT_NE(extensionOf(hero), nullptr);
    // The action tag 5 is apart from the node tag 7 above: it lives in the extension component
    // together with the custom text.
    EXPECT_EQ(extensionOf(hero)->getActionTag(), 5);
    EXPECT_EQ(extensionOf(hero)->getCustomProperty(), "speed=3");
}

TEST_F(CSLoaderTest, layout_component_options_pin_nodes_to_edges_and_percent_sizes_of_their_parent)
{
    Node* root = CSLoader::createNode("anchored.csb");
    ASSERT_NE(root, nullptr);
    using Component = ui::LayoutComponent;
    // Calls getComponent on the child unchecked, so the child must exist. The assertions on the
    // result catch only a missing component or one of another type.
    auto componentOf = [&](const char* name) {
        return dynamic_cast<Component*>(root->getChildByName(name)->getComponent(Component::kName));
    };
    Component* corner = componentOf("corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getHorizontalEdge(), Component::HorizontalEdge::Right);
    EXPECT_EQ(corner->getVerticalEdge(), Component::VerticalEdge::Top);
    Component* half = componentOf("half");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getHorizontalEdge(), Component::HorizontalEdge::None);  // unknown edge text
    EXPECT_TRUE(half->isPercentWidthEnabled());
    // Growing the parent moves the pinned node and resizes the percent one.
    root->setContentSize(Size(400, 200));
    // The new positions and sizes are read after this call, which works out the children's edges
    // and percents against the parent's new size.
    ui::Helper::doLayout(root);
    // The corner ends 30 from the right edge and 15 from the top: 400 - 30 = 370 and 200 - 15 =
    // 185.
    EXPECT_EQ(root->getChildByName("corner")->getPosition(), Vec2(370, 185));
    // Half of the parent's new width of 400 is 200.
    EXPECT_EQ(root->getChildByName("half")->getContentSize(), Size(200, 50));
}

TEST_F(CSLoaderTest, a_legacy_class_name_is_read_by_the_reader_of_its_new_name)
{
    Node* root = CSLoader::createNode("scene.csb");
    ASSERT_NE(root, nullptr);
    Node* legacy = root->getChildByName("legacy");
    // The cast of a null pointer is null too, so this assertion also covers a child that is
    // absent.
    ASSERT_NE(dynamic_cast<ui::Layout*>(legacy), nullptr);  // "Panel" is read as "Layout"
    EXPECT_FALSE(legacy->isVisible());
    // Widgets take every common option, an anchor of (0.5, 0.5) included.
    EXPECT_EQ(legacy->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(CSLoaderTest, only_the_text_after_the_last_dot_chooses_the_format)
{
    struct Case {
        const char* name;
        bool loads;
    };
    // The ending is matched with its case, so "scene.CSB" fails though "scene.csb" loads. A name
    // without a dot and an empty name have no ending to match, and "missing.csb" has the right one
    // but no file behind it.
    const Case cases[] = {
        {"scene.csb", true},  {"scene.CSB", false}, {"scene.json", false},
        {"scene", false},     {"", false},           {"missing.csb", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSLoader::createNode(c.name) != nullptr, c.loads) << c.name;
    }
}

// The comparison covers order as well as content: hero comes before legacy. The root is not
// reported, and neither is the child whose class is unknown.
TEST_F(CSLoaderTest, the_per_node_callback_receives_every_node_below_the_root)
{
    std::vector<std::string> names;
    Node* root = CSLoader::createNode("scene.csb", [&](Ref* node) {
        names.push_back(static_cast<Node*>(node)->getName());
    });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(names, std::vector<std::string>({"hero", "legacy"}));
}

TEST_F(CSLoaderTest, project_nodes_nest_their_file_with_their_own_options_and_timeline)
{
    Node* outer = CSLoader::createNode("nested.csb");
    ASSERT_NE(outer, nullptr);
    Node* first = outer->getChildByName("first");
    Node* second = outer->getChildByName("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getPosition(), Vec2(10, 20));
    EXPECT_FLOAT_EQ(first->getScaleX(), 2.0f);
    EXPECT_NE(first->getChildByName("hero"), nullptr);
    // The nested file's timeline runs as an action on the project node itself, so it is looked up
    // there by action tag, 11 for the first node and 12 for the second.
    auto* firstTimeline = dynamic_cast<timeline::ActionTimeline*>(first->getActionByTag(11));
    auto* secondTimeline = dynamic_cast<timeline::ActionTimeline*>(second->getActionByTag(12));
    ASSERT_NE(firstTimeline, nullptr);
    ASSERT_NE(secondTimeline, nullptr);
    // Separate timeline objects let the two nodes keep different speeds, 1 and 0, as checked next.
    EXPECT_NE(firstTimeline, secondTimeline);
    EXPECT_FLOAT_EQ(firstTimeline->getTimeSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(secondTimeline->getTimeSpeed(), 0.0f);
    // The timeline is attached but idle after the load; finding it by tag does not mean that it
    // plays.
    EXPECT_FALSE(firstTimeline->isPlaying());
    // A nested file that does not exist gives an empty node with the project node's options.
    Node* missing = outer->getChildByName("missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    EXPECT_EQ(missing->getPosition(), Vec2(7, 8));
}

TEST_F(CSLoaderTest, a_file_that_includes_itself_loads_with_the_inner_copy_left_empty)
{
    // Covers a file that names itself and a pair of files that name each other. The path leads to
    // the node where the cycle would start again.
    struct Case {
        const char* file;
        const char* path;  // names down to the node that would repeat the cycle
    };
    const Case cases[] = {{"self_nested.csb", "again"}, {"cycle_a.csb", "to_b/to_a"}};
    for (const Case& c : cases) {
        Node* root = CSLoader::createNode(c.file);
        ASSERT_NE(root, nullptr) << c.file;
        Node* node = root;
        std::string path = c.path;
        // Walks the path one name at a time. For "to_b/to_a" the first pass takes 0 to 4 and sets
        // start to 5, the second takes 5 to 9 and sets start to 10, which is past the size of 9
        // and ends the loop. A name that is not found ends it early with a null node.
        for (std::size_t start = 0; node != nullptr && start <= path.size();) {
            // When no slash is left, find returns npos, the largest value, so min turns it into
            // the end of the path.
            const std::size_t slash = std::min(path.find('/', start), path.size());
            node = node->getChildByName(path.substr(start, slash - start));
            start = slash + 1;
        }
        ASSERT_NE(node, nullptr) << c.file;
        // The repeating node exists but has no children, which shows that the cycle was cut at
        // this point and not one level earlier.
        EXPECT_EQ(node->getChildrenCount(), 0u) << c.file;
        EXPECT_TRUE(CSLoader::getInstance()->getHandlerStack().empty());
    }
}

TEST_F(CSLoaderTest, callbacks_bind_by_name_and_type_to_the_innermost_handler)
{
    LayoutBufferBuilder b;
    // Stands before the panel among the root's children, so no handler is current when it is read
    // and its callback stays unbound, although the panel does know "Play".
    const auto beforeAnyHandler = b.node("TestButton", "early", {}, "Click", "Play");
    const auto close = b.node("TestButton", "close", {}, "Touch", "Close");
    // Differs from the node above only in the case of "touch". It stays unbound, so the callback
    // type is matched exactly.
    const auto lower = b.node("TestButton", "lower", {}, "touch", "Close");
    const auto play = b.node("TestButton", "play", {}, "Click", "Play");
    const auto slide = b.node("TestButton", "slide", {}, "Event", "Slide");
    const auto unknown = b.node("TestButton", "unknown", {}, "Click", "Nothing");
    const auto inner = b.node("Node", "inner", {}, "", "");
    (void)inner;
    const auto panel = b.node("TestPanel", "panel", {close, lower, play, slide, unknown});
    const auto root = b.node("Node", "root", {beforeAnyHandler, panel});
    const std::vector<std::uint8_t> bytes = b.finish(root);

    Node* tree = load(bytes);
    ASSERT_NE(tree, nullptr);
    auto* p = static_cast<TestPanel*>(tree->getChildByName("panel"));
    auto button = [&](const char* name) { return static_cast<TestButton*>(p->getChildByName(name)); };
    EXPECT_FALSE(static_cast<TestButton*>(tree->getChildByName("early"))->click());
    // Asserted and not merely expected, because the bound callbacks are called further down.
    ASSERT_TRUE(button("close")->touch());
    EXPECT_FALSE(button("lower")->touch());
    ASSERT_TRUE(button("play")->click());
    ASSERT_TRUE(button("slide")->event());
    EXPECT_FALSE(button("unknown")->click());
    button("close")->touch()(nullptr, ui::Widget::TouchEventType::ENDED);
    button("play")->click()(nullptr);
    button("slide")->event()(nullptr, 1);
    // The recorded calls prove that the panel's own methods were reached, in call order. The 2 in
    // "panel:Close:2" is the value of ENDED, and the 1 in "panel:Slide:1" is the number passed in.
    EXPECT_EQ(p->calls, std::vector<std::string>({"panel:Close:2", "panel:Play", "panel:Slide:1"}));
    // The panel is not the file's root, so it stays current after the load (as the loader's
    // close rule describes); a root that is a handler is closed.
    EXPECT_EQ(CSLoader::getInstance()->getCurrentHandler(), p);
}

TEST_F(CSLoaderTest, two_files_whose_roots_are_handlers_leave_the_handler_stack_as_found)
{
    LayoutBufferBuilder b;
    // The inner call is an argument of the outer one, so the button is written before the panel
    // that refers to it.
    const auto bytes = b.finish(b.node("TestPanel", "panel", {b.node("TestButton", "b", {}, "Click", "Play")}));
    ASSERT_NE(load(bytes), nullptr);
    // The second load shows that the first left nothing behind that would disturb it.
    ASSERT_NE(load(bytes), nullptr);
    EXPECT_TRUE(CSLoader::getInstance()->getHandlerStack().empty());
}

TEST_F(CSLoaderTest, a_load_that_fails_half_way_restores_the_handler_stack)
{
    LayoutBufferBuilder b;
    std::vector<LayoutBufferBuilder::NodeOffset> panels;
    // Twenty handler panels and the root make 21 nodes against a limit of 10, so the load stops
    // after some panels have already become handlers. Those must be taken off the stack although
    // the load returns null.
    for (unsigned i = 0; i < 20; ++i) panels.push_back(b.node("TestPanel", "p"));
    const auto bytes = b.finish(b.node("Node", "root", panels));
    CSLoader::getInstance()->setNodeLimit(10);
    EXPECT_EQ(load(bytes), nullptr);
    EXPECT_TRUE(CSLoader::getInstance()->getHandlerStack().empty());
}

TEST_F(CSLoaderTest, malformed_buffers_give_null_without_reading_outside_them)
{
    const std::vector<std::uint8_t> scene = fixtureBytes("scene.csb");
    // With more than 64 bytes, half the buffer is at least 32, so the last two cuts stay longer
    // than the fixed ones of 1, 4 and 8.
    ASSERT_GT(scene.size(), 64u);
    // Truncated copies (trailing padding aside, every byte of a layout buffer is read).
    for (std::size_t size : {std::size_t{1}, std::size_t{4}, std::size_t{8}, scene.size() / 2,
                             scene.size() * 3 / 4}) {
        std::vector<std::uint8_t> cut(scene.begin(), scene.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(load(cut), nullptr) << "truncated to " << size;
    }
    // A root table whose vtable offset points far outside the buffer.
    std::vector<std::uint8_t> badVtable = scene;
    // A FlatBuffer starts with a 32-bit offset to its root table, counted from the start of the
    // buffer.
    const std::uint32_t rootTable = flatbuffers::ReadScalar<std::uint32_t>(badVtable.data());
    // A table starts with a signed offset that is subtracted from its own position to find the
    // vtable. Minus 0x100000 therefore puts the vtable 1,048,576 bytes after the table.
    flatbuffers::WriteScalar<std::int32_t>(badVtable.data() + rootTable, -0x100000);
    EXPECT_EQ(load(badVtable), nullptr);
    // A root offset past the end.
    std::vector<std::uint8_t> badRoot = scene;
    flatbuffers::WriteScalar<std::uint32_t>(badRoot.data(), 0x7fffffff);
    EXPECT_EQ(load(badRoot), nullptr);
    // A buffer of another schema: scalars where the layout expects the node tree and textures.
    flatbuffers::FlatBufferBuilder other;
    const auto start = other.StartTable();
    // 6 and 10 are vtable slots: fields start at 4 and go up by 2, so these are the second and
    // fourth. A value equal to the default 0 would not be stored, hence the non-zero numbers.
    other.AddElement<std::int32_t>(6, 123456, 0);
    other.AddElement<std::int32_t>(10, 654321, 0);
    other.Finish(flatbuffers::Offset<flatbuffers::Table>(other.EndTable(start)));
    const std::vector<std::uint8_t> foreign(other.GetBufferPointer(), other.GetBufferPointer() + other.GetSize());
    EXPECT_EQ(load(foreign), nullptr);
}

TEST_F(CSLoaderTest, options_of_the_wrong_table_type_are_refused_by_the_reader_check)
{
    // The node's options hold a string where the reader expects the node name's string offset
    // to be, pointing outside: built by hand as a table with a scalar in the name's slot.
    flatbuffers::FlatBufferBuilder b;
    const auto start = b.StartTable();
    // Slot 4 is the first field. A string field holds a 32-bit distance to its text, so this
    // integer reads as a string almost 2 GiB ahead.
    b.AddElement<std::int32_t>(4, 0x7ffffff0, 0);  // "name" as a huge offset
    // An Offset only wraps a number, so the builder accepts the table under this type without
    // looking at its fields.
    const flatbuffers::Offset<csb::OptionsData> bogus(b.EndTable(start));
    const auto wrapper = csb::CreateOptionsTable(b, bogus);
    b.Finish(csb::CreateCsbFileTable(b, 0, 0, csb::CreateNodeTreeTableDirect(b, "Node", nullptr, wrapper)));
    const std::vector<std::uint8_t> bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    EXPECT_EQ(load(bytes), nullptr);
}

// attachTo must reuse or replace what is there, so the second text and tag are the ones found. The
// fresh component shows the starting values, 0 and an empty text, which the first two calls have
// to overwrite.
TEST_F(CSLoaderTest, applying_options_twice_leaves_one_extension_component_with_the_later_values)
{
    Node* node = Node::create();
    ComExtensionData::attachTo(node, "first", 1);
    ComExtensionData::attachTo(node, "second", 2);
    ASSERT_NE(extensionOf(node), nullptr);
    EXPECT_EQ(extensionOf(node)->getCustomProperty(), "second");
    EXPECT_EQ(extensionOf(node)->getActionTag(), 2);
    ComExtensionData* fresh = ComExtensionData::create();
    EXPECT_EQ(fresh->getActionTag(), 0);
    EXPECT_EQ(fresh->getCustomProperty(), "");
}

}  // namespace
}  // namespace engine::studio::test
