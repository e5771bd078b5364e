#pragma once

#include "screens/LevelEndDialog.h"

namespace game {

/// The win dialog: the score, the best score and the stars of the level just won; the next
/// level, back to the map, or rate the game. One at most exists.
class GameWinDialog : public LevelEndDialog {
public:
    static constexpr const char* kLayoutFile = "GameWinPanle.csb";

    /// Opens the dialog with `onClosed` run when it has closed; nothing while one exists.
    static GameWinDialog* open(std::function<void()> onClosed);
    static GameWinDialog* getInstance();

    ~GameWinDialog() override;

private:
    GameWinDialog() = default;
};

}  // namespace game
