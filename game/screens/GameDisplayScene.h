#pragma once

#include "scene/Scene.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class EventCustom;
class EventListenerCustom;
class Layer;
}  // namespace engine

namespace game {

class BubbleMain;
class Comics;
class GameLayer;
class LevelLayer;

/// The scene where the game happens after the menu: the level map (mode 1) and a level with
/// its head-up display and board (mode 2). It enables the game's private dispatchers, listens
/// on the game's bus for the end of a level and for closed dialogs, and runs the bookkeeping
/// that follows each level.
class GameDisplayScene : public engine::Scene {
public:
    static constexpr int kModeNone = 0;
    static constexpr int kModeMap = 1;
    static constexpr int kModeGameplay = 2;
    static constexpr const char* kMapLayoutFile = "LevelLayer.csb";
    static constexpr const char* kHudLayoutFile = "GameLayer.csb";

    /// A new scene, autoreleased; null when it cannot be built.
    static GameDisplayScene* create();
    /// The current display scene, or null.
    static GameDisplayScene* getInstance();
    /// Dispatches `name` with `payload` on the game's bus.
    static void postEvent(const std::string& name, void* payload = nullptr);

    ~GameDisplayScene() override;
    bool init() override;
    /// Leaving the running scene (the director ends the run and takes the scene with it) books
    /// a won level whose result is still to come (`recordPendingWin`).
    void onExit() override;

    virtual int getCurMode() const { return mode; }
    virtual void setCurMode(int value) { mode = value; }
    int getMode() const { return mode; }

    /// 1: the level map; 2: the level of `GGame` (loaded before); other values are only stored.
    void setMode(int newMode);
    /// Adds (true) or removes (false) the full-screen layer that swallows every touch.
    void setTouchBlocked(bool blocked);

    engine::Node* getContentNode() const { return contentNode; }
    LevelLayer* getLevelLayer() const { return levelLayer; }
    GameLayer* getGameLayer() const { return gameLayer; }
    BubbleMain* getBubbleMain() const { return bubbleMain; }
    int getEndCode() const { return endCode; }
    bool isMapRefreshPending() const { return refreshMapPending; }

    /// "end_game": back to the map at once, the bookkeeping 0.1 s later.
    void onGameEnded(engine::EventCustom* event);
    /// The bookkeeping after a level.
    void onComicsDone();
    /// "UI_UPDATE_DIALOG": refreshes the map once no dialog is left.
    void onDialogUpdate(engine::EventCustom* event);
    /// Records a won level whose result is still to come (its bonus or its win dialog on
    /// screen, or the way back to the map under way), so that the player record saved next holds
    /// the win; the bookkeeping after the level then does not count it again (it only books the
    /// final score). Nothing otherwise, nor before the player record has been read.
    void recordPendingWin();

private:
    void enterGameplay(int previous);
    void enterMap(int previous);
    void prepareGameplay();
    void finishLevel();
    void recordWin(const std::function<void()>& then);
    /// The location whose last level is the won level of `GGame` (and that the level played in),
    /// or 0.
    int completedLocation() const;
    /// Counts the finished level; the rating dialog's turn is judged on `playedLevel`.
    void afterLevelCount(int playedLevel);

    int mode = kModeNone;
    int locationId = 0;
    engine::Node* contentNode = nullptr;
    GameLayer* gameLayer = nullptr;
    LevelLayer* levelLayer = nullptr;
    engine::Layer* touchBlocker = nullptr;
    int endCode = 0;
    bool refreshMapPending = false;
    /// Between the end of a level and its bookkeeping.
    bool leavingLevel = false;
    /// The level played has been recorded as won.
    bool winRecorded = false;
    Comics* comics = nullptr;
    BubbleMain* bubbleMain = nullptr;
    engine::EventListenerCustom* endGameListener = nullptr;
    engine::EventListenerCustom* dialogListener = nullptr;
};

}  // namespace game
