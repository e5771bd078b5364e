#pragma once

#include "BotStrategy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace level_bot {

/// A won game of one level, as winning_lines.txt stores it: the level, the run seed of its game and
/// the moves that won it ("LEVEL SEED c,r>c,r ...", '#' lines are comments).
struct WinningLine {
    int level = 0;
    std::uint32_t seed = 0;
    std::vector<Move> moves;
    std::string error;  ///< what does not read in the line; empty when it all reads
};

/// The lines of the file at `path`, in file order; none when it cannot be read.
std::vector<WinningLine> readWinningLines(const std::string& path);

}  // namespace level_bot
