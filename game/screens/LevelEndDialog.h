#pragma once

#include "screens/LayoutDialog.h"
#include "screens/LayoutPanel.h"

#include <functional>
#include <string>

namespace engine::ui {
class Button;
}

namespace game {

/// What the win and the lose dialogs share: a layout dialog that hands the end of the level
/// back to its opener when it has closed (`onClosed`, the board's "end_game"), and the press
/// feedback of their buttons.
class LevelEndDialog : public LayoutDialog {
public:
    void setOnClosed(std::function<void()> callback) { onClosed = std::move(callback); }

    void onHidden() override;

    /// The press feedback of a dialog button: began enlarges it, ended or cancelled restores it.
    /// True when the touch is the end of a press (the handler acts then).
    static bool pressFeedback(engine::Node* panel, const char* buttonName, TouchType type);
    /// "onRate": remembers that the player was asked and opens the store's rating page.
    static void rateGame();

protected:
    LevelEndDialog() = default;

private:
    std::function<void()> onClosed;
};

}  // namespace game
