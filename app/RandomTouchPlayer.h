#pragma once

#include "math/Vec2.h"
#include "platform/linux/TouchScript.h"

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace engine {
class GLView;
class Node;
}  // namespace engine

namespace app {

/// A seeded random player for long headless runs: every few frames a gesture, chosen by lot
/// from a tap on one of the buttons shown (the touch-enabled widgets on screen, so it finds its
/// way through the menu, the map, the dialogs, the levels and the shop), a swipe of one board
/// cell anywhere, a tap anywhere, or a pause that lets animations and dialogs run their course.
/// The same seed on the same build gives the same run, as headless frames are deterministic.
class RandomTouchPlayer {
public:
    /// Design points of one board cell: a swipe that starts on a piece swaps it with its neighbour.
    static constexpr float kSwipeLength = 72.0f;

    explicit RandomTouchPlayer(std::uint32_t seed);

    /// Plays the touches of `frame` on the view; `scene` is the running scene (may be null).
    void play(std::uint64_t frame, engine::GLView& view, engine::Node* scene);

    /// The centres, in design points, of the touch-enabled widgets of `root` that are shown
    /// (with every ancestor visible) and whose centre lies inside `area`.
    static std::vector<engine::Vec2> buttonsShown(engine::Node* root, const engine::Vec2& area);

private:
    struct Touch {
        std::uint64_t frame;
        engine::TouchScript::Phase phase;
        engine::Vec2 point;
    };

    void planGesture(std::uint64_t frame, engine::GLView& view, engine::Node* scene);

    std::mt19937 _random;
    std::deque<Touch> _touches;
    std::uint64_t _nextGesture = 30;  // the first frames load the menu
};

}  // namespace app
