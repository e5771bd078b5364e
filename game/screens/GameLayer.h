#pragma once

#include "2d/Layer.h"
#include "board/BoardScreens.h"
#include "screens/LayoutPanel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class CachedLayer;
class Event;
class EventListenerCustom;
class Sprite;
class Touch;
namespace ui {
class Button;
class TextAtlas;
class TextBMFont;
}  // namespace ui
}  // namespace engine

namespace game {

class BoosterNode;
class BoosterScreens;
class FloatingWordsLayer;
class ProgressBar;

/// The head-up display that frames the board during a level ("GameLayer.csb"): the level
/// number, the score with its bar and three stars, the moves or the time left, the level's goals
/// in two slots, the pause button and the level's background picture. It measures its bars and
/// from them places the board. While it lives it is the board's screens: it shows the counters and
/// the board's level clock, holds the floating words and opens the pause, win and lose dialogs.
class GameLayer : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol, public BoardScreens {
public:
    static constexpr const char* kCallbackNames[] = {"ContinueOrStop"};
    /// The board is nine cells of 66 points across.
    static constexpr float kBoardSide = 594.0f;
    /// Below this space under the pause button the bottom banner stays hidden.
    static constexpr float kBannerSpace = 102.0f;

    static GameLayer* create();
    /// The live head-up display, or null.
    static GameLayer* getInstance();
    /// The number of the board background for `level`: it changes every ten levels and cycles
    /// through three pictures.
    static int backgroundNumber(int level);

    GameLayer();
    ~GameLayer() override;
    bool init() override;
    /// Sets the goals of the level type up: the board is built by then.
    void onEnter() override;

    /// Sets the display up for the level of `GGame`, once, after the layer is sized to the
    /// visible area; it becomes the board's screens, so the board it places is built after.
    void setupHud();

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
    /// "ContinueOrStop": the pause button asks the board to pause (not while a booster is
    /// being applied).
    void onPause(engine::Ref* sender, TouchType type);

    /// Shows the score of `GGame` in the label and the bar.
    void onScoreChanged();
    /// Lights star `n` (1 to 3) over the score bar.
    void lightStar(std::int32_t n);
    /// Puts star `n` out again: a score taken back no longer reaches it.
    void putOutStar(std::int32_t n);

    // The board's screens.
    bool isFinalPhase() const override { return finalPhase; }
    void setFinalPhase(bool on) override { finalPhase = on; }
    void updateCounters() override;
    /// The ingredient goals of `GGame`: one slot per kind the level asks for, count/target with
    /// the check mark once reached.
    void updateIngredientGoal();
    /// The side goals of a "collect" level in the two slots; colour goals are refreshed only on
    /// `arrival` (a goal ball has landed on its icon), so their count changes as the ball lands.
    void updateCollectGoal(bool arrival) override;
    /// True once the slot of a "collect" level shows its goal met (its check mark).
    bool isGoalCompleteShown(std::int32_t slot) const override;
    /// The seconds left on the board's clock of a "time" level.
    static std::int32_t secondsLeft();
    /// The puzzle goal: the share of `total` pieces no longer `alive`, rounded down, as "67%".
    static std::string puzzleText(std::int32_t alive, std::int32_t total);
    engine::Vec2 boardOrigin() const override { return origin; }
    float boardScale() const override { return scale; }
    engine::CachedLayer* boardBackdrop() override { return backdrop; }
    /// Whether displays set up from now on draw the level picture and the bars in the backdrop
    /// with the background (the default) or every frame themselves.
    static void setStillPicturesInBackdrop(bool inBackdrop);
    /// The booster item of the tag, in the display or in its backdrop; null if none.
    BoosterNode* boosterNode(int tag) const;
    engine::Rect boardArea() const override;
    engine::Vec2 movesLabelWorldPosition() const override;
    engine::Vec2 goalIconWorldPosition(std::int32_t slot) const override;
    void openWinDialog(const std::function<void()>& onClose) override;
    void openGameOverDialog(const std::function<void()>& onClose) override;
    void openPauseDialog() override;

    bool isGoalMet() const { return goalMet; }
    /// Goal slot `i` (0 or 1): its node, its label and its check mark (null when missing).
    engine::Node* getGoalSlot(int i) const { return goalSlot[i]; }
    engine::Sprite* getGoalIcon(int i) const { return goalIcon[i]; }
    engine::ui::TextBMFont* getGoalLabel(int i) const { return goalLabel[i]; }
    engine::Sprite* getGoalCheckMark(int i) const { return goalDone[i]; }
    ProgressBar* getScoreBar() const { return scoreBar; }

    // Booster mode: a booster taken in hand follows the taps over the board, its target cells
    // blink, and a tap the booster accepts applies it (the swap booster takes two such taps).
    /// The phases of booster mode.
    enum BoosterPhase { kNoBooster = 0, kEntering, kAiming, kApplying, kAimingSecond, kApplyingSecond };
    /// The booster sprite plays at twice this scale.
    static constexpr float kBoosterSpriteScale = 0.8f;
    /// The phase of the booster mode (it keeps its value between levels).
    static int getBoosterPhase();
    /// Takes the booster of the id text in hand and enters booster mode; nothing when boosters
    /// cannot be used now or none is owned (the choice sound still plays then).
    void startBoosterMode(const std::string& id);
    /// True when the board takes a booster: no tutorial step waits, the level runs, unpaused,
    /// and the board is settled.
    bool canUseBooster() const;
    /// In booster mode a touch moves the overlay and applies the booster there (claimed);
    /// otherwise the touch is left to the board.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// Leaves booster mode: the overlay, the edge glow and the target frames go.
    void endBoosterMode();
    /// A booster was used: one piece of it leaves the player's stock and the buttons show it.
    void onBoosterUsed();
    /// Every booster button shows its owned count again.
    void refreshBoosterNodes();
    /// As `refreshBoosterNodes` after the stock changed elsewhere (a pack bought in the shop):
    /// the button of the booster in hand keeps its in-hand look.
    void showBoosterStock();
    bool isBoosterModeActive() const override;
    bool isBoosterInHand() const override;
    /// The node that follows the booster over the board, or null outside booster mode.
    engine::Node* getBoosterOverlay() const { return boosterOverlay; }
    /// The sprite playing the booster's animation, or null.
    engine::Sprite* getBoosterSprite() const { return boosterSprite; }

private:
    void setupBoosterNodes();
    void runBoosterPhase(int phase);
    void playBoosterAnimation(int phase, std::function<void()> then, bool loop);
    void showBoosterOverlay(const engine::Vec2& at);
    void showAimPicture(bool shown);
    void applyBoosterAtTouch();
    void finishBoosterUse();
    void updateTargetPreview();
    engine::Vec2 overlayInField() const;
    void removeBoosterSprite();

    /// Ends booster mode with the booster in hand unused, and closes a booster purchase dialog
    /// left open, before an end dialog opens.
    void putBoosterBack();
    void setupGoals();
    void buildBackdrop();
    /// A child of the display by name, or of its backdrop (the background, the level picture
    /// and the bars live there once it is built).
    engine::Node* stillChild(const char* name) const;
    void showGoal(int slot, const char* frame, const std::string& text);
    void setGoalIcon(int slot, const char* frame);
    /// The score bar's sprite `prefix` + `n` ("star_", "star_shine_"), or null.
    engine::Sprite* scoreStar(const char* prefix, std::int32_t n);
    /// Stops star `n`'s animation and puts it back at its rest.
    void restStar(engine::Sprite* star, std::int32_t n);
    /// Shows `text` as the count of goal slot `slot`, narrowed to the slot's width when longer.
    void setGoalText(int slot, const std::string& text);
    /// count/target in a slot, its check mark shown once the count reaches the target.
    void showCount(int slot, std::int64_t count, std::int64_t target);
    void updateClearGoal();
    void updatePuzzleGoal();

    int level = 0;
    engine::ui::TextAtlas* levelLabel = nullptr;
    engine::ui::TextAtlas* scoreLabel = nullptr;
    engine::ui::TextAtlas* movesLabel = nullptr;
    engine::ui::Button* pauseButton = nullptr;
    engine::Sprite* bottomBar = nullptr;
    engine::Sprite* topBar = nullptr;
    engine::Sprite* background = nullptr;
    /// The background, drawn once into one picture with the board's frame (see boardBackdrop).
    engine::CachedLayer* backdrop = nullptr;
    engine::Node* goalSlot[2] = {nullptr, nullptr};
    engine::Sprite* goalIcon[2] = {nullptr, nullptr};
    engine::ui::TextBMFont* goalLabel[2] = {nullptr, nullptr};
    /// The counts' scale as the layout sets it.
    float goalLabelScale[2] = {1.0f, 1.0f};
    engine::Sprite* goalDone[2] = {nullptr, nullptr};
    ProgressBar* scoreBar = nullptr;
    /// The score the label and the bar show; a lower one is a score taken back.
    std::uint64_t shownScore = 0;
    /// Each star's scale, turn and place at rest, which its animation starts from and ends at.
    struct StarRest {
        float scale = 1.0f;
        float rotation = 0.0f;
        engine::Vec2 at;
    } starRest[3];
    FloatingWordsLayer* floatingWords = nullptr;
    std::int32_t clearTotal = 0;
    bool goalMet = false;
    bool finalPhase = false;
    bool installed = false;
    engine::Vec2 origin;
    float scale = 1.0f;
    engine::EventListenerCustom* movesListener = nullptr;
    engine::EventListenerCustom* scoreListener = nullptr;
    engine::Node* boosterOverlay = nullptr;
    engine::Sprite* boosterSprite = nullptr;
    engine::Sprite* boosterAimPicture = nullptr;
    float boosterSpriteScale = kBoosterSpriteScale;
    std::unique_ptr<BoosterScreens> boosterScreens;
};

/// Creates `GameLayer` panels for the layout loader.
class GameLayerReader : public PanelReader<GameLayer, GameLayerReader> {};

}  // namespace game
