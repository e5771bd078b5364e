// Game panels built by the layout loader through their registered readers, and the callback
// tables through which the loader binds the widgets drawn in the layout tool.
#include "ScreensTestSupport.h"

#include "LayoutCompiler.h"
#include "base/ObjectFactory.h"
#include "screens/MenuLayer.h"
#include "screens/QuitSure.h"
#include "shell/SafeAudio.h"
#include "studio/CSLoader.h"
#include "studio/NodeReaderProtocol.h"
#include "text/Label.h"
#include "ui/Text.h"

#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

namespace {

class PanelTest : public screenstest::ScreensTest {
protected:
    /// A new node from the reader registered under `readerName` (null when none is).
    static engine::Node* fromReader(const std::string& readerName)
    {
        auto* reader = dynamic_cast<engine::studio::NodeReaderProtocol*>(
            engine::ObjectFactory::getInstance()->createObject(readerName));
        return reader != nullptr ? reader->createNodeWithFlatBuffers(nullptr) : nullptr;
    }
};

// A menu panel named by its custom class, a touch area bound to the menu's sound switch and,
// after it (a panel inside a file stays the handler of the widgets built after it), a nested
// quit panel with its own node options.
constexpr const char* kCustomClassLayout = R"(
<Layout Version="1.0">
  <Node ClassName="Layer" CustomClassName="MenuLayer" Name="menu_root" Tag="7">
    <Size X="640" Y="1140"/>
    <Children>
      <Node ClassName="Panel" Name="sound_area" TouchEnable="True" CallBackType="Touch"
            CallBackName="SoundCallBack">
        <Position X="100" Y="100"/>
        <Size X="200" Y="200"/>
      </Node>
      <Node ClassName="Node" CustomClassName="QuitSure" Name="quit" Tag="3" VisibleForFrame="False">
        <Position X="12" Y="34"/>
        <Scale ScaleX="0.5" ScaleY="0.25"/>
      </Node>
    </Children>
  </Node>
</Layout>
)";

TEST_F(PanelTest, a_node_with_a_custom_class_name_is_made_by_its_registered_reader)
{
    std::vector<std::uint8_t> csb;
    layout_compiler::LayoutCompiler::Error error;
    ASSERT_TRUE(layout_compiler::LayoutCompiler().compile(kCustomClassLayout, csb, error))
        << error.line << ": " << error.message;
    engine::Node* root = engine::studio::CSLoader::getInstance()->createNodeFromCsbData(csb.data(), csb.size(),
                                                                                        nullptr, "custom.csb");
    auto* menu = dynamic_cast<game::MenuLayer*>(root);
    ASSERT_NE(menu, nullptr) << "the root is the menu panel";
    EXPECT_EQ(menu->getName(), "menu_root");
    EXPECT_EQ(menu->getTag(), 7);

    auto* quit = dynamic_cast<game::QuitSure*>(menu->getChildByName("quit"));
    ASSERT_NE(quit, nullptr) << "a nested custom class is made by its reader too";
    EXPECT_EQ(quit->getTag(), 3);
    EXPECT_FALSE(quit->isVisible());
    EXPECT_FLOAT_EQ(quit->getPositionX(), 12.0f);
    EXPECT_FLOAT_EQ(quit->getPositionY(), 34.0f);
    EXPECT_FLOAT_EQ(quit->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(quit->getScaleY(), 0.25f);

    // The touch area reaches the menu's handler: a tap flips the sound switch.
    scene->addChild(menu);
    const bool soundBefore = game::soundFlags().soundOn;
    tap(200.0f, 200.0f);
    EXPECT_NE(game::soundFlags().soundOn, soundBefore);
    tap(200.0f, 200.0f);
    EXPECT_EQ(game::soundFlags().soundOn, soundBefore);
}

TEST_F(PanelTest, callback_names_match_exactly_and_unknown_names_bind_nothing)
{
    const struct {
        const char* reader;
        const char* name;
        bool bound;
    } cases[] = {
        {"MenuLayerReader", "GameBegin", true},
        {"MenuLayerReader", "gamebegin", false},
        {"MenuLayerReader", "MusicCallBack", true},
        {"PausePanelReader", "GameContinue", true},
        {"PausePanelReader", "GameContinue ", false},
        {"GameStartHintPanleReader", "Close", false},
        {"GameStartHintPanleReader", "", false},
        {"SuperMarketReader", "ChangePage", true},
        {"RatingPanleReader", "OK", false},
        {"BoosterUnlockReader", "OK", true},
        {"LevelLayerReader", "goBackToMenuLayer", true},
        {"LevelBtnNodeReader", "StartGame", true},
        {"ShopLayerReader", "OpenGemsShop", true},
    };
    for (const auto& c : cases) {
        engine::Node* node = fromReader(c.reader);
        auto* panel = dynamic_cast<engine::studio::WidgetCallBackHandlerProtocol*>(node);
        ASSERT_NE(panel, nullptr) << c.reader;
        EXPECT_EQ(static_cast<bool>(panel->findTouchCallback(c.name)), c.bound) << c.reader << " " << c.name;
        EXPECT_FALSE(panel->findClickCallback(c.name)) << c.reader;
    }
}

TEST_F(PanelTest, every_game_reader_is_registered_once_and_makes_its_panel)
{
    const std::vector<std::string> expected = {
        "LevelBtnNodeReader", "PropNodeReader", "LevelLayerReader", "LevelStartPanelReader",
        "MenuLayerReader", "PausePanelReader", "GameLayerReader", "BoosterNodeReader",
        "ShopLayerReader", "GameWinPanleReader", "GameOverPanleReader", "GameBuyGemsReader",
        "QuitSureReader", "GameOverContinueReader", "GameStartHintPanleReader",
        "GameStartAwardPanleReader", "GameInBuyBoosterPanleReader", "SuperMarketReader",
        "HelperUncReader", "BoosterUnlockReader", "RatingPanleReader",
    };
    EXPECT_EQ(game::gameReaderNames(), expected);
    for (const std::string& name : game::gameReaderNames()) {
        engine::Ref* first = engine::ObjectFactory::getInstance()->createObject(name);
        ASSERT_NE(first, nullptr) << name;
        EXPECT_EQ(engine::ObjectFactory::getInstance()->createObject(name), first) << name << ": one instance";
        const std::string className = name.substr(0, name.size() - 6);
        EXPECT_EQ(engine::studio::CSLoader::readerForClass(className), dynamic_cast<engine::studio::NodeReaderProtocol*>(first))
            << className;
        EXPECT_NE(dynamic_cast<engine::studio::WidgetCallBackHandlerProtocol*>(fromReader(name)), nullptr) << name;
    }
}

// The texts written into the shipped layouts (titles, questions, hints) as a player reads them:
// a line broken by hand is never broken again by its area's width, and the lines fit the area's
// height.
TEST_F(PanelTest, every_layout_text_keeps_its_written_lines_inside_its_area)
{
    const std::string folder = std::string(COPPER_BUILT_RESOURCES) + "/studio";
    std::vector<std::string> layouts;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csb") == 0) layouts.push_back(name);
        }
        closedir(dir);
    }
    ASSERT_GE(layouts.size(), 20u) << "the built layouts are in " << folder;
    int texts = 0;
    for (const std::string& layout : layouts) {
        engine::Node* root = engine::studio::CSLoader::createNode("studio/" + layout);
        ASSERT_NE(root, nullptr) << layout;
        std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
            auto* text = dynamic_cast<engine::ui::Text*>(node);
            if (text != nullptr && !text->isIgnoreContentAdaptWithSize() && !text->getString().empty()) {
                ++texts;
                // A custom-sized text lays its label out in its area when it is first drawn.
                const engine::Size area = text->getContentSize();
                text->setTextAreaSize(area);
                const std::string& written = text->getString();
                engine::Label* label = text->getLabelRenderer();
                const int writtenLines = screenstest::writtenLineCount(written);
                const int lines = label->getStringNumLines();
                const std::string where = layout + " " + text->getName() + " \"" + written + "\"";
                if (writtenLines > 1) EXPECT_EQ(lines, writtenLines) << where << ": a written line wraps";
                EXPECT_LE(lines * label->getLineHeight(), area.height + 1.0f)
                    << where << ": " << lines << " lines of " << label->getLineHeight() << " overflow its height " << area.height;
            }
            for (engine::Node* child : node->getChildren()) visit(child);
        };
        visit(root);
    }
    EXPECT_GT(texts, 0);
}

}  // namespace
