#pragma once

#include "scene/Scene.h"

#include <memory>

namespace game {

class MenuLayer;

/// The first scene: the menu built from "MenuLayer.csb".
class GameMenuScene : public engine::Scene {
public:
    static constexpr const char* kLayoutFile = "MenuLayer.csb";
    /// The sprite sheets the menu's layout uses.
    static constexpr const char* kMenuSheets[] = {"leverstart.plist", "AllOtherPanle2.plist", "levelui2.plist"};
    /// The menu's background picture, shown alone while the sheets' pages load.
    static constexpr const char* kBackdropPicture = "mainlayer.jpg";

    /// A new scene, autoreleased; null when it cannot be built.
    static GameMenuScene* create();
    ~GameMenuScene() override;

    /// Builds the menu: loads it, sizes it to the visible area, lays it out and sets it up. A
    /// missing or damaged layout is logged with its name and leaves an empty menu panel. On a
    /// first start the pages of the menu's sheets are not loaded yet: they load off the GL
    /// thread while the frames show the menu's background alone, and the menu is built once
    /// they have all arrived, so that the first frame does not wait for them.
    bool init() override;

    /// The menu; null while its sheets' pages are loading.
    MenuLayer* getMenuLayer() const { return menuLayer; }

private:
    struct PageLoads;

    bool buildMenu();
    void showBackdrop();

    MenuLayer* menuLayer = nullptr;
    engine::Node* backdrop = nullptr;
    std::shared_ptr<PageLoads> pageLoads;  // shared with the pages' load callbacks
};

}  // namespace game
