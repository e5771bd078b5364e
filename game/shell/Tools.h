#pragma once

#include "base/Color.h"

#include "math/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace game {

/// The game's small utilities: time, dates, the game-wide random number, numbers and texts.
/// Time is read from the engine's Clock, randomness from GameRandom.
class Tools {
public:
    /// Calendar time in milliseconds since the epoch.
    static std::uint64_t getCurrentMillis();
    /// Today's local date as "YYYY-MM-DD".
    static std::string getDateString();
    /// A uniform random value in [0, 1); never 1.
    static float random();
    /// A raw random value v for n = 0, 0 for n = -1, v % n otherwise.
    static int randomInt(int n);
    /// The decimal texts of `values` joined by `separator`.
    static std::string joinInts(const std::vector<int>& values, const std::string& separator);
    /// True when |a - b| is at most the single-precision epsilon.
    static bool floatEquals(float a, float b);
    /// 0xRRGGBB as a colour.
    static engine::Color3B hexToColor3B(int rgb);
    /// True when `path` (taken without the search paths) opens for reading.
    static bool fileExists(const std::string& path);
    /// Replaces every occurrence of `search` (not empty; an empty one changes nothing) scanning
    /// left to right; inserted text is never scanned again.
    static void replaceAll(std::string& text, const std::string& search,
                           const std::string& replacement);

    /// Makes `node` tappable: a touch inside its content rectangle (edges included) on a node
    /// whose ancestors are all visible is claimed and scales the node by `pressScale` while
    /// pressed (a pressScale of 1 leaves the node's scale alone, whatever it has become since).
    /// The callback runs on touch down when pressScale <= 1, else on release. An empty callback
    /// registers nothing.
    static void addTouchListener(engine::Node* node, const std::function<void()>& callback,
                                 bool swallow, float pressScale);
    /// The same, the callback receiving the touch point in world coordinates.
    static void addTouchListener2(engine::Node* node,
                                  const std::function<void(const engine::Vec2&)>& callback,
                                  bool swallow, float pressScale);
};

}  // namespace game
