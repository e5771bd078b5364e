#pragma once

// Helpers of the booster tests: a small puzzle fixture with one move, booster records the player
// owns, and a fixture that selects, applies and counts boosters through the controller.

#include "BoardTestSupport.h"

#include "pieces/ControllerBoosters.h"
#include "shell/GameConfig.h"
#include "shell/PlayerRecords.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>

namespace boardtest {

/// A 5 x 5 puzzle without lines whose last row holds a move (swap its third and fourth balls);
/// cells of `tiles` other than kind 1 hold no ball.
inline LevelSetup movePuzzle(Rows tiles = plainTiles(5, 5))
{
    LevelSetup setup;
    setup.type = "puzzle";
    setup.tileMap = tiles;
    setup.crysMap = {{1, 2, 3, 4, 5}, {2, 3, 4, 5, 1}, {3, 4, 5, 1, 2}, {4, 5, 1, 2, 3}, {5, 5, 1, 5, 4}};
    for (std::size_t r = 0; r < tiles.size(); ++r) {
        for (std::size_t c = 0; c < tiles[r].size(); ++c) {
            if (tiles[r][c] != 1) setup.crysMap[r][c] = 0;
        }
    }
    return setup;
}

/// A booster record with `id` and `name`, one of which the player owns.
inline std::unique_ptr<game::Booster> makeBooster(const char* id, const char* name)
{
    rapidjson::Document document;
    const std::string text = std::string("{\"id\":\"") + id + "\",\"name\":\"" + name +
                             "\",\"type\":\"board\",\"image\":\"b.png\",\"count\":\"1\"}";
    document.Parse(text.c_str());
    game::addUserBooster(std::atoi(id), 1);
    return std::make_unique<game::Booster>(document);
}

class BoosterTest : public BoardTest {
protected:
    game::ControllerBoosters* controller() const { return game::ControllerBoosters::getInstance(); }
    /// Selects the booster and applies it to the cell; the result of the application.
    bool useOn(const game::Booster& booster, int column, int row)
    {
        EXPECT_TRUE(controller()->select(&booster));
        const bool applied = controller()->applyToCell(field()->getCell(column, row), false);
        settle();
        return applied;
    }
    int uses(const char* name) const
    {
        const auto& counts = controller()->getUseCounts();
        const auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }
};

}  // namespace boardtest
