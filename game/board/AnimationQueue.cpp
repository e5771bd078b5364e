/*
 * Plays the board's animation batches one after another and settles their sounds, scores and hits
 * on neighbouring cells. Enqueued events wait in one process-wide state; starting a batch hands
 * each event to its ball or cell, then plays sounds, shows scores and applies the collected hits.
 * Animations register as running and report when they finish, and the last one to finish starts
 * the next batch. When nothing runs or waits after that, the next-step event tells the board to go
 * on.
 */
#include "board/AnimationQueue.h"

#include "board/BallTrajectory.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/SideGoals.h"
#include "pieces/BallFactory.h"
#include "pieces/BaseBall.h"
#include "pieces/ObstacleHooks.h"
#include "shell/GGame.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/PlayStatistics.h"

#include "event/EventCustom.h"
#include "event/EventDispatcher.h"

#include <algorithm>
#include <deque>
#include <set>

namespace game {

namespace {
namespace animation_queue {

struct QueueState {
    bool enabled = true;
    // Each event in here carries one reference, which the queue gives up after playing the event
    // or on a reset.
    std::deque<AnimationBatch> batches;
    // Plain pointers without a reference. An object added twice has to finish twice, as each
    // finish removes one entry.
    std::vector<engine::Ref*> running;
    std::vector<std::string> pendingSounds;
    // Keyed by column + row * columns, so a cell struck by several events of a batch is hit once.
    // With 10 columns, column 3 of row 2 has key 23.
    HitList hitList;
    // Used only to compare addresses within one batch; cleared before the next.
    std::set<engine::Ref*> handledBalls;
    bool sounds[5] = {};
    std::map<std::string, std::vector<FloatingWordsScoreData>> scoreWords;
};

QueueState& state()
{
    static QueueState queue;
    return queue;
}

void releaseBatch(AnimationBatch& batch)
{
    for (AnimationEvent* event : batch) event->release();
    batch.clear();
}

bool raised(BatchSound sound) { return state().sounds[static_cast<int>(sound)]; }

void playEvent(AnimationEvent* event, BubbleField* field)
{
    QueueState& queue = state();
    auto* ball = static_cast<BaseBall*>(event->getBall());
    // An event without a ball of its own acts on whatever ball stands in its cell when the batch
    // plays, not when it was queued.
    if (ball == nullptr && field != nullptr) ball = field->getBallAt(event->column, event->row);
    BubbleCell* cell = field != nullptr ? field->getCell(event->column, event->row) : nullptr;
    if (ball == nullptr) {
        // With no ball to animate, only a removal still matters: it strikes the cell itself,
        // either at once or through the hit list that is applied after the batch.
        if (cell == nullptr || event->type != AnimationEvent::kDestroy) return;
        if (cell->getKind() == 27 && obstacleHooks().hitTurret) {
            obstacleHooks().hitTurret(cell);
        } else if (cell->isBlockingKind() && !cell->isHitImmuneKind()) {
            queue.hitList[event->column + event->row * BoardGeometry::columns()] =
                BubblePosition(event->column, event->row);
        } else if (cell->getKind() == 3 || cell->getKind() == 4) {
            cell->onBallRemoved(event);
        }
        return;
    }
    // The first event for a ball wins; later ones in the same batch are dropped, so a ball never
    // gets two animations at once from one batch.
    if (!queue.handledBalls.insert(ball).second) return;
    switch (event->type) {
    case AnimationEvent::kMove:
        field->placeBall(ball, event->targetColumn, event->targetRow);
        ball->moveToCell(event->targetColumn, event->targetRow, event, event->speed);
        break;
    case AnimationEvent::kFall:
    case AnimationEvent::kSpawnFall:
        // A trajectory replaces the plain fall entirely: neither fallToCell() nor the clearing of
        // the start cell below takes place.
        if (auto* trajectory = static_cast<BallTrajectory*>(event->getTrajectory())) {
            trajectory->start();
            break;
        }
        ball->fallToCell(event->targetColumn, event->targetRow, event,
                         event->type == AnimationEvent::kSpawnFall, event->speed);
        // Negative coordinates, such as the default -1, mean there is no start cell to empty.
        if (event->column >= 0 && event->row >= 0 && field != nullptr) {
            field->setBallAt(event->column, event->row, nullptr);
        }
        break;
    case AnimationEvent::kDestroy: {
        // The extra reference keeps the ball alive past destroy(), because its bonus time, kind
        // and colour are still read below.
        ball->retain();
        ball->destroy(event);
        if (ball->getBonusTime() > 0) postBoardEvent(BoardEventNames::kAddBonusTime, ball);
        raiseBatchSound(BatchSound::kBallDestroyed);
        PlayStatistics::current().ballDestroyed(ball->getSpecialKind(), ball->getColour());
        if (cell != nullptr && cell->getKind() == 31 && obstacleHooks().hitSnowflake) {
            obstacleHooks().hitSnowflake(cell);
        }
        ball->release();
        break;
    }
    case AnimationEvent::kTransform:
        ball->transform(event);
        if (event->hitsCell && cell != nullptr && field != nullptr) {
            // The neighbours are only noted here; applyHits() strikes them once every event of the
            // batch has played.
            findNeighbourMatches(field->getCells(), event->column, event->row, queue.hitList);
            cell->onBallRemoved(event);
        }
        if (ball->getBonusTime() > 0) postBoardEvent(BoardEventNames::kAddBonusTime, ball);
        break;
    case AnimationEvent::kDropOut:
        if (ball->isIngredient() && static_cast<IngridientBall*>(ball)->getExitFlag()) {
            static_cast<IngridientBall*>(ball)->collect();
        } else {
            ball->dropOut(event, event->speed);
        }
        break;
    default:
        break;
    }
}

// Special sounds come first and may sound together; they silence the creation sound, which in turn
// silences the clearing sound. With chain 2, a bomb and a destroyed ball, only the bomb is heard.
void playBatchSounds(std::int32_t chain)
{
    const bool special = raised(BatchSound::kColourCube) || raised(BatchSound::kBomb) ||
                         raised(BatchSound::kBlitz);
    if (special) {
        if (raised(BatchSound::kColourCube)) playBoardSound("magic_cube_active");
        if (raised(BatchSound::kBomb)) playBoardSound("sfx_board_special_bomb");
        if (raised(BatchSound::kBlitz)) playBoardSound("super_4_activate_blitz");
    } else if (raised(BatchSound::kSpecialCreated)) {
        playBoardSound("sound_create");
    } else if (chain > 0 && raised(BatchSound::kBallDestroyed)) {
        playBoardSound("clear1");
    }
}

void showScore(std::int64_t points, BubblePosition p)
{
    const engine::Vec2 at = BoardGeometry::cellPosition(p.column, p.row);
    BoardScreens::get().showScoreDelayed(points, 1, static_cast<int>(at.x), static_cast<int>(at.y), 0);
}

/// Applies the batch's hits on cells; answers the batch of hit reflectors.
AnimationBatch applyHits(BubbleField* field)
{
    AnimationBatch reflectors;
    // Iterates over a copy, because the handlers called below could reach the live list through
    // currentHitList() and change it during the loop.
    const HitList hits = state().hitList;
    for (const auto& [index, p] : hits) {
        (void)index;
        BubbleCell* cell = field->getCell(p.column, p.row);
        if (cell == nullptr) continue;
        // A goal obstacle earns 1000 points; otherwise 0 stands for "not set" and becomes 60 or 20
        // below. Points and kind are both read before the hit, which may change the cell.
        std::int64_t points = countsForObstacleGoal(cell->getKind()) ? 1000 : 0;
        const std::int32_t kind = cell->getKind();
        if (kind == 21 || kind == 22) {
            if (obstacleHooks().noteClearedCell) obstacleHooks().noteClearedCell(cell);
            cell->onHitByExplosion();
            countObstacleGoal(kind);
            if (points == 0) points = 60;
            postBoardEvent(BoardEventNames::kAddScore, points);
            // Cells that take no hit themselves can still hold a reflector ball, which is the only
            // thing looked for here.
            showScore(points, p);
        } else if (!cell->isBlockingKind() || cell->isHitImmuneKind() || kind == 27) {
            const BaseBall* ball = cell->getBall();
            if (ball != nullptr && ball->getColour() == BallColour::kReflector) {
                // The reflector is not destroyed on the spot: it gets an event in a follow-up
                // batch, whose single reference passes to the queue when the caller enqueues it.
                AnimationEvent* event = AnimationEvent::make(AnimationEvent::kDestroy, p.column, p.row);
                event->reflectorHit = true;
                event->score = 60;
                reflectors.push_back(event);
                if (cell->isAntiMoveKind()) cell->onHitFromNeighbour();
            }
        } else {
            if (kind == 11 && obstacleHooks().disarmFreezeSpread) obstacleHooks().disarmFreezeSpread();
            cell->onHitByExplosion();
            countObstacleGoal(kind);
            if (points == 0) points = 20;
            postBoardEvent(BoardEventNames::kAddScore, points);
            showScore(points, p);
        }
    }
    return reflectors;
}

// Scores the points a floating score shows. "ADD_SCORE" carries a gain to the gameplay layer; a
// loss (a minus ball's line, already limited so that no star target reached is lost) travels
// without points, so it is taken off the level's score here: the score falls by what the
// player saw.
void changeScore(std::int64_t points)
{
    postBoardEvent(BoardEventNames::kAddScore, points);
    if (points < 0) addToLevelScore(points);
}

// Positions outside the grid are ignored, so callers may pass the neighbours of border cells
// unchecked. A cell already listed stays listed once.
void addNeighbour(const CellGrid& grid, std::int32_t c, std::int32_t r, HitList& hits,
                  const std::function<bool(BubbleCell*)>& test)
{
    if (r < 0 || c < 0 || static_cast<std::size_t>(r) >= grid.size()) return;
    const auto& cells = grid[static_cast<std::size_t>(r)];
    if (static_cast<std::size_t>(c) >= cells.size()) return;
    BubbleCell* cell = cells[static_cast<std::size_t>(c)];
    // The width of the first row forms the key. It has to equal BoardGeometry::columns(), which
    // playEvent() uses, or the same cell could be listed under two keys.
    const auto columns = static_cast<std::int32_t>(grid.front().size());
    if (test(cell)) hits.emplace(c + r * columns, BubblePosition(c, r));
}

}  // namespace animation_queue
}  // namespace

// Board events have a dispatcher of their own, made on first use and kept until the process ends.
engine::EventDispatcher* getBoardEventBus()
{
    static engine::EventDispatcher* bus = [] {
        auto* made = new engine::EventDispatcher();
        made->setEnabled(true);
        return made;
    }();
    return bus;
}

void postBoardEvent(const std::string& name, engine::Ref* payload)
{
    getBoardEventBus()->dispatchCustomEvent(name, payload);
}

void postBoardEvent(const std::string& name, std::int64_t value)
{
    std::int64_t carried = value;
    // A gain travels as a pointer to the number, a loss as null: 60 arrives as 60, -500 without
    // its amount. The pointer refers to a local variable, so listeners must read it during the
    // dispatch and not keep it.
    getBoardEventBus()->dispatchCustomEvent(name, value >= 0 ? &carried : nullptr);
}

void addToLevelScore(std::int64_t points)
{
    GGame* level = GGame::getInstance();
    // The score is stored before the event and the counter update, so that both find the new
    // value.
    level->setScore(level->getScore() + points);
    postGameEvent(GameEvents::kUpdateScore);
    BoardScreens::get().updateCounters();
}

// Also switches a disabled queue back on. Waiting batches give up their events, while running
// animations are merely forgotten, since the queue holds no reference to them.
void resetAnimationQueue()
{
    auto& queue = animation_queue::state();
    queue.enabled = true;
    for (AnimationBatch& batch : queue.batches) animation_queue::releaseBatch(batch);
    queue.batches.clear();
    queue.running.clear();
}

void disableAnimationQueue() { animation_queue::state().enabled = false; }

bool isAnimationQueueEnabled() { return animation_queue::state().enabled; }

// Takes over the caller's reference to each event, whether the batch is queued or refused; the
// caller must not release the events afterwards.
void enqueueAnimationBatch(const AnimationBatch& batch)
{
    auto& queue = animation_queue::state();
    if (!queue.enabled) {
        for (AnimationEvent* event : batch) event->release();
        return;
    }
    queue.batches.push_back(batch);
    // A size of 1 means nothing was waiting, so the batch may start now. If animations are still
    // running, the call returns at once and the batch waits for the last of them to finish.
    if (queue.batches.size() == 1) playNextAnimationBatch();
}

void addRunningAnimation(engine::Ref* object) { animation_queue::state().running.push_back(object); }

void finishRunningAnimation(engine::Ref* object)
{
    auto& queue = animation_queue::state();
    auto found = std::find(queue.running.begin(), queue.running.end(), object);
    // An animation that never registered (or was forgotten by a reset) finishes nothing.
    if (found == queue.running.end()) return;
    queue.running.erase(found);
    // With two animations running, the first to finish stops here; the second goes on to the
    // sounds and the next batch.
    if (!queue.running.empty()) return;
    playPendingSounds();
    playNextAnimationBatch();
    // Tested again after the call above, because the batch just started may have registered new
    // animations.
    if (queue.running.empty() && queue.batches.empty()) postBoardEvent(BoardEventNames::kNextStep, nullptr);
}

bool isAnimationQueueIdle()
{
    const auto& queue = animation_queue::state();
    return queue.running.empty() && queue.batches.empty();
}

std::size_t runningAnimationCount() { return animation_queue::state().running.size(); }

void addPendingSound(const std::string& name) { animation_queue::state().pendingSounds.push_back(name); }

void playPendingSounds()
{
    auto& queue = animation_queue::state();
    // Taken out before playing, so a name added meanwhile waits for the next call instead of
    // changing the list under the loop.
    const std::vector<std::string> sounds = std::move(queue.pendingSounds);
    queue.pendingSounds.clear();
    for (const std::string& name : sounds) playBoardSound(name);
}

void playNextAnimationBatch()
{
    using namespace animation_queue;
    QueueState& queue = state();
    if (!queue.running.empty()) return;
    postBoardEvent(BoardEventNames::kScoreFlowStepStart, nullptr);
    // With nothing queued the step still runs with an empty batch, so the start and end events of
    // the score flow stay paired.
    AnimationBatch batch;
    if (!queue.batches.empty()) {
        batch = std::move(queue.batches.front());
        queue.batches.pop_front();
    }
    // Read now, because the events are released before the function ends.
    const std::int32_t chain = batch.empty() ? 0 : batch.front()->comboChain;
    // Everything gathered per batch is reset before the first event plays; leftovers would repeat
    // hits, sounds or scores of the batch before.
    queue.hitList.clear();
    queue.handledBalls.clear();
    std::fill(std::begin(queue.sounds), std::end(queue.sounds), false);
    queue.scoreWords.clear();
    BubbleField* field = BubbleField::getInstance();
    for (AnimationEvent* event : batch) playEvent(event, field);
    // Has to follow the events, which raise the sound flags while they play.
    playBatchSounds(chain);
    releaseBatch(batch);
    flushScoreWords();
    if (field == nullptr) return;
    AnimationBatch reflectors = applyHits(field);
    // Comes last because it may start the reflector batch at once, through a nested call that
    // clears the per-batch state used above.
    if (!reflectors.empty()) enqueueAnimationBatch(reflectors);
}

// Scores with the same combination name are merged into one floating number when the batch is
// flushed; those with an empty name go under "alone" and are shown singly.
void queueFloatingScore(const std::string& combination, std::int64_t score, std::int32_t colour,
                        std::int32_t x, std::int32_t y, std::int32_t delay)
{
    animation_queue::state().scoreWords[combination.empty() ? "alone" : combination].push_back(
        {score, colour, x, y, delay});
}

void flushScoreWords()
{
    auto& queue = animation_queue::state();
    postBoardEvent(BoardEventNames::kScoreFlowStepEnd, nullptr);
    const auto words = std::move(queue.scoreWords);
    queue.scoreWords.clear();
    BoardScreens& screens = BoardScreens::get();
    for (const auto& [name, entries] : words) {
        if (entries.empty()) continue;
        if (name == "alone") {
            for (const FloatingWordsScoreData& entry : entries) {
                const std::int64_t points = entry.score < 0 ? adjustNegativeScore(entry.score) : entry.score;
                // A loss that the limit has cut to nothing is not shown, while a plain score of 0
                // still is.
                if (entry.score < 0 && points == 0) continue;
                // The delay counts hundredths of a second on top of a fixed 0.2: a delay of 50
                // gives 0.7.
                screens.showScoreStaggered(points, entry.colour, entry.x, entry.y,
                                           0.2f + static_cast<float>(entry.delay) / 100.0f);
                animation_queue::changeScore(points);
            }
            continue;
        }
        std::int64_t total = entries.front().score;
        std::int32_t minX = entries.front().x, maxX = minX, minY = entries.front().y, maxY = minY;
        std::int64_t delaySum = entries.front().delay;
        for (std::size_t i = 1; i < entries.size(); ++i) {
            const FloatingWordsScoreData& entry = entries[i];
            // A -500 wipes out the gains summed so far instead of being offset by them: 60, 60,
            // -500 gives -500, not -380. Later entries add normally, so another 60 makes it -440
            // and a second -500 makes it -1000.
            total = total > 0 && entry.score == -500 ? -500 : total + entry.score;
            minX = std::min(minX, entry.x);
            maxX = std::max(maxX, entry.x);
            minY = std::min(minY, entry.y);
            maxY = std::max(maxY, entry.y);
            delaySum += entry.delay;
        }
        const std::int64_t points = adjustNegativeScore(total);
        if (points == 0) continue;
        const auto delay = static_cast<std::int32_t>(delaySum / static_cast<std::int64_t>(entries.size()));
        // The merged number appears at the middle of the box around all entries, after their
        // average delay: x values 10, 20 and 60 give 35.
        screens.showScoreDelayed(points, entries.front().colour, (minX + maxX) / 2, (minY + maxY) / 2, delay);
        animation_queue::changeScore(points);
    }
}

// Limits a loss so that the score does not fall below the highest target already reached, or below
// 0 if none is. With a score of 1200 and targets 1000 and 2000, -500 becomes -200; with a score of
// exactly 1000 it becomes 0.
std::int64_t adjustNegativeScore(std::int64_t points)
{
    if (points >= 0) return points;
    const GGame* level = GGame::getInstance();
    std::int64_t reached = 0;
    for (std::int64_t target : level->scoreTargets) {
        if (level->getScore() >= target) reached = std::max(reached, target);
    }
    return std::max(points, reached - level->getScore());
}

// Looks at the four direct neighbours, not the diagonals, and adds to the hits already listed
// without clearing them.
void findNeighbourMatches(const CellGrid& grid, std::int32_t column, std::int32_t row, HitList& hits)
{
    if (grid.empty()) return;
    auto blocking = [](BubbleCell* cell) { return cell->isBlockingKind(); };
    animation_queue::addNeighbour(grid, column, row + 1, hits, blocking);
    animation_queue::addNeighbour(grid, column, row - 1, hits, blocking);
    animation_queue::addNeighbour(grid, column + 1, row, hits, blocking);
    animation_queue::addNeighbour(grid, column - 1, row, hits, blocking);
}

void findNeighbourReflectors(const CellGrid& grid, std::int32_t column, std::int32_t row, HitList& hits,
                             const std::vector<BubblePosition>& directions)
{
    if (grid.empty()) return;
    static const std::vector<BubblePosition> kAll = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    auto reflector = [](BubbleCell* cell) {
        const BaseBall* ball = cell->getBall();
        return ball != nullptr && ball->getColour() == BallColour::kReflector;
    };
    // An empty direction list means all four sides. Entries are offsets, not positions: {0, 1} is
    // the cell one row further in the same column.
    for (const BubblePosition& d : directions.empty() ? kAll : directions) {
        animation_queue::addNeighbour(grid, column + d.column, row + d.row, hits, reflector);
    }
}

// This is the live list, not a copy: what callers add while a batch plays is struck after it, and
// the next batch start empties it.
HitList& currentHitList() { return animation_queue::state().hitList; }

void raiseBatchSound(BatchSound sound) { animation_queue::state().sounds[static_cast<int>(sound)] = true; }

void playBoardSound(const std::string& name) { BoardScreens::get().playSound(name); }

}  // namespace game
