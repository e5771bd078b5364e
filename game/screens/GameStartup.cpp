#include "screens/GameStartup.h"

#include "base/Log.h"
#include "platform/GLView.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"
#include "screens/AdObject.h"
#include "screens/BoosterNode.h"
#include "screens/BoosterUnlock.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameBuyGems.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameLayer.h"
#include "screens/GameOverContinue.h"
#include "screens/GameOverPanle.h"
#include "screens/GameStartAwardPanle.h"
#include "screens/GameStartHintPanle.h"
#include "screens/GameWinPanle.h"
#include "screens/HelperUnc.h"
#include "screens/LevelBtnNodeReader.h"
#include "screens/LevelLayerReader.h"
#include "screens/LevelStartPanel.h"
#include "screens/MenuLayer.h"
#include "screens/PausePanel.h"
#include "screens/PropNode.h"
#include "screens/QuitSure.h"
#include "screens/RatingPanle.h"
#include "screens/ShopLayerReader.h"
#include "screens/SuperMarket.h"
#include "shell/Localization.h"
#include "shell/SafeAudio.h"
#include "shell/User.h"
#include "storage/FileUtils.h"
#include "studio/CSLoader.h"

#include <functional>
#include <utility>

namespace game {

namespace {
namespace game_startup {

constexpr float kSmallScreenHeight = 960.0f;
constexpr float kSmallScreenPanelScale = 0.8f;

float scale = 1.0f;

using ReaderInstance = std::function<engine::Ref*()>;

template <class Reader>
ReaderInstance instanceOf()
{
    return [] { return static_cast<engine::Ref*>(Reader::getInstance()); };
}

/// The readers in order of registration.
const std::vector<std::pair<std::string, ReaderInstance>>& readers()
{
    static const std::vector<std::pair<std::string, ReaderInstance>> table = {
        {"LevelBtnNodeReader", instanceOf<LevelBtnNodeReader>()},
        {"PropNodeReader", instanceOf<PropNodeReader>()},
        {"LevelLayerReader", instanceOf<LevelLayerReader>()},
        {"LevelStartPanelReader", instanceOf<LevelStartPanelReader>()},
        {"MenuLayerReader", instanceOf<MenuLayerReader>()},
        {"PausePanelReader", instanceOf<PausePanelReader>()},
        {"GameLayerReader", instanceOf<GameLayerReader>()},
        {"BoosterNodeReader", instanceOf<BoosterNodeReader>()},
        {"ShopLayerReader", instanceOf<ShopLayerReader>()},
        {"GameWinPanleReader", instanceOf<GameWinPanleReader>()},
        {"GameOverPanleReader", instanceOf<GameOverPanleReader>()},
        {"GameBuyGemsReader", instanceOf<GameBuyGemsReader>()},
        {"QuitSureReader", instanceOf<QuitSureReader>()},
        {"GameOverContinueReader", instanceOf<GameOverContinueReader>()},
        {"GameStartHintPanleReader", instanceOf<GameStartHintPanleReader>()},
        {"GameStartAwardPanleReader", instanceOf<GameStartAwardPanleReader>()},
        {"GameInBuyBoosterPanleReader", instanceOf<GameInBuyBoosterPanleReader>()},
        {"SuperMarketReader", instanceOf<SuperMarketReader>()},
        {"HelperUncReader", instanceOf<HelperUncReader>()},
        {"BoosterUnlockReader", instanceOf<BoosterUnlockReader>()},
        {"RatingPanleReader", instanceOf<RatingPanleReader>()},
    };
    return table;
}

}  // namespace game_startup
}  // namespace

void setGameDesignResolution(engine::GLView& view, float width, float height)
{
    view.setDesignResolutionSize(width, height, engine::ResolutionPolicy::FIXED_WIDTH);
    if (view.getVisibleSize().height < kShortestVisibleHeight) {
        view.setDesignResolutionSize(width, kShortestVisibleHeight, engine::ResolutionPolicy::SHOW_ALL);
    }
}

float panelScale() { return game_startup::scale; }
void setPanelScale(float value) { game_startup::scale = value; }

float panelScaleForVisibleHeight(float visibleHeight)
{
    return visibleHeight < game_startup::kSmallScreenHeight ? game_startup::kSmallScreenPanelScale : 1.0f;
}

const std::vector<std::string>& gameSearchPaths()
{
    static const std::vector<std::string> paths = {
        "resources-crystal", "resources-crystal/sound", "resources-crystal/sound/mp3",
        "resources-crystal/sound/ogg", "fonts", "resources-crystal2", "GravelSongDir", "studio",
        "studio/Output", "studio/FromZH", "shader", "Particle", "Effect", "Quillbox",
    };
    return paths;
}

void setGameSearchPaths()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->purgeCachedEntries();
    files->setSearchPaths(gameSearchPaths());
}

const std::vector<std::string>& gameReaderNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (const auto& entry : game_startup::readers()) made.push_back(entry.first);
        return made;
    }();
    return names;
}

void registerGameReaders()
{
    for (const auto& [name, instance] : game_startup::readers()) {
        engine::studio::CSLoader::registerReaderClass(name, instance);
    }
}

void prepareGameLaunch()
{
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setPanelScale(panelScaleForVisibleHeight(visible.height));
    // The photographs (the backgrounds and the map are JPEGs) at 16 bits a pixel: half the memory,
    // and no difference to see. Pictures with alpha stay at 32 bits: fewer bits made the board
    // slower to draw.
    engine::Texture2D::setDefaultOpaquePixelFormat(engine::Texture2D::PixelFormat::RGB565);
    User::getInstance();  // read later, by the menu
    setGameSearchPaths();
    chooseLanguageFiles();
    getLocalizedStringsDocument();
    registerGameReaders();
    AdObject* ads = AdObject::shared();
    ads->setScreenSize(visible);
    ads->createAndLoadInterstitial();
    ads->addBannerAd();
    ads->hideBannerAd();
}

bool enterBackground()
{
    // Until the menu has read the player record the fields hold construction values (level 1, no
    // gems): saving them would replace the stored record, and there is nothing of this run to keep.
    User* user = User::getInstance();
    // A level won but not yet booked goes into the record now: the process may not come back.
    if (GameDisplayScene* display = GameDisplayScene::getInstance()) display->recordPendingWin();
    const bool saved = !user->isLoaded() || user->save();
    if (!saved) engine::log("The player record could not be saved on leaving the foreground");
    SafeAudio::getInstance()->pauseMusic();
    return saved;
}

void enterForeground()
{
    User* user = User::getInstance();
    // Before the menu's own read there is nothing to read again: read now, without the
    // achievement definitions the menu loads first, the record would lose its achievement
    // progress at the next save.
    if (user->isLoaded()) user->load();
    SafeAudio::getInstance()->resumeMusic();
    user->grantRatingReward();
}

}  // namespace game
