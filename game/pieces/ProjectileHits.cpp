#include "pieces/ProjectileHits.h"

#include "board/AnimationQueue.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/SideGoals.h"
#include "pieces/BaseBall.h"
#include "pieces/CellBigRune.h"
#include "pieces/CellDeath.h"
#include "pieces/CellMedallion.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/CellSnowflake.h"
#include "pieces/CellSpider.h"

#include <algorithm>

namespace game {
namespace {
namespace projectile_hits {

/// Points a projectile scores on a cell of a kind when none are given.
struct KindPoints {
    std::int32_t kind;
    std::int64_t points;
};
constexpr KindPoints kKindPoints[] = {
    {3, 1000},  {5, 1000},  {4, 2000},  {7, 2000},  {8, 3000},  {9, 1020},  {14, 1020},
    {10, 2020}, {15, 2020}, {17, 2040}, {18, 2040}, {21, 60},   {22, 60},   {16, 40},
    {6, 20},    {11, 20},   {13, 20},   {19, 20},   {20, 100},  {25, 100},  {29, 100},
    {30, 100},  {31, 100},
};

/// Points of an obstacle removed by a projectile when none are given.
constexpr std::int64_t kObstaclePoints = 100;

constexpr std::int32_t kSpiderKind = 24;
constexpr std::int32_t kTurretKind = 27;

/// The kind a layered floor shows once its top layer has gone (ice keeps the kind it froze).
constexpr std::int32_t kLayerBelow[][2] = {{4, 3},   {7, 3},   {8, 4},   {9, 3},   {10, 4},
                                           {14, 3},  {15, 4},  {16, 13}, {17, 14}, {18, 15}};
constexpr int kMostLayers = 5;

std::int64_t orDefault(std::int64_t points, std::int64_t fallback) { return points != 0 ? points : fallback; }

std::int32_t layerBelow(const BubbleCell* cell, std::int32_t kind)
{
    if (kind == 11) return cell->getPreviousKind();
    for (const auto& entry : kLayerBelow) {
        if (entry[0] == kind) return entry[1];
    }
    return 1;
}

/// Every layer the floor loses at once counts for a collect level's obstacle goal, as it would
/// when blasts and lines take the layers one by one.
void countLostLayers(const BubbleCell* cell)
{
    std::int32_t kind = cell->getKindRaw();
    for (int layer = 0; layer < kMostLayers && kind != 1 && kind != 0; ++layer) {
        countObstacleGoal(kind);
        kind = layerBelow(cell, kind);
    }
}

/// The floor of the cell scores, counts for a collect level's obstacle goal and becomes plain
/// (portals keep their kind).
void clearFloor(BubbleCell* cell, std::int64_t points)
{
    scoreCell(cell, orDefault(points, projectilePointsForKind(cell->getKindRaw())));
    countLostLayers(cell);
    cell->setKind(1);
}

/// A projectile takes the obstacle off its cell through the obstacle's own removal (the cell
/// becomes plain, the obstacle's effect never runs), then the cell scores.
template <typename Obstacle>
void removeObstacle(BubbleCell* cell, std::int64_t points)
{
    if (Obstacle* obstacle = Obstacle::findForCell(cell)) {
        obstacle->remove();
    } else {
        cell->setKind(1);
    }
    scoreCell(cell, orDefault(points, kObstaclePoints));
}

void strikeWhatStandsOnCell(BubbleCell* cell, std::int64_t points)
{
    switch (cell->getKindRaw()) {
    case 0:
    case 1:
        return;
    case kSpiderKind:
        if (CellSpider* spider = CellSpider::findForCell(cell)) spider->kill(true, points);
        return;
    case kTurretKind:
        if (CellRocketTurret* turret = CellRocketTurret::findForCell(cell)) turret->fire(points);
        return;
    case CellBigRune::kCellKind:  // the rune breaks at once
        if (CellBigRune* rune = CellBigRune::findForCell(cell)) rune->hit(true, points);
        return;
    case CellDeath::kCellKind:
        removeObstacle<CellDeath>(cell, points);
        return;
    case CellMedallion::kCellKind:
        removeObstacle<CellMedallion>(cell, points);
        return;
    case CellSnowflake::kCellKind:
        removeObstacle<CellSnowflake>(cell, points);
        return;
    default:
        clearFloor(cell, points);
        return;
    }
}

void collectBall(BubbleCell* cell, StruckBalls& struck, std::int64_t points)
{
    BaseBall* ball = cell->getBall();
    if (ball == nullptr || ball->isIngredient() || !struck.add(ball)) return;
    ball->setScoreOverride(points);
}

}  // namespace projectile_hits
}  // namespace

StruckBalls::~StruckBalls() { clear(); }

bool StruckBalls::add(BaseBall* ball)
{
    if (ball == nullptr || contains(ball)) return false;
    ball->retain();
    balls.push_back(ball);
    return true;
}

bool StruckBalls::contains(const BaseBall* ball) const
{
    return std::find(balls.begin(), balls.end(), ball) != balls.end();
}

std::unique_ptr<std::vector<BaseBall*>> StruckBalls::take()
{
    auto taken = std::make_unique<std::vector<BaseBall*>>(balls);
    // The resolver's list retains the balls before this one lets go of them.
    for (BaseBall* ball : balls) ball->autorelease();
    balls.clear();
    return taken;
}

void StruckBalls::clear()
{
    std::vector<BaseBall*> held;
    held.swap(balls);
    for (BaseBall* ball : held) ball->release();
}

std::int64_t projectilePointsForKind(std::int32_t kind)
{
    for (const auto& entry : projectile_hits::kKindPoints) {
        if (entry.kind == kind) return entry.points;
    }
    return 0;
}

void scoreCell(const BubbleCell* cell, std::int64_t points)
{
    if (cell == nullptr || points == 0) return;
    postBoardEvent(BoardEventNames::kAddScore, points);
    const engine::Vec2 corner = BoardGeometry::cellPosition(cell->getColumn(), cell->getRow());
    BoardScreens::get().showScoreDelayed(points, 1, static_cast<std::int32_t>(corner.x),
                                         static_cast<std::int32_t>(corner.y), 0);
}

void hitCellByProjectile(BubbleCell* cell, StruckBalls& struck, std::int64_t points)
{
    if (cell == nullptr) return;
    projectile_hits::strikeWhatStandsOnCell(cell, points);
    projectile_hits::collectBall(cell, struck, points);
}

}  // namespace game
