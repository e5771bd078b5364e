#pragma once

// What the board benchmarks share: screens that play no sound and a level whose first move
// cascades.

#include "board/BoardScreens.h"

#include <sstream>
#include <string>

namespace boardbench {

struct QuietScreens : game::BoardScreens {
    void playSound(const std::string&) override {}
    void stopMusic() override {}
};

/// A 9 x 9 level with no line; swapping (2, 8) and (3, 8) clears three balls of colour 1 in the
/// bottom row, and the balls above drop into a line of colour 2.
inline std::string cascadeLevel()
{
    int balls[9][9];
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) balls[r][c] = 3 + (c + 2 * r) % 4;
    }
    const int row7[] = {3, 2, 2};
    const int row8[] = {1, 1, 2, 1};
    for (int c = 0; c < 3; ++c) balls[7][c] = row7[c];
    for (int c = 0; c < 4; ++c) balls[8][c] = row8[c];
    std::ostringstream out;
    out << R"({"type":"move","moveLimit":50,"numberOfColours":6,"scoreTargets":[1000000],"tileMap":[)";
    for (int r = 0; r < 9; ++r) out << (r ? "," : "") << "[1,1,1,1,1,1,1,1,1]";
    out << "],\"crysMap\":[";
    for (int r = 0; r < 9; ++r) {
        out << (r ? "," : "") << "[";
        for (int c = 0; c < 9; ++c) out << (c ? "," : "") << balls[r][c];
        out << "]";
    }
    out << "]}";
    return out.str();
}

}  // namespace boardbench
