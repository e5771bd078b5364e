#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

/// The board's highlight tiles, one per board cell, hidden until they flash: in rings from the
/// top-left corner when the level ends, and in a wave from the centre lines when an undo restores
/// the board. A tile is a child of the background only while it flashes. The background made
/// last is the current one.
class BubbleBackground : public engine::Node {
public:
    using CellMap = std::vector<std::vector<std::int32_t>>;
    using TileStep = std::function<void(std::int32_t column, std::int32_t row)>;

    /// A new autoreleased background, which becomes the current one; null on failure.
    static BubbleBackground* create();
    /// The current background, or null.
    static BubbleBackground* current();
    ~BubbleBackground() override;

    /// Releases the old tiles, copies the map and makes one hidden tile per non-zero entry.
    void setup(const CellMap& map);
    /// Rings of flashes from the top-left corner; unless `once`, again every 10 s.
    void playRingAnimation(bool once);
    /// A flash wave from the middle row and column to the corners.
    void playWaveAnimation();
    /// The wave that marks an undo: on the current background (if any), and told to the screens.
    static void playWave();
    /// A tile shows at opacity 102 and, 0.07 s later, `continuation` runs.
    void flashTile(std::int32_t column, std::int32_t row, const TileStep& continuation);
    /// A tile shows at opacity 204 and, 0.07 s later, flashes once more before it goes.
    void brightenTile(std::int32_t column, std::int32_t row);
    /// A tile leaves the background.
    void removeTile(std::int32_t column, std::int32_t row);
    /// The tile of a cell, or null (a hole or outside the map).
    engine::Sprite* getTile(std::int32_t column, std::int32_t row) const;

private:
    BubbleBackground() = default;
    void releaseTiles();
    void startFlashAfter(float seconds, std::int32_t column, std::int32_t row);

    std::vector<std::vector<engine::Sprite*>> tiles;  // tiles[column][row]
    CellMap map;
};

}  // namespace game
