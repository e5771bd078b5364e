#include "board/LevelEnd.h"

#include "board/BoardScreens.h"
#include "board/BubbleBackground.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/DeathCrystalChain.h"
#include "board/FieldMechanics.h"
#include "board/SideGoals.h"
#include "pieces/BaseBall.h"
#include "shell/GGame.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"

#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"
#include "scene/Director.h"
#include "event/EventDispatcher.h"

namespace game {

namespace {
namespace level_end {

std::int32_t levelEndCode = 0;
bool timeBombArmed = false;

bool scoreTest()
{
    const GGame* level = GGame::getInstance();
    if (level->scoreTargets.empty() || level->getScore() >= level->scoreTargets.front()) {
        decideLevelEnd(LevelEndReason::kGoalMet);
        return true;
    }
    return false;
}

// A cleared level is won when its score has reached the first target.
bool clearedAtTarget()
{
    const GGame* level = GGame::getInstance();
    return level->scoreTargets.empty() || level->getScore() >= level->scoreTargets.front();
}

bool movesLeft()
{
    const GGame* level = GGame::getInstance();
    return level->movesUsed < level->moveLimit;
}

}  // namespace level_end
}  // namespace

bool endsAtOnce(std::int32_t code)
{
    // A lost level never plays bonus time: a puzzle left without a move ends at once, as a board
    // left without a move after its remix does.
    switch (code) {
    case LevelEndReason::kEndsAtOnce:
    case LevelEndReason::kPuzzleNoMove:
    case LevelEndReason::kTimeBomb:
    case LevelEndReason::kNoMoveAfterRemix:
    case LevelEndReason::kDeathCrystals:
    case LevelEndReason::kDeathObstacle:
        return true;
    default:
        return false;
    }
}

bool checkLevelGoal()
{
    const GGame* level = GGame::getInstance();
    const std::string& type = level->type;
    if (type == GGame::kTypeIngredients) return level->areIngredientsCollected() && level_end::scoreTest();
    if (type == GGame::kTypeClear) {
        BubbleField* field = BubbleField::getInstance();
        return field != nullptr && !field->hasClearGoalCells() && level_end::scoreTest();
    }
    if (type == GGame::kTypeTime) return BoardScreens::get().isTimeUp() && level_end::scoreTest();
    if (type == GGame::kTypeMove) return level_end::scoreTest();
    if (type == GGame::kTypePuzzle) {
        // The display and the tutorial both hear of the turn.
        postGameEvent(GameEvents::kUpdateMoves);
        BubbleField* field = BubbleField::getInstance();
        if (field != nullptr && field->countLivingBalls() == 0) {
            decideLevelEnd(LevelEndReason::kGoalMet);
            return true;
        }
        return false;
    }
    if (type == GGame::kTypeCollect) return areSideGoalsDone() && level_end::scoreTest();
    return false;
}

bool evaluateLevelEnd()
{
    if (checkLevelGoal()) return true;
    const GGame* level = GGame::getInstance();
    const std::string& type = level->type;
    std::int32_t code = -1;
    if (type == GGame::kTypeIngredients) {
        if (!level_end::movesLeft()) code = LevelEndReason::kIngredientsMovesUsedUp;
    } else if (type == GGame::kTypeClear) {
        BubbleField* field = BubbleField::getInstance();
        if (level_end::movesLeft()) {
            if (field != nullptr && !field->hasClearGoalCells()) code = LevelEndReason::kCleared;
        } else {
            code = LevelEndReason::kClearMovesUsedUp;
        }
    } else if (type == GGame::kTypePuzzle) {
        // A puzzle is solved within its moves, as its start dialog says: with balls left when
        // they are used up, it is lost as a move level is, or as a puzzle left without a swap
        // when none is left (more moves could not help it then).
        if (!level_end::movesLeft()) {
            BubbleField* field = BubbleField::getInstance();
            const bool swapLeft = field != nullptr && !field->getSuggest()->findMove().empty();
            code = swapLeft ? LevelEndReason::kMovesUsedUp : LevelEndReason::kPuzzleNoMove;
        }
    } else if (type == GGame::kTypeMove || type == GGame::kTypeCollect) {
        if (!level_end::movesLeft()) code = LevelEndReason::kMovesUsedUp;
    } else if (type == GGame::kTypeTime) {
        const bool belowTarget = !level->scoreTargets.empty() && level->getScore() < level->scoreTargets.front();
        if (BoardScreens::get().isTimeUp() && belowTarget) code = LevelEndReason::kTimeUp;
    }
    if (code < 0) return false;
    decideLevelEnd(code);
    return true;
}

void decideLevelEnd(std::int32_t code)
{
    if (FieldMechanics::isLevelFinished()) return;
    level_end::levelEndCode = code;
    FieldMechanics::onLevelFinished();
    BoardScreens& screens = BoardScreens::get();
    screens.setLevelFinished(true);
    const GGame* level = GGame::getInstance();
    if (level->movesUsed >= level->moveLimit || endsAtOnce(code)) {
        showLevelEndDialog();
    } else {
        screens.showComboWord(100, true);  // the pulsing "bonus" word, kept until replaced
        if (BubbleBackground* background = BubbleBackground::current()) background->playRingAnimation(true);
        auto bonus = [] {
            disarmDeathCrystals();  // the bonus explosions never set a crystal chain off
            BoardScreens::get().startBonusSequence([] { showLevelEndDialog(); });
        };
        if (BubbleField* field = BubbleField::getInstance()) {
            field->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(1.0f),
                                                                    engine::CallFunc::create(bonus)));
        } else {
            bonus();
        }
    }
    // Taken again: an end dialog that could not open has ended the level at once, and the
    // display that was the board's screens may have gone with it.
    BoardScreens::get().markTutorialLevelEnd();
}

void showLevelEndDialog()
{
    std::int32_t& code = level_end::levelEndCode;
    if (code == LevelEndReason::kCleared) {
        code = level_end::clearedAtTarget() ? LevelEndReason::kGoalMet : LevelEndReason::kClearedBelowTarget;
    }
    BoardScreens& screens = BoardScreens::get();
    screens.finishTutorial();
    auto onClose = [] {
        if (BoardScreens::get().tutorialHasMask()) BoardScreens::get().finishTutorial();
        postGameEvent(GameEvents::kEndGame, &level_end::levelEndCode);
    };
    const bool won = code == LevelEndReason::kGoalMet || code == LevelEndReason::kWinCode;
    screens.stopMusic();
    screens.playSound(won ? "win" : "lose");
    if (won) {
        screens.setFinalPhase(true);
        screens.openWinDialog(onClose);
    } else {
        screens.openGameOverDialog(onClose);
    }
}

bool isLevelWinDecided()
{
    const std::int32_t code = level_end::levelEndCode;
    return code == LevelEndReason::kGoalMet || (code == LevelEndReason::kCleared && level_end::clearedAtTarget());
}

void armTimeBombStep() { level_end::timeBombArmed = true; }

void disarmTimeBombStep() { level_end::timeBombArmed = false; }

bool timeBombStep(std::int32_t delta)
{
    if (delta < 0 && !level_end::timeBombArmed) return false;
    bool reachedZero = false;
    if (BubbleField* field = BubbleField::getInstance()) {
        for (const auto& rowCells : field->getCells()) {
            for (BubbleCell* cell : rowCells) {
                BaseBall* ball = cell->getBall();
                if (ball == nullptr || ball->getSpecialKind() != BallKind::kTimeBomb) continue;
                ball->setBombTimer(ball->getBombTimer() + delta);
                reachedZero = reachedZero || ball->getBombTimer() <= 0;
            }
        }
    }
    level_end::timeBombArmed = false;
    if (reachedZero && !FieldMechanics::isLevelFinished()) {
        decideLevelEnd(LevelEndReason::kTimeBomb);
        return true;
    }
    return false;
}

std::int32_t getLevelEndCode() { return level_end::levelEndCode; }
void clearLevelEndCode() { level_end::levelEndCode = 0; }

}  // namespace game
