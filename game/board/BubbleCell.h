#pragma once

#include "scene/Node.h"

#include <cstdint>

namespace engine {
class EventCustom;
class EventDispatcher;
class EventListenerCustom;
class Ref;
}  // namespace engine

namespace game {

class AnimationEvent;
class BaseBall;

/// The payload of "cell_passability_change".
struct CellKindChangeData {
    AnimationEvent* event = nullptr;
    class BubbleCell* cell = nullptr;
    std::int32_t previousKind = 0;
};

/// One square of the board: its kind (0 hole ... 33 portal entrance), the kind it had before it
/// froze, its grid position and its ball. Every kind change goes through `setKind`. A data node,
/// never added to the scene.
class BubbleCell : public engine::Node {
public:
    /// A new autoreleased cell of `kind`; unless `silent`, it listens to its ball's destruction.
    static BubbleCell* create(std::int32_t kind, bool silent);
    ~BubbleCell() override;

    /// The cells' own dispatcher ("cell_passability_change"), made on first use.
    static engine::EventDispatcher* cellDispatcher();

    /// A silent copy with the same kind, ball (retained) and position; previousKind is 1.
    BubbleCell* clone() const;

    void setGridPosition(std::int32_t c, std::int32_t r)
    {
        column = c;
        row = r;
    }
    std::int32_t getColumn() const { return column; }
    std::int32_t getRow() const { return row; }
    std::int32_t getKind() const { return kind; }
    std::int32_t getKindRaw() const { return kind; }
    std::int32_t getPreviousKind() const { return previousKind; }
    /// Gives a rebuilt frozen cell back the kind under its ice (no event, no redraw).
    void setPreviousKind(std::int32_t under) { previousKind = under; }
    /// The ball, or null on kinds 21 and 29 (a hidden ball).
    BaseBall* getBall() const;
    /// The ball whatever the kind.
    BaseBall* getBallRaw() const { return ball; }
    /// Retains the new ball and releases the old one.
    void setBall(BaseBall* newBall);
    /// Removes the ball node from its parent, releases it and clears the cell.
    void removeBall();

    /// Changes the kind (never on portals), posting "redraw_cell" and making obstacle objects.
    void setKind(std::int32_t newKind);
    /// 3 becomes 7, 4 becomes 8, any other kind 5; through setKind when `throughSetKind`.
    void raiseLayer(bool throughSetKind);

    /// A special ball's blast reaches the cell.
    void onHitByExplosion();
    /// A match next to the cell.
    void onHitFromNeighbour();
    /// The cell's own ball is cleared: strip a floor layer and post "cell_passability_change".
    bool onBallRemoved(AnimationEvent* event);

    // Kind predicates.
    static bool isBlockingKindCode(std::int32_t kind);
    static bool isAntiMoveKindCode(std::int32_t kind);
    static bool isHitImmuneKindCode(std::int32_t kind);
    static bool isClearGoalKindCode(std::int32_t kind);
    bool isBlockingKind() const { return isBlockingKindCode(kind); }
    bool isAntiMoveKind() const { return isAntiMoveKindCode(kind); }
    bool isHitImmuneKind() const { return isHitImmuneKindCode(kind); }
    /// On a frozen cell, answers for the kind under the ice.
    bool isClearGoalKind() const;
    bool isMovableKind() const;
    bool isPassable() const;
    bool isHole() const { return kind == 0; }
    bool hidesBall() const { return kind == 21 || kind == 29; }

    // Kind and ball tests.
    bool canReceiveBall() const;
    bool hasMovableBall() const;
    bool isConvertTarget() const;
    bool isFreezeTarget() const;
    bool isSpiderTarget() const;

    /// Non-owning back pointers set by the obstacle objects.
    engine::Ref* spider = nullptr;
    engine::Ref* obstacle = nullptr;
    /// The big rune covering the cell (kind 23), not owned.
    engine::Ref* rune = nullptr;

private:
    BubbleCell() = default;
    void onBallStateChange(engine::EventCustom* event);
    void applyDamage(const std::int32_t (*table)[2], std::size_t count);

    std::int32_t kind = 1;
    std::int32_t previousKind = 1;
    std::int32_t column = 0;
    std::int32_t row = 0;
    BaseBall* ball = nullptr;
    engine::EventListenerCustom* ballListener = nullptr;
};

}  // namespace game
