#pragma once

#include <cstdint>

namespace game {

/// The colour field of a ball. 1..6 are the six playable colours.
namespace BallColour {
constexpr std::int32_t kNone = 0;
constexpr std::int32_t kBlue = 1;
constexpr std::int32_t kGreen = 2;
constexpr std::int32_t kYellow = 3;  ///< counted as "orange"
constexpr std::int32_t kRed = 4;
constexpr std::int32_t kViolet = 5;
constexpr std::int32_t kGrey = 6;  ///< counted as "yellow"
constexpr std::int32_t kCube = 7;
constexpr std::int32_t kIngredient1 = 8;
constexpr std::int32_t kIngredient2 = 9;
constexpr std::int32_t kWheel = 11;
constexpr std::int32_t kReflector = 12;

/// How many playable colours there are (kBlue to kGrey).
constexpr std::int32_t kPlainCount = 6;

/// True for the six playable colours.
inline bool isPlain(std::int32_t colour) { return colour >= kBlue && colour < kBlue + kPlainCount; }
}  // namespace BallColour

/// The special kind of a ball.
namespace BallKind {
constexpr std::int32_t kPlain = 0;
constexpr std::int32_t kHorizontalLine = 1;
constexpr std::int32_t kVerticalLine = 2;
constexpr std::int32_t kBomb = 3;
constexpr std::int32_t kColourCube = 4;
constexpr std::int32_t kFiredBomb = 5;
constexpr std::int32_t kFiredHorizontalLine = 6;
constexpr std::int32_t kFiredVerticalLine = 7;
constexpr std::int32_t kFiredColourCube = 8;
constexpr std::int32_t kButterfly = 9;
constexpr std::int32_t kWheel = 10;
constexpr std::int32_t kReflector = 12;
constexpr std::int32_t kTimeBomb = 13;
constexpr std::int32_t kQuestion = 14;
constexpr std::int32_t kMinus = 15;
constexpr std::int32_t kDeathCrystal = 16;
constexpr std::int32_t kChest = 17;
constexpr std::int32_t kColourPot = 18;
constexpr std::int32_t kColouredCrystal = 19;
}  // namespace BallKind

/// The animation state of a ball, posted with every change.
namespace BallState {
constexpr std::int32_t kIdle = 0;
constexpr std::int32_t kMoving = 1;
constexpr std::int32_t kDestroyed = 2;
constexpr std::int32_t kFalling = 5;
constexpr std::int32_t kLanding = 9;
constexpr std::int32_t kTransformed = 11;
}  // namespace BallState

/// Names of the events on the balls' and the cells' dispatchers.
constexpr const char* kBallStateChangeEvent = "ball_state_change";
constexpr const char* kBallClickEvent = "ball_click";
constexpr const char* kCellPassabilityChangeEvent = "cell_passability_change";

}  // namespace game
