/*
 * Shows the menu without holding the first frame up for texture loads. When the scene is set up,
 * it collects the pages its sheets still need; with none missing the menu is built at once,
 * otherwise a backdrop stands in while they load asynchronously. The callbacks count down in a
 * record they share with the scene, and the last one builds the menu, which then replaces the
 * backdrop.
 */
#include "screens/GameMenuScene.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "screens/MenuLayer.h"

#include "ui/Helper.h"

#include <string>
#include <vector>

namespace game {

// The loads outlive a scene that is gone before its pages arrive: the callbacks then do nothing.
struct GameMenuScene::PageLoads {
    GameMenuScene* scene = nullptr;
    // Set to the full number of pages before the first load is requested, so a callback that comes
    // at once cannot reach zero early.
    int pending = 0;
};

namespace {
namespace game_menu_scene {

// The pages of the menu's sheets that are neither in the texture cache nor behind loaded frames.
std::vector<std::string> pagesToLoad()
{
    std::vector<std::string> pages;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    for (const char* sheet : GameMenuScene::kMenuSheets) {
        if (frames->isSpriteFramesWithFileLoaded(sheet)) continue;
        const std::string page = frames->getTextureFileName(sheet);
        // A sheet without a page name is left out, so no load is requested for it.
        if (!page.empty() && textures->getTextureForKey(page) == nullptr) pages.push_back(page);
    }
    return pages;
}

}  // namespace game_menu_scene
}  // namespace

GameMenuScene* GameMenuScene::create() { return engine::createAutoreleased<GameMenuScene>(); }

GameMenuScene::~GameMenuScene()
{
    if (pageLoads) pageLoads->scene = nullptr;
}

bool GameMenuScene::init()
{
    if (!engine::Scene::init()) return false;
    const std::vector<std::string> pages = game_menu_scene::pagesToLoad();
    if (pages.empty()) return buildMenu();
    showBackdrop();
    pageLoads = std::make_shared<PageLoads>();
    pageLoads->scene = this;
    pageLoads->pending = static_cast<int>(pages.size());
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    for (const std::string& page : pages) {
        textures->addImageAsync(page, [loads = pageLoads](engine::Texture2D*) {
            // With three pages the count goes 2, 1, 0 and only the third callback builds. The
            // texture is not looked at, so a page that arrives as null counts too.
            if (--loads->pending == 0 && loads->scene != nullptr) loads->scene->buildMenu();
        });
    }
    return true;
}

void GameMenuScene::showBackdrop()
{
    // As the layout places it: centred, stretched to the design height.
    engine::Sprite* picture = engine::Sprite::create(kBackdropPicture);
    if (picture == nullptr) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    picture->setPosition(visible.width / 2, visible.height / 2);
    picture->setScale(1.0f, 1.25f);
    addChild(picture);
    backdrop = picture;
}

bool GameMenuScene::buildMenu()
{
    menuLayer = loadPanelLayout<MenuLayer>(kLayoutFile);
    if (menuLayer == nullptr) return false;
    // The size has to be set before doLayout, which places the children by it.
    menuLayer->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(menuLayer);
    menuLayer->initMenu();
    addChild(menuLayer);
    // Null when init() built the menu directly.
    if (backdrop != nullptr) {
        backdrop->removeFromParent();
        backdrop = nullptr;
    }
    return true;
}

}  // namespace game
