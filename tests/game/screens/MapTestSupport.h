#pragma once

// Helpers of the level map tests: a director drawing into the headless test surface at the
// game's design size, a manual clock, a small configuration of levels, the sprite frames the map
// names (one-colour pictures) and map, button and top bar trees built in code the way their
// layouts build them.

#include "screens/Dialog.h"
#include "screens/GameDisplayScene.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "screens/ShopLayer.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/PlayerRecords.h"
#include "shell/SafeAudio.h"
#include "shell/User.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Clock.h"
#include "base/PoolManager.h"
#include "event/EventDispatcher.h"
#include "image/Image.h"
#include "platform/GLView.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace maptest {

constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 1140.0f;
/// View pixels per design point of the test surface.
constexpr float kViewScale = 0.1f;

/// A configuration whose "all_levels" holds `types` (level n has types[n - 1]) with the score
/// targets 1000, 2000 and 3000, in one location.
inline std::string configuration(const std::vector<std::string>& types)
{
    std::ostringstream out;
    out << "{\"location\":{\"1\":{\"id\":1,\"from\":1,\"to\":" << types.size() << ",\"lock\":0}},\"all_levels\":{";
    for (std::size_t i = 0; i < types.size(); ++i) {
        out << (i ? "," : "") << "\"" << i + 1 << "\":{\"type\":\"" << types[i]
            << "\",\"scoreTargets\":[\"1000\",\"2000\",\"3000\"]}";
    }
    out << "}}";
    return out.str();
}

/// The sprite frame of `name` in the cache, or null.
inline engine::SpriteFrame* frameNamed(const std::string& name)
{
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

/// The name under which the cache holds `frame` ("" when none of `names` matches).
inline std::string nameOfFrame(const engine::SpriteFrame* frame, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (frame != nullptr && frame == frameNamed(name)) return name;
    }
    return "";
}

/// A level button as its layout builds it: number, face, three stars and the glow.
inline game::LevelBtnNode* makeButton(int level, const engine::Vec2& position)
{
    game::LevelBtnNode* button = game::LevelBtnNode::create();
    button->setTag(level);
    button->setPosition(position);
    auto* number = engine::ui::TextAtlas::create();
    number->setName("CheckPointLabel");
    button->addChild(number);
    auto* face = engine::ui::Button::create("face.png", "face.png", "face.png", engine::ui::TextureResType::PLIST);
    face->setName("btn");
    face->setCallbackName("StartGame");
    face->setCallbackType("Touch");
    face->addTouchEventListener(button->findTouchCallback("StartGame"));
    button->addChild(face);
    // The stars at the scales the button's layout gives them: about half their pictures' size.
    for (const auto& [star, scale] : {std::pair{"star_left", 0.5f}, {"star_middle", 0.55f}, {"star_right", 0.5f}}) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("star1.png");
        sprite->setName(star);
        sprite->setScale(scale);
        button->addChild(sprite);
    }
    engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName("face.png");
    glow->setName("shine_pic");
    button->addChild(glow);
    return button;
}

/// One level button of a map fixture: its level and its position in the content node.
struct ButtonPlace {
    int level;
    engine::Vec2 position;
};

/// A map as its layout builds it: "NodeScroll" filling the screen from its top edge, holding
/// `innerHeight` of content, "NodeParent" at `parentPosition` and the given buttons.
inline game::LevelLayer* makeMap(const std::vector<ButtonPlace>& buttons, float innerHeight,
                                 const engine::Vec2& parentPosition)
{
    game::LevelLayer* map = game::LevelLayer::create();
    map->setContentSize(engine::Size(kDesignWidth, kDesignHeight));
    auto* scroll = engine::ui::ScrollView::create();
    scroll->setName("NodeScroll");
    scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    scroll->setContentSize(engine::Size(kDesignWidth, kDesignHeight));
    scroll->setInnerContainerSize(engine::Size(kDesignWidth, innerHeight));
    map->addChild(scroll);
    engine::Node* parent = engine::Node::create();
    parent->setName("NodeParent");
    parent->setPosition(parentPosition);
    scroll->addChild(parent);
    for (const ButtonPlace& place : buttons) parent->addChild(makeButton(place.level, place.position));
    return map;
}

/// A top bar as its layout builds it: the two counters, the countdown, the spinner, the shop
/// buttons and the settings button with its four fold-out items; the first item has a marker
/// of its open place, the others stand at theirs.
inline game::ShopLayer* makeTopBar()
{
    game::ShopLayer* bar = game::ShopLayer::create();
    auto addButton = [bar](const char* callback, const engine::Vec2& at) {
        auto* button = engine::ui::Button::create("face.png", "face.png", "", engine::ui::TextureResType::PLIST);
        button->setCallbackName(callback);
        button->setCallbackType("Touch");
        button->setPosition(at);
        button->addTouchEventListener(bar->findTouchCallback(callback));
        bar->addChild(button, 5);
        return button;
    };
    auto addSwitch = [bar](const char* callback, const engine::Vec2& at) {
        auto* box = engine::ui::CheckBox::create("face.png", "face.png", "star2.png", "face.png", "star2.png",
                                                 engine::ui::TextureResType::PLIST);
        box->setCallbackName(callback);
        box->setCallbackType("Touch");
        box->setPosition(at);
        box->addTouchEventListener(bar->findTouchCallback(callback));
        bar->addChild(box, 5);
        return box;
    };
    for (const char* name : {"DiamondNum", "tilinum", "lives_timer"}) {
        auto* label = engine::ui::TextBMFont::create();
        label->setName(name);
        bar->addChild(label);
    }
    engine::Node* spinner = engine::Node::create();
    spinner->setName("spinner");
    bar->addChild(spinner);
    addButton("OpenGemsShop", engine::Vec2(100, 1100));
    addButton("OpenShop", engine::Vec2(200, 1100));
    addButton("SetUpCallBack", engine::Vec2(600, 1100));
    addButton("LikeCallBack", engine::Vec2(600, 1100));
    engine::Node* likeOpen = engine::Node::create();
    likeOpen->setName("like_open");
    likeOpen->setPosition(600, 1000);
    bar->addChild(likeOpen);
    addSwitch("SoundCallBack", engine::Vec2(600, 900));
    addSwitch("MusicCallBack", engine::Vec2(600, 800));
    addButton("ShareBtnCallback", engine::Vec2(600, 700));
    return bar;
}

/// Fixture: the director with a 64 x 114 surface showing the 640 x 1140 design, a display scene
/// running in map mode (its own map stays empty: no layout file is on the search paths), the
/// frames the map names, a fresh player record, sounds off and a manual clock.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = engine::test::ensureDirectorWithView(static_cast<int>(kDesignWidth * kViewScale),
                                                        static_cast<int>(kDesignHeight * kViewScale), kDesignWidth,
                                                        kDesignHeight);
        ASSERT_NE(director, nullptr);
        director->getEventDispatcher()->setEnabled(true);
        for (const char* name : {"face.png", "star1.png", "star2.png", "girlhead.png", "zi.png", "zi_1.png",
                                 "ying.png", "ying_1.png", "mei.png", "mei_1.png", "jv.png", "jv_1.png", "che.png",
                                 "che_1.png"}) {
            addFrame(name);
        }
        user()->resetToConstruction();
        user()->soundEnabled = false;
        game::soundFlags().soundOn = false;
        game::clearLevelRecords();
        game::GGame::getInstance()->level = 0;
        game::previousBestScore = 0;
        scene = game::GameDisplayScene::create();
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override
    {
        game::Dialog::resetAll();
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        game::clearLevelRecords();
        user()->resetToConstruction();
    }

    static game::User* user() { return game::User::getInstance(); }

    static void loadLevels(const std::vector<std::string>& types)
    {
        ASSERT_TRUE(game::GameConfig::loadConfigurationText(configuration(types), "map test configuration"));
    }

    /// Adds an 8 x 8 one-colour sprite frame under `name`.
    static void addFrame(const std::string& name)
    {
        std::vector<std::uint8_t> pixels(8 * 8 * 4, 200);
        auto* image = new engine::Image();
        image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), 8, 8, 8, false);
        engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(image, name);
        image->release();
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 8, 8), false, engine::Vec2::ZERO,
                                               engine::Size(8, 8)),
            name);
    }

    /// One director frame, `step` seconds after the previous one on the test clock.
    void frame(double step = 1.0 / 60.0)
    {
        clock.advanceSeconds(step);
        director->mainLoop();
    }

    /// A finger down and up at the middle of `node` on screen, through the view's entry points.
    void tapOn(engine::Node* node)
    {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        const std::intptr_t id = 3;
        const float xs[] = {at.x * kViewScale};
        const float ys[] = {(kDesignHeight - at.y) * kViewScale};  // the view counts from the top
        director->getOpenGLView()->handleTouchesBegin(1, &id, xs, ys);
        director->getOpenGLView()->handleTouchesEnd(1, &id, xs, ys);
    }

    /// Frames of `step` seconds for at least `seconds`.
    void run(double seconds, double step = 1.0 / 60.0)
    {
        for (double t = 0; t < seconds; t += step) frame(step);
    }

    engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    engine::ScopedClock clockScope{clock};
    engine::Director* director = nullptr;
    game::GameDisplayScene* scene = nullptr;
};

}  // namespace maptest
