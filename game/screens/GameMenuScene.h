#pragma once

#include "scene/Scene.h"

namespace game {

class MenuLayer;

/// The first scene: the menu built from "MenuLayer.csb".
class GameMenuScene : public engine::Scene {
public:
    static constexpr const char* kLayoutFile = "MenuLayer.csb";

    /// A new scene, autoreleased; null when it cannot be built.
    static GameMenuScene* create();

    /// Loads the menu, sizes it to the visible area, lays it out and sets it up. A missing or
    /// damaged layout is logged with its name and leaves an empty menu panel.
    bool init() override;

    MenuLayer* getMenuLayer() const { return menuLayer; }

private:
    MenuLayer* menuLayer = nullptr;
};

}  // namespace game
