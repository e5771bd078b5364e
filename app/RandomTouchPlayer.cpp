/*
 * Turns a seeded random sequence into touches on the view. `play` is called with a rising frame
 * number; once the queue is empty and the waiting time is over, it plans one gesture as touches
 * stamped with their frames, then delivers those that are due. Gestures therefore do not overlap.
 * Every choice draws from the one generator, so adding, removing or reordering a draw changes all
 * that follows for a given seed.
 */
#include "RandomTouchPlayer.h"

#include "platform/GLView.h"
#include "scene/Node.h"
#include "scene/ProtectedNode.h"
#include "ui/Widget.h"

#include <algorithm>

namespace app {

namespace {
namespace random_touch_player {

// Walks the tree depth first and appends to `centres`, a parent before its children, so an
// unchanged tree gives the same order and a drawn index means the same button.
void collectButtons(engine::Node* node, const engine::Vec2& area, std::vector<engine::Vec2>& centres)
{
    // Stopping here drops the whole subtree, which keeps buttons of a hidden dialog out even when
    // they are visible themselves.
    if (node == nullptr || !node->isVisible()) return;
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) {
        // A widget that fails this test is left out, but its children are still searched below.
        if (widget->isTouchEnabled() && widget->isEnabled()) {
            const engine::Size size = widget->getContentSize();
            const engine::Vec2 centre = widget->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
            if (centre.x >= 0 && centre.y >= 0 && centre.x <= area.x && centre.y <= area.y) centres.push_back(centre);
        }
    }
    for (engine::Node* child : node->getChildren()) collectButtons(child, area, centres);
    // Protected children are kept apart from the list `getChildren` returns, so they need a walk
    // of their own.
    if (auto* protectedNode = dynamic_cast<engine::ProtectedNode*>(node)) {
        for (engine::Node* child : protectedNode->getProtectedChildren()) collectButtons(child, area, centres);
    }
}

}  // namespace random_touch_player
}  // namespace

RandomTouchPlayer::RandomTouchPlayer(std::uint32_t seed) : _random(seed) {}

std::vector<engine::Vec2> RandomTouchPlayer::buttonsShown(engine::Node* root, const engine::Vec2& area)
{
    std::vector<engine::Vec2> centres;
    random_touch_player::collectButtons(root, area, centres);
    return centres;
}

void RandomTouchPlayer::play(std::uint64_t frame, engine::GLView& view, engine::Node* scene)
{
    if (_touches.empty() && frame >= _nextGesture) planGesture(frame, view, scene);
    // Touches are queued in frame order, so looking at the front is enough. A gesture planned just
    // above starts in this same call, and `<=` also delivers touches whose frame was skipped.
    while (!_touches.empty() && _touches.front().frame <= frame) {
        engine::TouchScript::deliverTouch(_touches.front().phase, _touches.front().point, view);
        _touches.pop_front();
    }
}

void RandomTouchPlayer::planGesture(std::uint64_t frame, engine::GLView& view, engine::Node* scene)
{
    using Phase = engine::TouchScript::Phase;
    const engine::Size design = view.getDesignResolutionSize();
    const engine::Vec2 area(design.width, design.height);
    std::uniform_real_distribution<float> anyX(0.0f, area.x);
    std::uniform_real_distribution<float> anyY(0.0f, area.y);
    // Out of 100 draws, 45 aim at a button, 37 swipe, 10 tap anywhere and 8 pause.
    const int kind = std::uniform_int_distribution<int>(0, 99)(_random);
    std::uint64_t end = frame;
    const auto tap = [&](engine::Vec2 at) {
        end = frame + static_cast<std::uint64_t>(std::uniform_int_distribution<int>(1, 6)(_random));
        _touches.push_back({frame, Phase::BEGAN, at});
        _touches.push_back({end, Phase::ENDED, at});
    };
    if (kind < 45) {  // a button shown
        const std::vector<engine::Vec2> buttons = buttonsShown(scene, area);
        // The index draw below needs a non-empty list, since `size() - 1` would wrap round at
        // zero.
        if (buttons.empty()) {
            tap({anyX(_random), anyY(_random)});
        } else {
            tap(buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(_random)]);
        }
    } else if (kind < 82) {  // a swipe to a neighbouring cell
        static const float kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const int d = std::uniform_int_distribution<int>(0, 3)(_random);
        const engine::Vec2 from(anyX(_random), anyY(_random));
        // Near an edge the swipe gets shorter instead of leaving the design area: from x = 600 to
        // the right in a width of 640 it ends at 640, not 672.
        const engine::Vec2 to(std::clamp(from.x + kSteps[d][0] * kSwipeLength, 0.0f, area.x),
                              std::clamp(from.y + kSteps[d][1] * kSwipeLength, 0.0f, area.y));
        _touches.push_back({frame, Phase::BEGAN, from});
        _touches.push_back({frame + 1, Phase::MOVED, (from + to) * 0.5f});
        _touches.push_back({frame + 2, Phase::MOVED, to});
        _touches.push_back({frame + 3, Phase::ENDED, to});
        end = frame + 3;
    } else if (kind < 92) {  // anywhere
        tap({anyX(_random), anyY(_random)});
    } else {  // a pause
        // Queues no touch; only the later `end` holds back the next gesture.
        end = frame + static_cast<std::uint64_t>(std::uniform_int_distribution<int>(60, 300)(_random));
    }
    // Counted from the gesture's last frame: a swipe planned at frame 100 ends at 103, so the next
    // gesture comes between frames 107 and 143.
    _nextGesture = end + static_cast<std::uint64_t>(std::uniform_int_distribution<int>(4, 40)(_random));
}

}  // namespace app
