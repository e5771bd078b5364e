#include "screens/GameMenuScene.h"

#include "scene/Director.h"
#include "screens/MenuLayer.h"

#include "ui/Helper.h"

namespace game {

GameMenuScene* GameMenuScene::create() { return engine::createAutoreleased<GameMenuScene>(); }

bool GameMenuScene::init()
{
    if (!engine::Scene::init()) return false;
    menuLayer = loadPanelLayout<MenuLayer>(kLayoutFile);
    if (menuLayer == nullptr) return false;
    menuLayer->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(menuLayer);
    menuLayer->initMenu();
    addChild(menuLayer);
    return true;
}

}  // namespace game
