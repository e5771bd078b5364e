#pragma once

#include "screens/LevelEndDialog.h"

#include <cstdint>

namespace game {

/// The lose dialog: why the level was lost, and the level's goals again, so the player sees what was missed; back to the
/// map, or play the level again, or rate the game. One at most exists.
class GameOverDialog : public LevelEndDialog {
public:
    static constexpr const char* kLayoutFile = "GameOverPanle.csb";

    /// Opens the dialog with `onClosed` run when it has closed; nothing while one exists.
    static GameOverDialog* open(std::function<void()> onClosed);
    static GameOverDialog* getInstance();
    /// The localized key of the title that says why a level ended with `code` was lost
    /// (`LevelEndReason`): out of moves, out of time, too few points, no move left, a time bomb,
    /// a death crystal or a death cell.
    static const char* reasonKey(std::int32_t code);

    ~GameOverDialog() override;

    void onShowStart() override;

private:
    GameOverDialog() = default;
};

}  // namespace game
