// The level map as the game builds it: the display scene loads "LevelLayer.csb" from the built
// resource set, with the level buttons and the top bar nested as layout files of their own.

#include "MapTestSupport.h"

#include "screens/GameStartup.h"
#include "shell/GameEvents.h"
#include "shell/Localization.h"

#include "storage/FileUtils.h"
#include "studio/ActionTimelineCache.h"
#include "studio/CSLoader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::LevelLayer;

// Loading the map (260 nested buttons and the map pictures) is the slow part: the suite loads it
// once and its tests look at it and touch only the top bar.
class LevelMapLayoutTest : public ::testing::Test {
protected:
    static constexpr int kLevels = 12;

    static void SetUpTestSuite()
    {
        clockScope = std::make_unique<engine::ScopedClock>(clock);
        director = engine::test::ensureDirectorWithView(160, 285, maptest::kDesignWidth, maptest::kDesignHeight);
        ASSERT_NE(director, nullptr);
        director->getEventDispatcher()->setEnabled(true);
        const std::string root = COPPER_BUILT_RESOURCES;
        std::vector<std::string> paths;
        for (const std::string& path : game::gameSearchPaths()) paths.push_back(root + "/" + path);
        paths.push_back(root);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        game::resetLocalizedStrings();
        game::registerGameReaders();
        for (const char* sheet : {"levelui.plist", "levelui2.plist", "GamePanelCorvane.plist"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
        ASSERT_TRUE(game::GameConfig::loadConfigurationText(
            maptest::configuration(std::vector<std::string>(kLevels, "clear")), "layout test configuration"));
        game::User* user = game::User::getInstance();
        user->resetToConstruction();
        user->soundEnabled = false;
        game::soundFlags().soundOn = false;
        user->level = 9;
        user->lives = 3;
        user->nextLifeSeconds = 75;
        game::clearLevelRecords();
        for (int level = 1; level < 9; ++level) game::recordLevelScore(level, 1000 * (level % 4));
        game::GGame::getInstance()->level = 0;
        scene = game::GameDisplayScene::create();
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->mainLoop();
        map = scene->getLevelLayer();
        ASSERT_NE(map, nullptr);
    }

    static void TearDownTestSuite()
    {
        game::Dialog::resetAll();
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::studio::CSLoader::destroyInstance();
        engine::studio::timeline::ActionTimelineCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        game::clearLevelRecords();
        game::User::getInstance()->resetToConstruction();
        game::resetLocalizedStrings();
        map = nullptr;
        scene = nullptr;
        clockScope.reset();
    }

    void SetUp() override { ASSERT_NE(map, nullptr); }

    static inline engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    static inline std::unique_ptr<engine::ScopedClock> clockScope;
    static inline engine::Director* director = nullptr;
    static inline game::GameDisplayScene* scene = nullptr;
    static inline LevelLayer* map = nullptr;
};

TEST_F(LevelMapLayoutTest, offers_the_configured_levels_with_the_head_at_the_level_reached_in_the_middle_of_the_screen)
{
    EXPECT_EQ(LevelLayer::getInstance(), map);
    int visible = 0;
    for (int level = 1; level <= LevelLayer::kLastLevelTag; ++level) {
        game::LevelBtnNode* button = map->getLevelButton(level);
        ASSERT_NE(button, nullptr) << level;
        EXPECT_EQ(button->getLevel(), level);
        if (button->isVisible()) ++visible;
    }
    EXPECT_EQ(visible, kLevels);
    EXPECT_EQ(map->getLevelButton(9)->getState(), game::LevelBtnNode::State::Current);
    EXPECT_EQ(map->getLevelButton(10)->getState(), game::LevelBtnNode::State::Locked);
    EXPECT_EQ(map->getLevelButton(3)->getState(), game::LevelBtnNode::State::Passed);

    EXPECT_EQ(map->getHeadLevel(), "9");
    EXPECT_EQ(map->getHeadHolder()->getPosition(),
              map->getLevelButton(9)->getPosition() + engine::Vec2(LevelLayer::kHeadOffsetX, LevelLayer::kHeadOffsetY));
    ASSERT_FALSE(map->getHeadHolder()->getChildren().empty());

    // The reached level's button stands in the middle of the screen.
    const engine::Vec2 onScreen =
        map->getLevelButton(9)->getParent()->convertToWorldSpace(map->getLevelButton(9)->getPosition());
    EXPECT_NEAR(onScreen.y, maptest::kDesignHeight / 2, 1.0f);
}

/// The rectangle a node covers on the screen.
engine::Rect worldBox(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const engine::Vec2 corner : {engine::Vec2(0, 0), engine::Vec2(size.width, 0), engine::Vec2(0, size.height),
                                      engine::Vec2(size.width, size.height)}) {
        const engine::Vec2 at = node->convertToWorldSpace(corner);
        minX = std::min(minX, at.x);
        minY = std::min(minY, at.y);
        maxX = std::max(maxX, at.x);
        maxY = std::max(maxY, at.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// The head marks the level reached: wherever it stands, it lies clear of every other level's
// face and stars, and nearer its own button than any other.
TEST_F(LevelMapLayoutTest, the_head_stands_by_its_own_button_clear_of_every_other_level)
{
    ASSERT_FALSE(map->getHeadHolder()->getChildren().empty());
    engine::Node* holder = map->getHeadHolder();
    const engine::Node* head = holder->getChildren().front();
    const engine::Vec2 home = holder->getPosition();
    const engine::Vec2 offset(LevelLayer::kHeadOffsetX, LevelLayer::kHeadOffsetY);
    for (int level = 1; level <= LevelLayer::kLastLevelTag; ++level) {
        SCOPED_TRACE("head at level " + std::to_string(level));
        holder->setPosition(map->getLevelButton(level)->getPosition() + offset);  // where the map puts it
        const engine::Rect box = worldBox(head);
        const engine::Vec2 centre(box.getMidX(), box.getMidY());
        const auto buttonCentre = [](const game::LevelBtnNode* button) {
            return button->getParent()->convertToWorldSpace(button->getPosition());
        };
        const float own = centre.distance(buttonCentre(map->getLevelButton(level)));
        for (const int other : {level - 2, level - 1, level + 1, level + 2}) {
            const game::LevelBtnNode* button = map->getLevelButton(other);
            if (button == nullptr) continue;
            for (const char* part : {"btn", "star_left", "star_middle", "star_right"}) {
                const engine::Rect drawn = worldBox(button->getChildByName(part));
                EXPECT_FALSE(box.intersectsRect(drawn)) << "the head covers level " << other << "'s " << part;
            }
            EXPECT_LT(own, centre.distance(buttonCentre(button))) << "the head is nearer level " << other;
        }
        if (HasFailure()) break;
    }
    holder->setPosition(home);
}

TEST_F(LevelMapLayoutTest, the_nested_top_bar_binds_its_menu_and_shows_the_countdown)
{
    game::ShopLayer* bar = game::ShopLayer::getInstance();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->getFoldItemA(), nullptr);
    EXPECT_NE(bar->getSoundToggle(), nullptr);
    EXPECT_NE(bar->getMusicToggle(), nullptr);
    EXPECT_NE(bar->getFoldItemD(), nullptr);
    EXPECT_NE(bar->getSpinner(), nullptr);
    EXPECT_TRUE(bar->isMenuClosed());
    EXPECT_EQ(bar->getLivesTimerText(), "1:15");
    EXPECT_EQ(static_cast<engine::ui::TextBMFont*>(bar->getChildByName("tilinum"))->getString(), "3");

    // The settings button folds the menu out and back in through the layout's widgets.
    bar->findTouchCallback("SetUpCallBack")(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    for (int i = 0; i < 40; ++i) {
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }
    EXPECT_TRUE(bar->isMenuOpen());
}

// Whatever level the player has reached, the map opens with that level's button and the head
// below it on the screen, the first levels as well as those the map centres.
TEST_F(LevelMapLayoutTest, opens_with_the_level_reached_and_its_head_on_the_screen)
{
    game::User* user = game::User::getInstance();
    const auto open = [](int reached) {
        game::User::getInstance()->level = reached;
        scene = game::GameDisplayScene::create();
        director->replaceScene(scene);
        director->mainLoop();
        director->mainLoop();
        map = scene->getLevelLayer();
    };
    for (int reached = 1; reached <= 8; ++reached) {  // from 8 on every level is centred
        SCOPED_TRACE("level reached " + std::to_string(reached));
        open(reached);
        ASSERT_NE(map, nullptr);
        const game::LevelBtnNode* button = map->getLevelButton(reached);
        const engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        EXPECT_GT(at.y, 0.0f);
        EXPECT_LT(at.y, maptest::kDesignHeight);
        ASSERT_FALSE(map->getHeadHolder()->getChildren().empty());
        const engine::Rect head = worldBox(map->getHeadHolder()->getChildren().front());
        EXPECT_GE(head.getMinY(), 0.0f);
        EXPECT_LE(head.getMaxY(), maptest::kDesignHeight);
    }
    open(9);  // the suite's own map again
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(user->level, 9);
}

// Back from a won level the map keeps the scroll where the player left it. A level reached below
// the screen's edge (the player had scrolled the level won down near the bottom) or above it is
// brought to the middle before the head walks there; one already well on the screen stays put.
TEST_F(LevelMapLayoutTest, back_from_a_win_the_level_reached_and_the_walking_head_are_on_the_screen)
{
    struct Case {
        const char* name;
        float wonAt;  // where the player left the won level's button on the screen
        bool scrolls;
    };
    const Case cases[] = {
        {"won level low: the next one stands under the bottom edge", 200.0f, true},
        {"won level at the middle: the next one is on the screen", 570.0f, false},
        {"won level far above the top", 1500.0f, true},
    };
    game::User* user = game::User::getInstance();
    user->level = 9;
    scene = game::GameDisplayScene::create();
    director->replaceScene(scene);
    director->mainLoop();
    map = scene->getLevelLayer();
    ASSERT_NE(map, nullptr);
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(map->getChildByName("NodeScroll"));
    ASSERT_NE(scroll, nullptr);
    const auto shownY = [](const game::LevelBtnNode* button) {
        return button->getParent()->convertToWorldSpace(button->getPosition()).y;
    };
    int won = 9;
    for (const Case& c : cases) {  // levels 9, 10 and 11 won in turn on the same map
        SCOPED_TRACE(c.name);
        const engine::Vec2 inner = scroll->getInnerContainerPosition();
        scroll->setInnerContainerPosition(inner + engine::Vec2(0.0f, c.wonAt - shownY(map->getLevelButton(won))));
        const engine::Vec2 left = scroll->getInnerContainerPosition();

        // The level won with three stars: the level reached rises by one and the map refreshes.
        game::recordLevelScore(won, 3000);
        game::GGame::getInstance()->level = won;
        user->raiseLevel(won + 1);
        bool refresh = true;
        game::GameDisplayScene::postEvent(game::GameEvents::kUiUpdateDialog, &refresh);
        for (int i = 0; i < 80; ++i) {  // the walk starts after a second and lasts 0.2 s
            clock.advanceSeconds(1.0 / 60.0);
            director->mainLoop();
        }
        ASSERT_FALSE(map->isHeadMoving());
        EXPECT_EQ(map->getHeadLevel(), std::to_string(won + 1));
        const game::LevelBtnNode* reached = map->getLevelButton(won + 1);
        const engine::Vec2 stand =
            reached->getPosition() + engine::Vec2(LevelLayer::kHeadOffsetX, LevelLayer::kHeadOffsetY);
        EXPECT_NEAR(map->getHeadHolder()->getPositionX(), stand.x, 0.01f);
        EXPECT_NEAR(map->getHeadHolder()->getPositionY(), stand.y, 0.01f);
        EXPECT_EQ(LevelLayer::getLevelStars(won), 3);
        if (c.scrolls) {
            EXPECT_NEAR(shownY(reached), maptest::kDesignHeight / 2.0f, 1.0f);
        } else {
            EXPECT_EQ(scroll->getInnerContainerPosition(), left);
        }
        EXPECT_GT(shownY(reached), 0.0f);
        EXPECT_LT(shownY(reached), maptest::kDesignHeight);
        ASSERT_FALSE(map->getHeadHolder()->getChildren().empty());
        const engine::Rect head = worldBox(map->getHeadHolder()->getChildren().front());
        EXPECT_GE(head.getMinY(), 0.0f);
        EXPECT_LE(head.getMaxY(), maptest::kDesignHeight);
        ++won;
    }
    game::clearLevelRecords();
    for (int level = 1; level < 9; ++level) game::recordLevelScore(level, 1000 * (level % 4));
    user->level = 9;  // the suite's own map again
    scene = game::GameDisplayScene::create();
    director->replaceScene(scene);
    director->mainLoop();
    director->mainLoop();
    map = scene->getLevelLayer();
    ASSERT_NE(map, nullptr);
}

}  // namespace
