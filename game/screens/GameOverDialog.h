#pragma once

#include "screens/LevelEndDialog.h"

namespace game {

/// The lose dialog: the level's goals again, so the player sees what was missed; back to the
/// map, or play the level again, or rate the game. One at most exists.
class GameOverDialog : public LevelEndDialog {
public:
    static constexpr const char* kLayoutFile = "GameOverPanle.csb";

    /// Opens the dialog with `onClosed` run when it has closed; nothing while one exists.
    static GameOverDialog* open(std::function<void()> onClosed);
    static GameOverDialog* getInstance();

    ~GameOverDialog() override;

    void onShowStart() override;

private:
    GameOverDialog() = default;
};

}  // namespace game
