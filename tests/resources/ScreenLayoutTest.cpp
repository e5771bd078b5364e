// The screens' layout files, bitmap fonts, texts and data files of the built resource set, read
// the way the game reads them. The game's panel classes are stood in for by recording panels,
// registered under the game's reader names, that note which callback names the loader asks
// them for: so a test sees which panel each button's callback is bound to.

#include "ResourceManifest.h"
#include "SourceLine.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "board/BubbleMain.h"
#include "screens/GameOverContinueDialog.h"
#include "screens/MenuLayer.h"
#include "shell/GameConfig.h"
#include "shell/GameJson.h"
#include "shell/Localization.h"
#include "shell/PlayerRecords.h"
#include "shell/SaveCipher.h"
#include "shell/User.h"
#include "storage/ContentKey.h"
#include "storage/FileUtils.h"
#include "storage/ZipUtils.h"
#include "studio/CSLoader.h"
#include "studio/NodeReader.h"
#include "studio/WidgetCallBackHandlerProtocol.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"
#include "text/Label.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace engine::test {
namespace {

using studio::CSLoader;

const std::vector<ManifestEntry>& screenManifest()
{
    static const std::vector<ManifestEntry> entries =
        readResourceManifest(resourceSourceDirectory() + "/manifest.txt");
    return entries;
}

// A stand-in for one of the game's panel classes: it answers every callback name with a
// callable and remembers the names it was asked for, in order.
class RecordingPanel : public Node, public studio::WidgetCallBackHandlerProtocol {
public:
    static RecordingPanel* create(const std::string& className)
    {
        auto* panel = new RecordingPanel();
        panel->className = className;
        panel->init();
        panel->autorelease();
        return panel;
    }
    studio::WidgetTouchCallback findTouchCallback(const std::string& name) override
    {
        asked.push_back(name);
        return [](Ref*, ui::Widget::TouchEventType) {};
    }

    std::string className;
    std::vector<std::string> asked;
};

class RecordingPanelReader : public studio::NodeReader {
public:
    explicit RecordingPanelReader(std::string className) : _className(std::move(className)) {}
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override
    {
        RecordingPanel* panel = RecordingPanel::create(_className);
        setPropsWithFlatBuffers(panel, options);
        return panel;
    }

private:
    std::string _className;
};

// The game's panel classes that the screens' layouts name.
void registerRecordingReaders()
{
    static std::map<std::string, RecordingPanelReader*> readers;
    for (const char* name : {"MenuLayer", "LevelLayer", "LevelBtnNode", "ShopLayer", "PausePanel", "GameLayer",
                             "GameWinPanle", "GameOverPanle", "GameInBuyBoosterPanle", "SuperMarket", "HelperUnc",
                             "RatingPanle", "LevelStartPanel", "PropNode", "BoosterNode", "BoosterUnlock",
                             "GameBuyGems", "GameOverContinue", "GameStartAwardPanle", "GameStartHintPanle"}) {
        if (readers.count(name)) continue;
        RecordingPanelReader* reader = new RecordingPanelReader(name);  // lives for the run, as readers do
        readers[name] = reader;
        CSLoader::registerReaderClass(std::string(name) + "Reader", [reader]() -> Ref* { return reader; });
    }
}

// One director, search path set and map for the whole suite: the map nests 261 files, so it is
// loaded once and shared by the tests that read it.
class ScreenResources : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        director = ensureDirectorWithView(64, 114, 640, 1140);
        const std::string root = builtResourceRoot();
        FileUtils::getInstance()->setSearchPaths(
            {root + "/resources-crystal", root + "/fonts", root + "/studio", root});
        registerRecordingReaders();
        // The sheets the menu preloads before any other screen opens (enciphered ones with the
        // game's key): the layouts name their frames.
        ZipUtils::setContentKey(ContentKey::configured());
        for (const char* sheet : game::MenuLayer::kPreloadSheets) {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
    }

    static void TearDownTestSuite()
    {
        if (sharedMap != nullptr) sharedMap->release();
        sharedMap = nullptr;
        SpriteFrameCache::destroyInstance();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::destroyInstance();
        director = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(director, nullptr);
        setLogListener([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override
    {
        setLogListener(nullptr);
        PoolManager::getInstance()->getCurrentPool()->clear();
        game::resetLocalizedStrings();
    }

    Node* load(const std::string& file)
    {
        Node* root = CSLoader::createNode(file);
        EXPECT_NE(root, nullptr) << file;
        EXPECT_TRUE(logLines.empty()) << file << " logged: " << logLines.front();
        return root;
    }

    // "LevelLayer.csb", loaded by the first test that asks.
    RecordingPanel* levelMap()
    {
        if (sharedMap == nullptr) {
            sharedMap = dynamic_cast<RecordingPanel*>(load("LevelLayer.csb"));
            if (sharedMap != nullptr) sharedMap->retain();
        }
        return sharedMap;
    }

    static Director* director;
    static RecordingPanel* sharedMap;
    std::vector<std::string> logLines;
};

Director* ScreenResources::director = nullptr;
RecordingPanel* ScreenResources::sharedMap = nullptr;

template <typename T>
T* child(Node* parent, const std::string& name)
{
    Node* node = parent ? parent->getChildByName(name) : nullptr;
    EXPECT_NE(node, nullptr) << "no node \"" << name << "\"";
    T* typed = dynamic_cast<T*>(node);
    EXPECT_TRUE(node == nullptr || typed != nullptr) << "\"" << name << "\" has another class";
    return typed;
}

// Every panel of a loaded tree, outermost first.
void collectPanels(Node* node, std::vector<RecordingPanel*>& out)
{
    if (auto* panel = dynamic_cast<RecordingPanel*>(node)) out.push_back(panel);
    for (Node* c : node->getChildren()) collectPanels(c, out);  // a scroll view's are its content's
}

using Names = std::multiset<std::string>;

// ---------------------------------------------------------------------------------------------

std::set<std::string> splitNames(const std::string& text)
{
    std::set<std::string> names;
    if (text.empty()) return names;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
        names.insert(text.substr(start, comma - start));
    }
    names.insert(text.substr(start));
    return names;
}

TEST_F(ScreenResources, every_layout_loads_with_its_root_class_its_callbacks_and_every_resource_it_names)
{
    for (const ManifestEntry& entry : manifestEntries(screenManifest(), "layout")) {
        logLines.clear();
        auto* root = entry.name == "LevelLayer.csb" ? levelMap() : dynamic_cast<RecordingPanel*>(load(entry.name));
        ASSERT_NE(root, nullptr) << entry.where << entry.name << ": the root is not a game panel";
        EXPECT_EQ(root->className, entry.values.at("root")) << entry.name;
        EXPECT_EQ(std::set<std::string>(root->asked.begin(), root->asked.end()), splitNames(entry.values.at("callbacks")))
            << entry.where << entry.name;
    }
}

TEST_F(ScreenResources, the_menu_carries_its_named_nodes_and_binds_its_five_callbacks)
{
    auto* menu = dynamic_cast<RecordingPanel*>(load("MenuLayer.csb"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getContentSize(), Size(640, 1140));
    child<ui::Button>(menu, "play");
    child<Sprite>(menu, "start_zi");
    child<Sprite>(menu, "nvhai");
    child<ui::Text>(menu, "loading_ttf");
    child<ui::CheckBox>(menu, "music_btn");
    child<ui::CheckBox>(menu, "sound_btn");
    child<ui::Button>(menu, "RateButton");
    EXPECT_EQ(Names(menu->asked.begin(), menu->asked.end()),
              (Names{"GameBegin", "LinkSocial", "onRate", "SoundCallBack", "MusicCallBack"}));
}

// A nested panel's callbacks go to that panel and to no other: the level buttons and the top
// bar are files of their own, so their panels leave the loader's handler stack when their file
// closes, and the map's back button after them still binds to the map.
TEST_F(ScreenResources, the_map_binds_each_callback_to_the_panel_whose_file_holds_the_button)
{
    RecordingPanel* map = levelMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->asked, std::vector<std::string>{"goBackToMenuLayer"});

    std::vector<RecordingPanel*> panels;
    collectPanels(map, panels);
    int buttons = 0, bars = 0;
    for (RecordingPanel* panel : panels) {
        if (panel->className == "LevelBtnNode") {
            ++buttons;
            EXPECT_EQ(panel->asked, std::vector<std::string>{"StartGame"}) << "level " << panel->getTag();
        } else if (panel->className == "ShopLayer") {
            ++bars;
            EXPECT_EQ(Names(panel->asked.begin(), panel->asked.end()),
                      (Names{"OpenGemsShop", "OpenShop", "LikeCallBack", "SoundCallBack", "MusicCallBack",
                             "SetUpCallBack", "ShareBtnCallback"}));
        }
    }
    EXPECT_EQ(buttons, 260);
    EXPECT_EQ(bars, 1);
}

TEST_F(ScreenResources, the_map_holds_a_button_per_level_in_its_scroll_content_found_by_tag)
{
    Node* map = levelMap();
    ASSERT_NE(map, nullptr);
    auto* scroll = child<ui::ScrollView>(map, "NodeScroll");
    ASSERT_NE(scroll, nullptr);
    Node* parent = scroll->getChildByName("NodeParent");
    ASSERT_NE(parent, nullptr) << "\"NodeParent\" is not in the scroll view's content";
    float previousY = 1e9f;
    for (int level = 1; level <= 260; ++level) {
        auto* button = dynamic_cast<RecordingPanel*>(parent->getChildByTag(level));
        ASSERT_NE(button, nullptr) << "level " << level;
        EXPECT_EQ(button->className, "LevelBtnNode");
        // Level 1 at the top, each next level further down, all on the map's width.
        EXPECT_LT(button->getPositionY(), previousY) << "level " << level;
        EXPECT_GT(button->getPositionX(), 60.0f);
        EXPECT_LT(button->getPositionX(), 580.0f);
        previousY = button->getPositionY();
    }
    EXPECT_EQ(parent->getChildByTag(261), nullptr);
    EXPECT_GE(scroll->getInnerContainerSize().height, parent->getChildByTag(1)->getPositionY() + 100);
}

// The booster items of the level start panel (tags 1 to 3) and of the head-up display (tags 1
// to 5) are files of their own too: their "BuyProp" buttons bind to them, not to the panel.
TEST_F(ScreenResources, booster_items_bind_their_buttons_to_themselves_inside_their_panels)
{
    struct Case {
        const char* file;
        const char* itemClass;
        int items;
    };
    for (const Case& c : {Case{"LeverStartLayer.csb", "PropNode", 3}, Case{"GameLayer.csb", "BoosterNode", 5}}) {
        Node* root = load(c.file);
        ASSERT_NE(root, nullptr);
        for (int tag = 1; tag <= c.items; ++tag) {
            auto* item = dynamic_cast<RecordingPanel*>(root->getChildByTag(tag));
            ASSERT_NE(item, nullptr) << c.file << " tag " << tag;
            EXPECT_EQ(item->className, c.itemClass);
            EXPECT_EQ(std::set<std::string>(item->asked.begin(), item->asked.end()), std::set<std::string>{"BuyProp"});
            for (const char* name : {"btn_1", "btn_2", "btn_3"}) child<ui::Button>(item, name);
            child<ui::TextBMFont>(item, "count");
            for (const char* name : {"lock", "propic", "countbg"}) child<Sprite>(item, name);
        }
    }
}

TEST_F(ScreenResources, a_level_button_carries_its_face_number_stars_and_glow)
{
    Node* button = load("LevelBtnNode.csb");
    ASSERT_NE(button, nullptr);
    child<ui::TextAtlas>(button, "CheckPointLabel");
    child<ui::Button>(button, "btn");
    for (const char* star : {"star_left", "star_middle", "star_right"}) child<Sprite>(button, star);
    auto* shine = child<Sprite>(button, "shine_pic");
    ASSERT_NE(shine, nullptr);
    EXPECT_FALSE(shine->isVisible()) << "only the current level glows";
}

TEST_F(ScreenResources, the_top_bar_carries_its_labels_spinner_and_fold_out_menu)
{
    Node* bar = load("ShopLayer.csb");
    ASSERT_NE(bar, nullptr);
    for (const char* label : {"DiamondNum", "tilinum", "lives_timer"}) child<ui::TextBMFont>(bar, label);
    child<Sprite>(bar, "spinner");
    // The four fold-out items rest on the settings button while the menu is closed; their open
    // places are the markers, spread below it.
    auto* settings = child<ui::Button>(bar, "setup_btn");
    ASSERT_NE(settings, nullptr);
    const char* items[][2] = {{"like_btn", "like_open"}, {"sound_btn", "sound_open"},
                              {"music_btn", "music_open"}, {"share_btn", "share_open"}};
    std::set<float> openHeights;
    for (const auto& item : items) {
        Node* node = child<Node>(bar, item[0]);
        Node* open = child<Node>(bar, item[1]);
        if (!node || !open) continue;
        EXPECT_EQ(node->getPosition(), settings->getPosition()) << item[0];
        EXPECT_LT(bar->getChildren().getIndex(node),
                  bar->getChildren().getIndex(settings)) << item[0] << " is drawn under the settings button";
        EXPECT_LT(open->getPositionY(), settings->getPositionY()) << item[1];
        openHeights.insert(open->getPositionY());
    }
    EXPECT_EQ(openHeights.size(), 4u) << "each item opens to its own place";
    child<ui::CheckBox>(bar, "sound_btn");
    child<ui::CheckBox>(bar, "music_btn");
}

// The generated bitmap font: the engine reads it and a label draws with it.
TEST_F(ScreenResources, every_bitmap_font_draws_a_label)
{
    for (const ManifestEntry& entry : manifestEntries(screenManifest(), "bmfont")) {
        Scene* scene = Scene::create();
        if (director->getRunningScene() != nullptr) director->replaceScene(scene);
        else director->runWithScene(scene);
        Label* label = Label::createWithBMFont(entry.name, "1:25");
        ASSERT_NE(label, nullptr) << entry.name;
        Label* wider = Label::createWithBMFont(entry.name, "11:25");
        ASSERT_NE(wider, nullptr);
        EXPECT_GT(label->getContentSize().height, 20.0f) << entry.name;
        EXPECT_GT(wider->getContentSize().width, label->getContentSize().width) << entry.name;
        // Drawn large over a black screen, the digits leave light pixels at the label's centre row.
        label->setScale(2.0f);
        label->setPosition(Vec2(320, 570));
        scene->addChild(label);
        director->mainLoop();
        int lit = 0;
        for (int x = 0; x < 64; ++x) {
            const Rgba pixel = readPixel(x, 57);
            lit += pixel[0] > 150 && pixel[1] > 150 && pixel[2] > 150 ? 1 : 0;
        }
        EXPECT_GT(lit, 2) << entry.name << ": the label drew nothing";
    }
}

TEST_F(ScreenResources, every_text_key_the_game_asks_for_has_an_english_text)
{
    for (const ManifestEntry& entry : manifestEntries(screenManifest(), "string")) {
        EXPECT_TRUE(game::hasLocalizedString(entry.name)) << entry.where << entry.name;
        EXPECT_NE(game::getLocalizedString(entry.name), "") << entry.name;
    }
    EXPECT_EQ(game::getLocalizedString("booster_descript_am_halloween"),
              game::getLocalizedString("booster_descript_am_moves"));
    // A goal text takes the level's numbers in order.
    EXPECT_EQ(game::formatLocalizedString("game_cond_points", {"5000"}), "Score 5000 points");
}

// A picture or text that names how many moves, turns or bombs an offer gives names what the game
// gives.
TEST_F(ScreenResources, offers_pictures_and_texts_name_the_counts_the_game_gives)
{
    std::map<std::string, std::string> labels;  // picture -> its recipe's label
    for (const resource_builder::SourceLine& line :
         resource_builder::readSourceLines(resourceSourceDirectory() + "/art/pictures.txt")) {
        if (!line.words.empty()) labels[line.words[0]] = line.text("label");
    }
    struct Case {
        const char* picture;  // drawn with "+count", or null
        const char* textKey;  // a text holding the count in digits, or null
        int count;
    };
    const Case cases[] = {
        {"continue_moves.png", "continue_moves", game::GameOverContinueDialog::kExtraMoves},
        {nullptr, "continue_bomb_turns", game::GameOverContinueDialog::kExtraBombTurns},
        {nullptr, "continue_bombs", game::GameOverContinueDialog::kBombs},
        {"booster/extramoves.png", nullptr, game::BubbleMain::kStartMovesBonus},
    };
    for (const Case& c : cases) {
        const std::string count = std::to_string(c.count);
        if (c.picture != nullptr) {
            ASSERT_TRUE(labels.count(c.picture)) << c.picture;
            EXPECT_EQ(labels[c.picture], "+" + count) << c.picture;
        }
        if (c.textKey != nullptr) {
            const std::string text = game::getLocalizedString(c.textKey);
            EXPECT_NE(text.find(count + " "), std::string::npos) << c.textKey << ": " << text;
        }
    }
}

TEST_F(ScreenResources, the_configuration_base_loads_with_every_booster_the_screens_sell)
{
    for (const ManifestEntry& entry : manifestEntries(screenManifest(), "data")) {
        EXPECT_FALSE(FileUtils::getInstance()->fullPathForFilename(entry.name).empty()) << entry.name;
    }
    ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName)) << logLines.front();
    const game::BoosterCatalog* catalogue = game::BoosterCatalog::getInstance();
    // The level start panel's, the head-up display's and the shop's items.
    for (const char* id : {"50", "5", "51", "1", "7", "8", "17", "27", "18", "100", "101", "102", "103", "104"}) {
        const game::Booster* booster = catalogue->getBoosterById(id);
        ASSERT_NE(booster, nullptr) << id;
        EXPECT_FALSE(booster->name.empty()) << id;
    }
    // Bought in the purchase dialog, a booster must reach the player's boosters; a pack must not
    // be used up like one.
    for (const char* id : {"50", "5", "51", "1", "7", "8", "17", "27"}) {
        const std::string type = catalogue->getBoosterById(id)->type;
        EXPECT_TRUE(type == "booster" || type == "amulet") << id << " is " << type;
    }
    EXPECT_EQ(catalogue->getBoosterById("104")->type, "in_shop");
    EXPECT_EQ(catalogue->getBoosterById("104")->price, 1600);
}

TEST_F(ScreenResources, a_first_run_starts_from_the_defaults_file)
{
    game::User* user = game::User::getInstance();
    ASSERT_TRUE(user->loadDefaults()) << (logLines.empty() ? "" : logLines.front());
    EXPECT_EQ(user->getLevel(), 1);
    EXPECT_GT(user->getCoins(), 0u);
    EXPECT_GT(game::getUserBoosterCount(50), 0);
}

// Every definition has the members its kind requires.
TEST_F(ScreenResources, every_achievement_definition_is_complete_for_its_kind)
{
    rapidjson::Document document;
    game::json::parse(document, FileUtils::getInstance()->getStringFromFile("_achievements.json"));
    ASSERT_TRUE(document.IsObject());
    const std::map<int, std::vector<const char*>> required = {
        {1, {"location"}}, {2, {"color", "crystals"}}, {3, {"useCrystals", "useCount"}},
        {4, {"mix", "mixCount"}}, {5, {"levels"}}, {6, {"useBooster", "useCount"}}, {7, {"action"}},
    };
    for (const auto& member : document.GetObject()) {
        const std::string id = member.name.GetString();
        EXPECT_GT(std::atoi(id.c_str()), 0) << id;
        ASSERT_TRUE(member.value.HasMember("type") && member.value["type"].IsInt()) << id;
        const auto kind = required.find(member.value["type"].GetInt());
        ASSERT_NE(kind, required.end()) << id << " has no kind";
        for (const char* name : kind->second) EXPECT_TRUE(member.value.HasMember(name)) << id << " lacks " << name;
    }
}

}  // namespace
}  // namespace engine::test
