#pragma once

#include "2d/Layer.h"
#include "screens/LayoutPanel.h"

#include <string>
#include <vector>

namespace engine {
class Texture2D;
namespace ui {
class Button;
class CheckBox;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

/// The menu ("MenuLayer.csb"): title art, Play, the sound and music switches and the rating
/// button. The first menu of a run also loads the game: the configuration, the player record
/// and the sound table, then every texture asynchronously and, when the last one is in, the
/// sprite sheets and frame animations. Meanwhile Play is hidden and the loading text cycles
/// its dots; frames keep running.
class MenuLayer : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// The textures, sheets and animations the first menu loads, in order.
    static const char* const kPreloadTextures[22];
    static const char* const kPreloadSheets[17];
    struct AnimationSource {
        const char* name;
        const char* frameFormat;
        std::vector<int> numbers;
        float delay;
    };
    static const AnimationSource kPreloadAnimations[17];

    static MenuLayer* create();
    ~MenuLayer() override;

    /// Finds its widgets, starts the loading text and, on the first menu of a run, the
    /// preloading. Missing widgets are left out (logged once by name).
    void initMenu();
    /// The loading text: "loading" followed by n dots (0 to 3); other values change nothing.
    void setLoadingDots(int n);
    /// The callback of every asynchronous texture load (null when a load failed).
    void onTextureLoaded(engine::Texture2D* texture);
    /// The second stage: the sprite sheets, then the frame animations.
    void loadSpriteSheetsAndAnimations();

    void onEnter() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// True once the first menu of the run has started the preloading.
    static bool hasStartedPreloading();
    /// True once every texture, sheet and animation of the preloading is in.
    static bool isPreloadComplete();
    /// Forgets that the preloading ran (tests).
    static void resetPreloading();

    engine::ui::Button* getPlayButton() const { return playButton; }
    engine::ui::Text* getLoadingText() const { return loadingText; }
    engine::ui::CheckBox* getMusicToggle() const { return musicToggle; }
    engine::ui::CheckBox* getSoundToggle() const { return soundToggle; }
    int getRequestedCount() const { return requestedCount; }
    int getLoadedCount() const { return loadedCount; }

private:
    void startPreloading();
    void showSoundSwitches();
    void finishPreloading();

    void onGameBegin(engine::Ref* sender, TouchType type);
    void onLinkSocial(engine::Ref* sender, TouchType type);
    void onRate(engine::Ref* sender, TouchType type);
    void onSound(engine::Ref* sender, TouchType type);
    void onMusic(engine::Ref* sender, TouchType type);

    engine::ui::Button* playButton = nullptr;
    engine::ui::Text* loadingText = nullptr;
    int requestedCount = 0;
    int loadedCount = 0;
    engine::ui::CheckBox* musicToggle = nullptr;
    engine::ui::CheckBox* soundToggle = nullptr;
};

/// Creates `MenuLayer` panels for the layout loader.
class MenuLayerReader : public PanelReader<MenuLayer, MenuLayerReader> {};

}  // namespace game
