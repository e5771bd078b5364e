#pragma once

#include "screens/LayoutDialog.h"

namespace game {

/// The pause dialog of a level ("pause.csb"): go on playing, leave the level, or leave it and
/// start it again. The board stays paused while it is open. One at most is open.
class PausePanelDialog : public LayoutDialog {
public:
    static constexpr const char* kLayoutFile = "pause.csb";

    /// Opens the dialog; nothing while one is open.
    static PausePanelDialog* open();
    static PausePanelDialog* getInstance();

    ~PausePanelDialog() override;

    /// Closes the dialog and resumes the level.
    static void continueLevel();
    /// Closes the dialog and leaves the level (end code 4); `restart` opens its start dialog
    /// again once the map is back.
    static void leaveLevel(bool restart);
    /// The dialog closes in the frame after an answer: true for the first answer (or with no
    /// dialog open), false for any later one, which then must change nothing.
    static bool takeAnswer();

    /// The player goes back from the paused level: the question whether to leave it covers the
    /// panel's own buttons (its "Continue" and "Exit" do what the panel's continue and exit do).
    /// False when the layout has no such question or it is already asked.
    bool askToQuit();
    static constexpr const char* kQuitQuestionName = "quit_sure";

protected:
    void placePanel(engine::Node* layoutPanel, float scale) override;

private:
    PausePanelDialog() = default;

    /// Continue, leave or restart was chosen: the dialog takes no other answer.
    bool answered = false;
};

}  // namespace game
