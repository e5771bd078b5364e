#pragma once

#include "2d/Layer.h"

#include <cstdint>
#include <memory>

namespace engine {
class Label;
class EventCustom;
class EventListenerCustom;
}  // namespace engine

namespace game {

class BaseBall;
class BoardEdgeGlow;
class BubbleBackground;
class BubbleField;
class BubbleFieldMask;
class FloatingWordsLayer;
class GameTimer;
class GGame;
class ScoreCounter;
class ToolBallSwapper;

/// The gameplay layer of the level screen: builds the board and the swapper, arms the level,
/// counts moves, adds scores and bonus time, collects delivered ingredients and runs the
/// end-of-turn chain after each settled turn. One live instance.
class BubbleMain : public engine::Layer {
public:
    /// Pause states.
    static constexpr std::int32_t kNotStarted = 0;
    static constexpr std::int32_t kPlaying = 1;
    static constexpr std::int32_t kPaused = 2;
    /// The moves the start booster "Three More Moves" adds to a level that is not a time level.
    static constexpr std::int32_t kStartMovesBonus = 3;

    /// A new autoreleased gameplay layer for the loaded level (GGame); null on failure.
    static BubbleMain* create(std::int32_t levelNumber);
    /// The live layer, or null.
    static BubbleMain* getInstance();
    ~BubbleMain() override;

    /// Arms the level (called by init).
    void startLevel();
    /// The level intro closed: the board becomes ready and play starts.
    void startPlay();
    std::int32_t pauseState() const;
    /// Pauses when the board is at rest (it would take a swipe) and playing (not once the level
    /// is decided).
    void pauseGame();
    void resumeGame();
    /// Clears the level end and resumes play (after the intro, a continue offer, a bought extra).
    void resumeAfterDialog();
    /// A continue offer: n moves back.
    void addMoves(std::int32_t n);
    /// The turn-back bought after a lost level: play goes on from the board as it stood before
    /// the last move. False (the level stays lost, nothing changes) when no move can be undone.
    bool turnBack();
    /// A continue offer: n turns more for every time bomb.
    void addTimeToBombs(std::int32_t n);
    /// A bought extra: `count` bombs after 0.7 s.
    void addBombs(std::int32_t count);
    /// Leaves the level ("end_game" with 4).
    void quitLevel();
    /// Adds points to the score (5 % more with booster 14).
    void addScore(std::int64_t points);
    void resetSwapper();
    /// Shows or hides the glow along the board's edges (while a booster is in hand).
    void setEdgeEffectsVisible(bool visible);
    /// The chain that runs once a turn has settled.
    void endOfTurn();
    bool isEndOfTurnDone() const { return endOfTurnDone; }
    /// "FIN_DO_STEP": the board settled; evaluates the level end, else ends the turn.
    void onFinDoStep();
    /// The level timer ran out: when the board is settled, as on "FIN_DO_STEP" (otherwise the
    /// next settle decides).
    void checkTurnEnd();

    BubbleField* getField() const { return field; }
    /// The board's still frame: in the display's backdrop when the screens offer one (drawn
    /// once with the background), otherwise a child.
    BubbleFieldMask* getMask() const { return mask; }
    /// Whether boards made from now on lay their frame into the screens' backdrop (the default)
    /// or draw it themselves every frame; the two show the same picture.
    static void setFrameInBackdrop(bool inBackdrop);
    BubbleBackground* getBackground() const { return background; }
    /// The words and numbers above the board (a child), or null.
    FloatingWordsLayer* getFloatingWords() const { return floatingWords; }
    BoardEdgeGlow* getEdgeGlow() const { return edgeGlow.get(); }
    ToolBallSwapper* getSwapper() const { return swapper; }
    /// The level timer of "time" levels (a child, made for every level).
    GameTimer* getTimer() const { return timer; }

private:
    explicit BubbleMain(std::int32_t levelNumber);
    bool init() override;
    void armLevelType();
    void onMove();
    void onAddScore(engine::EventCustom* event);
    void onAddBonusTime(engine::EventCustom* event);
    void onIngredientDelivered(engine::EventCustom* event);
    void postUpdateMoves();
    void buildBoardLooks();
    void flyBonusLabel(engine::Label* label, BaseBall* ball, std::int32_t seconds);
    /// A continue bought on a lost level: play resumes over a board looked over for a move.
    void resumeAfterLostTurn();

    GGame* level;
    BubbleField* field = nullptr;
    BubbleFieldMask* mask = nullptr;              // a child, or in the backdrop with a reference held
    bool maskInBackdrop = false;
    BubbleBackground* background = nullptr;       // a child
    FloatingWordsLayer* floatingWords = nullptr;  // a child
    std::unique_ptr<BoardEdgeGlow> edgeGlow;      // its clipping node is a child
    std::unique_ptr<ScoreCounter> scoreCounter;
    ToolBallSwapper* swapper = nullptr;
    GameTimer* timer = nullptr;  // a child, one extra reference held
    engine::EventListenerCustom* finDoStepListener = nullptr;
    engine::EventListenerCustom* moveListener = nullptr;
    engine::EventListenerCustom* scoreListener = nullptr;
    engine::EventListenerCustom* bonusTimeListener = nullptr;
    engine::EventListenerCustom* ingredientListener = nullptr;
    bool endOfTurnDone = true;
    std::int32_t pause = kNotStarted;
};

}  // namespace game
