#include "screens/Tutorial.h"

#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "board/MatchFinder.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "screens/GameTutorialMask.h"
#include "screens/HelperUnc.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/Localization.h"
#include "shell/SafeAudio.h"
#include "shell/User.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace game {

namespace {
namespace tutorial {

Tutorial* current = nullptr;

/// A block of cells as the table writes it: the left column is column - 1 and the top row
/// 9 - row, counted from the board's top left cell; width columns right, height rows down.
struct Block {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width == 0; }
};

/// Where the guide stands and how it comes in (HelperUnc::show's arguments).
struct Placement {
    int entrance;
    int bubbleSize;
    bool flipped;
    float groupX;
    float bubbleX;
    float groupDy;
    float bubbleDy;
};

enum class EndsOn { kMove, kTap };

struct Step {
    int level;
    int step;
    const char* textKey;
    Block holes[2];
    Block allowed;
    Placement guide;
    EndsOn endsOn;
};

constexpr Block kNone{};

// Each move step's allowed block holds the two cells of the move, and the holes show the cells
// the move lines up; step 1 of each of these levels is silent.
const Step kSteps[] = {
    {1, 2, "tutorial_11", {{4, 4, 1, 1}, {3, 3, 3, 1}}, {4, 4, 1, 2}, {0, 2, true, 500, -220, 0, 0}, EndsOn::kMove},
    {1, 3, "tutorial_12", {{7, 4, 1, 1}, {8, 5, 1, 3}}, {7, 4, 2, 1}, {3, 2, false, 210, 160, 0, 0}, EndsOn::kMove},
    {1, 4, "tutorial_13", {kNone, kNone}, kNone, {0, 2, true, 500, -220, 0, 0}, EndsOn::kTap},
    {2, 2, "tutorial_21", {{5, 4, 1, 1}, {4, 6, 1, 4}}, {4, 4, 2, 1}, {0, 2, true, 550, -200, 50, 50}, EndsOn::kMove},
    {2, 3, "tutorial_22", {{4, 3, 1, 1}, {3, 5, 1, 3}}, {3, 3, 2, 1}, {1, 2, true, 550, -200, 0, 0}, EndsOn::kMove},
    {2, 4, "tutorial_23", {kNone, kNone}, kNone, {0, 3, true, 500, -220, 0, 0}, EndsOn::kTap},
    {3, 2, "tutorial_31", {{3, 7, 1, 4}, {2, 6, 3, 1}}, {3, 7, 1, 2}, {0, 1, true, 550, -220, 80, 50}, EndsOn::kMove},
    {3, 3, "tutorial_32", {{3, 4, 1, 1}, {3, 3, 3, 1}}, {3, 4, 1, 2}, {3, 2, true, 550, -240, 0, 0}, EndsOn::kMove},
    {4, 2, "tutorial_41", {kNone, kNone}, kNone, {0, 2, true, 500, -220, 0, 0}, EndsOn::kTap},
    {4, 3, "tutorial_42", {{2, 5, 1, 1}, {1, 6, 1, 3}}, {1, 5, 2, 1}, {0, 2, true, 550, -200, 0, 50}, EndsOn::kMove},
    {4, 4, "tutorial_43", {{3, 5, 1, 1}, {2, 6, 1, 3}}, {2, 5, 2, 1}, {3, 2, true, 530, -180, 0, 60}, EndsOn::kMove},
    {4, 5, "tutorial_44", {kNone, kNone}, kNone, {3, 2, true, 550, -200, 0, 0}, EndsOn::kTap},
    {5, 2, "tutorial_51", {kNone, kNone}, kNone, {0, 2, true, 540, -220, 0, 0}, EndsOn::kTap},
    {6, 2, "tutorial_61", {{3, 8, 1, 1}, {2, 7, 3, 1}}, {3, 8, 1, 2}, {3, 2, true, 540, -150, 100, 60}, EndsOn::kMove},
    {7, 2, "tutorial_711", {{4, 5, 2, 1}, kNone}, {4, 5, 2, 1}, {3, 2, true, 540, -150, 100, 60}, EndsOn::kMove},
    {8, 2, "tutorial_81", {{4, 5, 1, 1}, {5, 5, 1, 3}}, {4, 5, 2, 1}, {3, 2, true, 550, -240, 20, 40}, EndsOn::kMove},
    {8, 3, "tutorial_82", {kNone, kNone}, kNone, {0, 2, true, 500, -220, 0, 0}, EndsOn::kTap},
    {10, 2, "tutorial_102", {{6, 2, 1, 1}, {5, 4, 1, 3}}, {5, 2, 2, 1}, {0, 2, true, 550, -220, 60, 60}, EndsOn::kMove},
    {10, 3, "tutorial_103", {kNone, kNone}, kNone, {0, 2, true, 500, -220, 0, 0}, EndsOn::kTap},
    {13, 2, "tutorial_131", {{4, 6, 1, 1}, {5, 8, 1, 5}}, {4, 6, 2, 1}, {3, 2, true, 520, -50, 60, 140}, EndsOn::kMove},
    {13, 3, "tutorial_132", {{4, 4, 1, 1}, {5, 4, 1, 1}}, {4, 4, 2, 1}, {3, 3, true, 550, -200, 0, 0}, EndsOn::kMove},
    {14, 2, "tutorial_141", {{3, 6, 1, 1}, {4, 8, 1, 5}}, {3, 6, 2, 1}, {3, 1, true, 550, -80, 0, 50}, EndsOn::kMove},
    {14, 3, "tutorial_142", {{4, 4, 1, 1}, {5, 4, 1, 1}}, {4, 4, 2, 1}, {3, 2, true, 550, -220, 20, 0}, EndsOn::kMove},
    {20, 2, "tutorial_2022", {{4, 6, 2, 1}, kNone}, {4, 6, 2, 1}, {2, 2, true, 540, -150, 100, 60}, EndsOn::kMove},
    {23, 2, "tutorial_271", {{3, 6, 1, 1}, {4, 7, 1, 3}}, {3, 6, 2, 1}, {3, 2, true, 500, -160, 50, 60}, EndsOn::kMove},
    {29, 2, "tutorial_292", {{5, 6, 1, 2}, kNone}, {5, 6, 1, 2}, {3, 2, true, 540, -150, 100, 40}, EndsOn::kMove},
    {43, 2, "tutorial_432", {{7, 8, 1, 1}, {6, 7, 3, 1}}, {7, 8, 1, 2}, {2, 2, false, 160, 140, 160, 40}, EndsOn::kMove},
    {100, 2, "tutorial_1001", {{4, 5, 1, 1}, {5, 7, 1, 5}}, {4, 5, 2, 1}, {3, 2, true, 550, -200, 45, 60}, EndsOn::kMove},
    {100, 3, "tutorial_1002", {{4, 3, 1, 1}, {4, 3, 2, 1}}, {4, 3, 2, 1}, {3, 2, true, 550, -200, 0, 0}, EndsOn::kMove},
    {100, 4, "tutorial_1003", {kNone, kNone}, kNone, {0, 2, true, 500, -220, 0, 0}, EndsOn::kTap},
};

const Step* findStep(int level, int step)
{
    const Step* found = std::find_if(std::begin(kSteps), std::end(kSteps),
                                     [&](const Step& row) { return row.level == level && row.step == step; });
    return found != std::end(kSteps) ? found : nullptr;
}

/// Step 1 of a level the script teaches: it shows nothing and only moves on to step 2.
bool isSilentStep(int level, int step) { return step == 1 && findStep(level, 2) != nullptr; }

/// False when the board no longer takes the move a step teaches: the balls that came in after an
/// earlier step can change its cells. Without a board (or for a block that is not one move) the
/// step stands.
bool boardTakesTaughtMove(const Block& allowed)
{
    const BubbleField* field = BubbleField::getInstance();
    if (field == nullptr || allowed.width * allowed.height != 2) return true;
    const BubblePosition first(allowed.column - 1, 9 - allowed.row);
    const BubblePosition second(first.column + allowed.width - 1, first.row + allowed.height - 1);
    const BubbleCell* firstCell = field->getCell(first.column, first.row);
    const BubbleCell* secondCell = field->getCell(second.column, second.row);
    if (firstCell == nullptr || secondCell == nullptr) return true;
    return wouldSwapBallsMatch(first, second, field->getCells());
}

/// True when the board has played out the last move (or there is no board).
bool boardAtRest() { return BubbleField::getInstance() == nullptr || FieldMechanics::isBoardAtRest(); }

constexpr int kMaskZOrder = 1;
/// The least room between the guide's bubble and the cells it talks about, or the screen's edge.
constexpr float kBubbleMargin = 8.0f;

/// The table's places suit one board placement. The bubble is moved the least it takes to stand
/// inside the screen and clear of every rectangle in `keepClear` (world space): sideways into the
/// screen first, then up or down past the cells. `toWorld` maps the guide's space to the world.
void keepBubbleClear(const HelperUnc& guide, const engine::Vec2& toWorld, const std::vector<engine::Rect>& keepClear,
                     Placement& at)
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    auto bubble = [&] {
        engine::Rect r = guide.bubbleRectFor(at.bubbleSize, at.groupX, at.bubbleX, at.groupDy, at.bubbleDy);
        r.origin += toWorld;
        return r;
    };
    const engine::Rect r = bubble();
    if (r.getMinX() < screen.getMinX() + kBubbleMargin) {
        at.bubbleX += screen.getMinX() + kBubbleMargin - r.getMinX();
    } else if (r.getMaxX() > screen.getMaxX() - kBubbleMargin) {
        at.bubbleX -= r.getMaxX() - (screen.getMaxX() - kBubbleMargin);
    }
    const engine::Rect placed = bubble();
    std::vector<float> lifts = {0.0f, screen.getMinY() + kBubbleMargin - placed.getMinY(),
                                screen.getMaxY() - kBubbleMargin - placed.getMaxY()};
    for (const engine::Rect& cells : keepClear) {
        lifts.push_back(cells.getMaxY() + kBubbleMargin - placed.getMinY());
        lifts.push_back(cells.getMinY() - kBubbleMargin - placed.getMaxY());
    }
    std::stable_sort(lifts.begin(), lifts.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    for (const float lift : lifts) {
        engine::Rect moved = placed;
        moved.origin.y += lift;
        if (moved.getMinY() < screen.getMinY() || moved.getMaxY() > screen.getMaxY()) continue;
        const bool clear = std::none_of(keepClear.begin(), keepClear.end(),
                                        [&moved](const engine::Rect& cells) { return moved.intersectsRect(cells); });
        if (clear) {
            at.bubbleDy += lift;
            return;
        }
    }
}

}  // namespace tutorial
}  // namespace

Tutorial* Tutorial::create() { return engine::createAutoreleased<Tutorial>(); }

Tutorial* Tutorial::getInstance() { return tutorial::current; }

Tutorial::Tutorial() : level(User::getInstance()->getLevel())
{
    tutorial::current = this;
    TutorialGate::install(this);
}

Tutorial::~Tutorial()
{
    if (moveListener != nullptr) getGameDispatcher()->removeEventListener(moveListener);
    getScheduler()->unschedule(engine::scheduleSelector(&Tutorial::advance), this);
    if (tutorial::current == this) tutorial::current = nullptr;
    if (TutorialGate::current() == this) TutorialGate::install(nullptr);
    HelperUnc::destroyInstance();
}

void Tutorial::setLevel(int value)
{
    if (value != level) step = 1;
    level = value;
}

void Tutorial::resetStep()
{
    // A move that ends the level must not bring the next step up over the level's end.
    if (waiting) getScheduler()->unschedule(engine::scheduleSelector(&Tutorial::advance), this);
    waiting = false;
    step = 1;
}

bool Tutorial::isOutsideHighlight(const engine::Vec2& world) const
{
    return mask != nullptr && mask->isOutside(world);
}

void Tutorial::runStep()
{
    if (mask != nullptr) finish();
    if (tutorial::isSilentStep(level, step)) {
        ++step;
        return;
    }
    const tutorial::Step* row = tutorial::findStep(level, step);
    if (row == nullptr) return;
    // A move the board refuses would hold the player in front of the mask for good: the lesson
    // ends there and the level goes on untaught.
    if (row->endsOn == tutorial::EndsOn::kMove && !tutorial::boardTakesTaughtMove(row->allowed)) return;
    createMask();
    if (mask == nullptr) return;
    for (const tutorial::Block& hole : row->holes) {
        if (!hole.empty()) mask->addHole(hole.column, hole.row, hole.width, hole.height);
    }
    const tutorial::Block& allowed = row->allowed;
    if (!allowed.empty()) mask->allowRect(allowed.column, allowed.row, allowed.width, allowed.height, true);
    HelperUnc* guide = HelperUnc::getInstance();
    if (guide != nullptr) guide->setText(getLocalizedString(row->textKey));
    if (row->endsOn == tutorial::EndsOn::kTap) {
        mask->setTouchCallback([this] { onTap(true); });
        if (guide != nullptr) guide->setCloseCallback([this] { onTap(true); });
    } else if (guide != nullptr) {
        // A tap step left another way (the level ended or was left) kept its close button: a
        // move step has none, or a tap on it would skip the move.
        guide->setCloseCallback(nullptr);
    }
    tutorial::Placement at = row->guide;
    if (guide != nullptr) {
        // The bubble never covers the cells the step shows or the move it asks for.
        std::vector<engine::Rect> cells = mask->getAllowedRects();
        for (const engine::Rect& hole : mask->getHoles()) {
            cells.emplace_back(mask->convertToWorldSpace(hole.origin), hole.size);
        }
        tutorial::keepBubbleClear(*guide, convertToWorldSpace(engine::Vec2::ZERO), cells, at);
        guide->show(at.entrance, at.bubbleSize, at.flipped, at.groupX, at.bubbleX, at.groupDy, at.bubbleDy);
    }
    if (row->endsOn == tutorial::EndsOn::kMove) listenForMove();
}

void Tutorial::createMask()
{
    if (mask != nullptr) mask->removeFromParent();
    mask = GameTutorialMask::create();
    if (mask != nullptr) addChild(mask, tutorial::kMaskZOrder);
}

void Tutorial::listenForMove()
{
    moveListener = getGameDispatcher()->addCustomEventListener(GameEvents::kUpdateMoves,
                                                               [this](engine::EventCustom* event) { onStepEvent(event); });
}

void Tutorial::finish()
{
    if (mask != nullptr) {
        // A tap step ends inside the mask's own touch handler: the mask lives to the frame's end.
        mask->retain();
        mask->autorelease();
        mask->removeFromParent();
        mask = nullptr;
    }
    if (moveListener != nullptr) {
        getGameDispatcher()->removeEventListener(moveListener);
        moveListener = nullptr;
    }
    if (HelperUnc* guide = HelperUnc::getInstance()) guide->hide();
}

void Tutorial::onStepEvent(engine::EventCustom* event)
{
    finish();
    engine::Scheduler* scheduler = getScheduler();
    const engine::SEL_SCHEDULE next = engine::scheduleSelector(&Tutorial::advance);
    if (event != nullptr) {
        if (waiting) scheduler->unschedule(next, this);
        scheduler->schedule(next, this, 0.0f, engine::kRepeatForever, kNextStepDelay, false);
        waiting = true;
        return;
    }
    scheduler->unschedule(next, this);
    waiting = false;
    ++step;
    runStep();
}

void Tutorial::advance(float)
{
    // The balls still falling after a move can change the cells a step shows: after its delay
    // the step waits, a frame at a time, until the board is at rest, and is judged and shown
    // over the board as it then stays.
    if (!tutorial::boardAtRest()) return;
    onStepEvent(nullptr);
}

void Tutorial::onTap(bool advanceStep)
{
    SafeAudio::playEffect("onclick");
    HelperUnc* guide = HelperUnc::getInstance();
    if (guide != nullptr) guide->setCloseCallback(nullptr);
    if (mask != nullptr) mask->setTouchCallback(nullptr);
    finish();
    if (advanceStep) onStepEvent(nullptr);
}

}  // namespace game
