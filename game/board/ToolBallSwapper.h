#pragma once

#include "base/Ref.h"

#include <cstdint>

namespace engine {
class EventListenerCustom;
}

namespace game {

class BaseBall;

/// Turns the player's swipes on balls into moves: checks that two balls may be swapped, asks the
/// resolver whether the swap makes a match and queues the swap followed by the board's
/// resolution or by the swap back. Refuses input whenever the board is busy.
class ToolBallSwapper : public engine::Ref {
public:
    /// Registers the live swapper; no selection, not listening.
    ToolBallSwapper();
    ~ToolBallSwapper() override;

    /// The live swapper, or null.
    static ToolBallSwapper* getInstance();

    /// Listens for "ball_click" on the balls' dispatcher (replacing any other such listener).
    void enable();
    /// Stops listening and clears the selection.
    void disable();
    /// Enables the swapper and clears its selection.
    void reset();
    bool isEnabled() const { return clickListener != nullptr; }
    void clearSelection();
    void select(BaseBall* ball);
    BaseBall* getSelected() const { return selected; }

    /// A swipe started on `ball`: it becomes the selection when input is accepted.
    void onBallTouch(BaseBall* ball);
    /// A ball was clicked (the neighbour of a swipe): selects it or swaps it with the selection.
    void onBallClick(BaseBall* clicked);
    /// Swaps the two balls and queues the resolution or the swap back.
    void trySwap(BaseBall* selectedBall, BaseBall* clicked);

    /// Swap attempts since the last delivered ingredient (-1 right after a delivery).
    static std::int32_t swapsSinceIngredient;

private:
    bool acceptsInput(const BaseBall* ball) const;
    void paceIngredients();

    engine::EventListenerCustom* clickListener = nullptr;
    BaseBall* selected = nullptr;
};

}  // namespace game
