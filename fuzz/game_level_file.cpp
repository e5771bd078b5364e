// Level file reader: any text (or enciphered bytes) must load or be refused without a crash,
// and a loaded level must describe a board the board can build.
#include "base/Log.h"
#include "shell/GGame.h"
#include "shell/SaveCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using game::GGame;
    static const bool quiet = (engine::setLogListener([](const std::string&) {}), true);
    (void)quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    GGame* level = GGame::getInstance();
    std::string text = bytes;
    if (auto plain = game::SaveCipher::decipher(bytes)) {
        text = *plain;
    }
    if (!level->loadLevelFromText(1, text, "fuzz input")) {
        if (!level->tileMap.empty() || !level->scoreTargets.empty()) std::abort();
        return 0;
    }
    if (level->tileMap.empty()) {
        return 0;  // a "new_game" without data loads nothing
    }
    if (level->tileMap.size() > GGame::kMaxRows) std::abort();
    for (const auto& row : level->tileMap) {
        if (row.size() != level->tileMap[0].size() || row.size() > GGame::kMaxColumns) std::abort();
    }
    if (level->scoreTargets.empty()) std::abort();
    level->readIngredients();
    for (int i = 0; i < 4; ++i) {
        level->pickIngredientToSpawn(true);
    }
    return 0;
}
