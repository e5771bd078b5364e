#include "board/BubbleMain.h"

#include "board/AnimationQueue.h"
#include "board/BoardEdgeGlow.h"
#include "board/BonusSequence.h"
#include "board/BubbleBackground.h"
#include "board/BubbleFieldMask.h"
#include "board/BallGenerator.h"
#include "board/BoardGeometry.h"
#include "board/BoardRules.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/DeathCrystalChain.h"
#include "board/FieldMechanics.h"
#include "board/FloatingWordsLayer.h"
#include "board/LevelEnd.h"
#include "board/MatchFinder.h"
#include "board/ScoreCounter.h"
#include "board/SideGoals.h"
#include "board/SuperComboEffect.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BaseBall.h"
#include "pieces/BoosterTurnBack.h"
#include "screens/GameTimer.h"
#include "pieces/FlyingButterfly.h"
#include "pieces/ObstacleHooks.h"
#include "shell/GGame.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/GameRandom.h"
#include "shell/PlayerRecords.h"
#include "shell/Tools.h"

#include "2d/CachedLayer.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "text/Label.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"

#include <new>

namespace game {

namespace {
namespace bubble_main {

BubbleMain* liveLayer = nullptr;
bool frameInBackdrop = true;
constexpr int kFloatingWordsZ = 1001;

engine::EventDispatcher* directorDispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

/// Moves granted by owned boosters 13 and 31.
std::int32_t ownedMoveBonus()
{
    return (hasUserBooster(13) ? 5 : 0) + (hasUserBooster(31) ? 5 : 0);
}

/// The start booster "Three More Moves".
constexpr std::int32_t kStartMovesBooster = 51;

/// Puts a node whose content is in the board's coordinates (a cell is 66 points, (0, 0) the
/// lower-left corner of the board) on the board: at the board's origin, at its scale, scaled
/// about that corner. A layer would scale about the middle of its window-sized content and so
/// stand off the plain nodes placed the same way; its anchor goes to the corner for that.
void placeOnBoard(engine::Node* node)
{
    node->setAnchorPoint(engine::Vec2::ZERO);
    node->setPosition(BoardScreens::get().boardOrigin());
    node->setScale(BoardScreens::get().boardScale());
}

}  // namespace bubble_main
}  // namespace

BubbleMain* BubbleMain::create(std::int32_t levelNumber)
{
    auto* layer = new (std::nothrow) BubbleMain(levelNumber);
    if (layer != nullptr && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

BubbleMain* BubbleMain::getInstance() { return bubble_main::liveLayer; }

void BubbleMain::setFrameInBackdrop(bool inBackdrop) { bubble_main::frameInBackdrop = inBackdrop; }

BubbleMain::BubbleMain(std::int32_t) : level(GGame::getInstance())
{
    bubble_main::liveLayer = this;
    timer = GameTimer::create();
    if (timer != nullptr) {
        timer->retain();
        addChild(timer);
    }
}

BubbleMain::~BubbleMain()
{
    if (bubble_main::liveLayer == this) bubble_main::liveLayer = nullptr;
    cancelBonusSequence();
    FieldMechanics::setTurnChain({});
    FlyingButterfly::reset();  // its butterflies fly on the field's effect node
    resetSuperComboEffect();
    clearDeathCrystals();  // a chain under way ends with its board
    if (maskInBackdrop) {
        mask->removeFromParent();
        mask->release();
    }
    if (field != nullptr) {
        field->removeFromParent();
        field->release();
        field = nullptr;
    }
    if (level->type == GGame::kTypeTime) BoardScreens::get().resetTimer();
    if (timer != nullptr) timer->release();
    engine::EventDispatcher* bus = getBoardEventBus();
    for (auto* listener : {scoreListener, bonusTimeListener, ingredientListener}) {
        if (listener != nullptr) bus->removeEventListener(listener);
    }
    for (auto* listener : {finDoStepListener, moveListener}) {
        if (listener != nullptr) bubble_main::directorDispatcher()->removeEventListener(listener);
    }
    if (swapper != nullptr) {
        swapper->disable();
        swapper->release();
    }
    scoreCounter.reset();
    FieldMechanics::clearPendingSteps();
    resetAnimationQueue();
}

bool BubbleMain::init()
{
    if (!Layer::init()) return false;
    const auto& tileMap = level->tileMap;
    BoardGeometry::set(static_cast<std::int32_t>(tileMap.size()),
                       tileMap.empty() ? 0 : static_cast<std::int32_t>(tileMap[0].size()));
    initMatchPatterns();
    installBoardRules();
    FieldMechanics::setTurnChain({[this] { endOfTurn(); }, [this] { return endOfTurnDone; }});
    buildBoardLooks();
    // A seeded run draws each level's board from the run's seed and the level's number.
    GameRandom::startLevel(level->level);
    field = BubbleField::create();
    if (field == nullptr) return false;
    field->retain();
    bubble_main::placeOnBoard(field);
    addChild(field);
    floatingWords = FloatingWordsLayer::create();
    if (floatingWords != nullptr) {
        // In the board's coordinates, above the board.
        bubble_main::placeOnBoard(floatingWords);
        addChild(floatingWords, bubble_main::kFloatingWordsZ);
    }
    field->prepareLevel(tileMap, level);
    scoreCounter = std::make_unique<ScoreCounter>();
    finDoStepListener = bubble_main::directorDispatcher()->addCustomEventListener(
        BoardEventNames::kFinDoStep, [this](engine::EventCustom*) { onFinDoStep(); });
    swapper = new ToolBallSwapper();
    swapper->reset();
    // The ingredient pace counts this level's swaps only.
    ToolBallSwapper::swapsSinceIngredient = 0;
    BoardScreens::get().setLevelFinished(false);
    startLevel();
    return true;
}

void BubbleMain::buildBoardLooks()
{
    BoardScreens& screens = BoardScreens::get();
    mask = BubbleFieldMask::create();
    background = BubbleBackground::create();
    for (engine::Node* look : {static_cast<engine::Node*>(mask), static_cast<engine::Node*>(background)}) {
        if (look == nullptr) continue;
        bubble_main::placeOnBoard(look);
        addChild(look);
    }
    // The frame never moves: it is drawn once, together with the display's background, into
    // the display's backdrop. The board layer stands at the world origin, so its coordinates
    // are the world's.
    engine::CachedLayer* backdrop = bubble_main::frameInBackdrop ? screens.boardBackdrop() : nullptr;
    if (mask != nullptr && backdrop != nullptr) {
        mask->retain();
        mask->removeFromParent();
        mask->setPosition(backdrop->convertToNodeSpace(screens.boardOrigin()));
        backdrop->addChild(mask);
        maskInBackdrop = true;
    }
    if (mask != nullptr) mask->build(level->tileMap);
    if (background != nullptr) background->setup(level->tileMap);
    const engine::Rect area = screens.boardArea();
    const engine::Vec2 low = convertToNodeSpace(area.origin);
    const engine::Vec2 high = convertToNodeSpace(area.origin + engine::Vec2(area.size.width, area.size.height));
    edgeGlow = std::make_unique<BoardEdgeGlow>(this, engine::Rect(0, low.y, area.size.width, high.y - low.y));
}

void BubbleMain::setEdgeEffectsVisible(bool visible)
{
    if (edgeGlow != nullptr) edgeGlow->setVisible(visible);
}

void BubbleMain::startLevel()
{
    pause = kNotStarted;
    disarmTimeBombStep();
    setupSideGoalsFromLevel();
    armLevelType();
    moveListener = bubble_main::directorDispatcher()->addCustomEventListener(
        BoardEventNames::kDoMove, [this](engine::EventCustom*) { onMove(); });
    scoreListener = engine::EventListenerCustom::create(BoardEventNames::kAddScore,
                                                        [this](engine::EventCustom* e) { onAddScore(e); });
    getBoardEventBus()->addEventListenerWithFixedPriority(scoreListener, 1);
    if (obstacleHooks().collectAtLevelStart) obstacleHooks().collectAtLevelStart();
    initMatchPatterns();
    seedStartSpecialBalls();
    FlyingButterfly::reset();
}

void BubbleMain::armLevelType()
{
    const std::string& type = level->type;
    BoardScreens& screens = BoardScreens::get();
    if (type == GGame::kTypeTime) {
        if (hasUserBooster(12)) level->timeLimit += 10;
        screens.resetTimer();
        screens.setTimer(level->timeLimit, level->isBoosterChosen(9) ? 2000 : 1000);
        screens.updateCounters();
        bonusTimeListener = engine::EventListenerCustom::create(
            BoardEventNames::kAddBonusTime, [this](engine::EventCustom* e) { onAddBonusTime(e); });
        getBoardEventBus()->addEventListenerWithFixedPriority(bonusTimeListener, 1);
    } else if (type == GGame::kTypeIngredients) {
        ingredientListener = engine::EventListenerCustom::create(
            BoardEventNames::kIngredientFallComplete, [this](engine::EventCustom* e) { onIngredientDelivered(e); });
        getBoardEventBus()->addEventListenerWithFixedPriority(ingredientListener, 1);
        level->moveLimit += bubble_main::ownedMoveBonus();
    } else if (type == GGame::kTypeMove || type == GGame::kTypeClear || type == GGame::kTypeCollect) {
        level->moveLimit += bubble_main::ownedMoveBonus();
    }
    // The start booster bought for this level's moves is used up by this start.
    if (type != GGame::kTypeTime && level->isBoosterChosen(bubble_main::kStartMovesBooster)) {
        level->moveLimit += kStartMovesBonus;
        level->removeChosenBooster(bubble_main::kStartMovesBooster);
    }
    postUpdateMoves();
}

void BubbleMain::postUpdateMoves()
{
    postGameEvent(GameEvents::kUpdateMoves);
    BoardScreens::get().updateCounters();
}

void BubbleMain::startPlay()
{
    BoardScreens::get().startTutorialStep();
    // A board dealt without a move is reshuffled as the level opens: it takes a swipe once its
    // balls have reached their cells, not while they still fly to them.
    if (!FieldMechanics::isRemixing()) FieldMechanics::setBoardReady(true);
    // A board its remix left without a move as it was dealt has already lost the level: its end
    // stands.
    if (!FieldMechanics::isLevelFinished()) resumeAfterDialog();
}

std::int32_t BubbleMain::pauseState() const
{
    if (BoardScreens::get().isLevelFinishedShown()) return 0;
    if (FieldMechanics::isLevelFinished()) return getLevelEndCode() == 0 ? 4 : 3;
    return pause;
}

void BubbleMain::pauseGame()
{
    BoardScreens& screens = BoardScreens::get();
    // A board that takes no swipe is not at rest either: a strike wave holding it before its
    // struck cells fall, a reshuffle of a board left without a move.
    if (!FieldMechanics::isBoardAtRest() || FlyingButterfly::isBusy() || screens.tutorialHasMask() ||
        pauseState() != kPlaying) {
        return;  // a level already decided (its bonus, its end dialog) is not paused either
    }
    pause = kPaused;
    if (level->type == GGame::kTypeTime) screens.stopTimer();
    swapper->disable();
    screens.openPauseDialog();
}

void BubbleMain::resumeGame()
{
    BoardScreens& screens = BoardScreens::get();
    if (screens.tutorialHasMask() || pause != kPaused) return;
    pause = kPlaying;
    if (level->type == GGame::kTypeTime) screens.startTimer();
    swapper->enable();
}

void BubbleMain::resumeAfterDialog()
{
    clearLevelEndCode();
    FieldMechanics::resetLevelFinished();
    BoardScreens::get().setLevelFinished(false);
    if (level->type == GGame::kTypeTime) BoardScreens::get().startTimer();
    pause = kPlaying;
}

void BubbleMain::addMoves(std::int32_t n)
{
    level->movesUsed -= n;
    BoosterTurnBack::syncMovesUsed();  // an undo must not take the given moves back
    postUpdateMoves();
    resumeAfterLostTurn();
}

void BubbleMain::resumeAfterLostTurn()
{
    resumeAfterDialog();
    // The turn that lost the level ended it before the board looked for a move: it looks now,
    // so that a board left without one is remixed for the play bought.
    FieldMechanics::endTurn();
}

bool BubbleMain::turnBack()
{
    if (!BoosterTurnBack::canUndo()) return false;
    clearDeathCrystals();  // a chain under way ends with the board it spread over
    resumeAfterDialog();
    FieldMechanics::restartAfterUndo();
    return true;
}

void BubbleMain::addTimeToBombs(std::int32_t n)
{
    BoosterTurnBack::addBombTurns(n);  // an undo must not take the given turns back
    if (!timeBombStep(n)) resumeAfterLostTurn();
}

void BubbleMain::addBombs(std::int32_t count)
{
    FieldMechanics::setBoardReady(false);
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.7f),
                                                     engine::CallFunc::create([this, count] {
                                                         field->addBombs(count);
                                                         resumeAfterDialog();
                                                     })));
}

void BubbleMain::quitLevel()
{
    std::int32_t code = 4;
    postGameEvent(GameEvents::kEndGame, &code);
}

void BubbleMain::onMove()
{
    BoosterTurnBack::saveFrame();  // the board as it stood before the move
    restartTurnScore();
    ++level->movesUsed;
    postUpdateMoves();
}

void BubbleMain::onAddScore(engine::EventCustom* event)
{
    // A negative change travels without payload: it is not taken as points.
    const auto* points = static_cast<const std::int64_t*>(event->getUserData());
    if (points != nullptr) addScore(*points);
}

void BubbleMain::addScore(std::int64_t points)
{
    if (hasUserBooster(14)) points = points * 105 / 100;
    addToLevelScore(points);
}

void BubbleMain::onAddBonusTime(engine::EventCustom* event)
{
    auto* ball = static_cast<BaseBall*>(event->getUserData());
    if (ball == nullptr) return;
    engine::Label* label = ball->takeLabel();
    const std::int32_t seconds = ball->setBonusTime(0);
    if (label == nullptr) {
        // No label to fly (no font): the time counts at once.
        if (seconds > 0 && !FieldMechanics::isLevelFinished()) BoardScreens::get().addTime(seconds);
        return;
    }
    flyBonusLabel(label, ball, seconds);
    label->release();
}

void BubbleMain::flyBonusLabel(engine::Label* label, BaseBall* ball, std::int32_t seconds)
{
    engine::Node* floating = field->getFloatingLayer();
    const engine::Vec2 world = ball->convertToWorldSpace(label->getPosition());
    label->setPosition(floating->convertToNodeSpace(world));
    floating->addChild(label);
    label->runAction(engine::Sequence::create(
        engine::Spawn::createWithTwoActions(engine::MoveTo::create(0.5f, engine::Vec2(320.0f, 1000.0f)),
                                            engine::FadeOut::create(0.5f)),
        engine::CallFunc::create([label, seconds] {
            if (!FieldMechanics::isLevelFinished()) BoardScreens::get().addTime(seconds);
            label->removeFromParent();
        }),
        nullptr));
}

void BubbleMain::onIngredientDelivered(engine::EventCustom* event)
{
    auto* ball = static_cast<BaseBall*>(event->getUserData());
    if (ball == nullptr) return;
    level->addCollectedIngredient(ball->getColour());
    postUpdateMoves();
    addScore(10000);
    const bool targetReached = level->scoreTargets.empty() || level->getScore() >= level->scoreTargets.front();
    if (level->areIngredientsCollected()) {
        if (targetReached && !FieldMechanics::isLevelFinished() && FieldMechanics::isBoardReady()) {
            decideLevelEnd(LevelEndReason::kGoalMet);
        }
    } else {
        ToolBallSwapper::swapsSinceIngredient = -1;
    }
    playBoardSound("ingridient");
}

void BubbleMain::onFinDoStep()
{
    if (FieldMechanics::isLevelFinished()) return;
    if (FlyingButterfly::isReleasePending()) {
        FlyingButterfly::onBoardIdle();
        return;
    }
    if (FieldMechanics::isBoardReady() && !evaluateLevelEnd()) endOfTurn();
}

void BubbleMain::checkTurnEnd()
{
    if (isAnimationQueueIdle() && !FieldMechanics::hasPendingSteps()) onFinDoStep();
}

void BubbleMain::resetSwapper()
{
    if (swapper != nullptr) swapper->reset();
}

void BubbleMain::endOfTurn()
{
    endOfTurnDone = false;
    // A butterfly run still to come ends the turn first; its own end comes back here.
    if (FlyingButterfly::isReleasePending()) return;
    if (timeBombStep(-1)) return;
    ObstacleHooks& hooks = obstacleHooks();
    if (hooks.processBlockingTurn && hooks.processBlockingTurn()) return;
    if (hooks.processPerMoveTurn) hooks.processPerMoveTurn();
    FieldMechanics::endTurn();
    endOfTurnDone = true;
}

}  // namespace game
