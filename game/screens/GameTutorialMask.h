#pragma once

#include "2d/Layer.h"
#include "math/Rect.h"
#include "math/Vec2.h"

#include <functional>
#include <vector>

namespace engine {
class ClippingNode;
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace engine

namespace game {

/// The overlay of one tutorial step: it darkens the screen except for windows over chosen board
/// cells, shows a hand miming the move to make, and filters touches. A touch that begins inside
/// one of the step's allowed blocks goes on to the board; any other touch is taken and goes
/// nowhere. For a step that waits for a tap, the mask is one full-screen tap target instead.
///
/// Blocks are given as the tutorial's table writes them: (column, row, width, height) with the
/// block's left column column - 1 and its top row 9 - row, counted from the board's top left
/// cell; the block spans width columns to the right and height rows downwards.
class GameTutorialMask : public engine::Layer {
public:
    /// The cell size of the board, in the board node's space.
    static constexpr float kCell = 66.0f;

    static GameTutorialMask* create();
    /// The mask on screen, or null.
    static GameTutorialMask* getCurrent();

    GameTutorialMask();
    ~GameTutorialMask() override;

    bool init() override;
    /// Leaves the block undarkened.
    void addHole(int column, int row, int width, int height);
    /// Lets touches that begin inside the block through to the board; with `withHand` the hand
    /// mimes the move over it.
    void allowRect(int column, int row, int width, int height, bool withHand);
    /// Shows the hand over the block whose top left cell is (column, row), counted from 0.
    void showHand(int column, int row, int width, int height);
    /// A callback makes the mask a full-screen tap target that runs it as soon as a finger
    /// touches; an empty one takes the tap target away.
    void setTouchCallback(const std::function<void()>& callback);

    /// True when a world point lies in none of the allowed blocks (edges count as inside);
    /// false while there are none.
    bool isOutside(const engine::Vec2& world) const;
    /// The blocks touches may begin in, in world coordinates.
    const std::vector<engine::Rect>& getAllowedRects() const { return allowedRects; }
    /// The undarkened windows, in the mask's space.
    std::vector<engine::Rect> getHoles() const;
    engine::Sprite* getHand() const { return hand; }

private:
    /// The block's lower left corner in the board node's space.
    static engine::Vec2 blockOrigin(int column, int row, int height);
    /// The block's size on screen.
    static engine::Size blockSize(int width, int height);
    void addTouchFilter();

    engine::ClippingNode* clipper = nullptr;
    engine::Node* stencil = nullptr;
    engine::Sprite* hand = nullptr;
    std::vector<engine::Rect> allowedRects;
    std::function<void()> touchCallback;
};

}  // namespace game
