#pragma once

#include <cstdint>

namespace game {

/// A board coordinate: column, then row. (-1, -1) means no position.
struct BubblePosition {
    std::int32_t column = -1;
    std::int32_t row = -1;

    BubblePosition() = default;
    BubblePosition(std::int32_t c, std::int32_t r) : column(c), row(r) {}

    bool operator==(const BubblePosition& other) const
    {
        return column == other.column && row == other.row;
    }
    bool operator!=(const BubblePosition& other) const { return !(*this == other); }
};

}  // namespace game
