#pragma once

#include "screens/LayoutDialog.h"

#include <map>
#include <string>

namespace game {

class LevelStartPanel;

/// The level start dialog: opened from the map for one level, it shows the level's number and
/// goals and the boosters to take along. Play spends a life (through the top bar) and starts the
/// level once the dialog has closed; the close button just closes it. One at most is live.
///
/// A level file that is missing, damaged or enciphered with another key opens no dialog: the
/// player sees a short notice, keeps the life, and the map stays as it was.
class StartLevelDialog : public LayoutDialog {
public:
    static constexpr const char* kLayoutFile = "LeverStartLayer.csb";

    /// Opens the dialog for `level`: nothing when the level is above the level reached, in the
    /// bonus series (1000 to 1999), or while a start dialog is live. False when no dialog opened.
    static bool showForLevel(int level);
    /// The live dialog, or null.
    static StartLevelDialog* getInstance();
    /// Shows a short notice over the current scene that fades by itself.
    static void showNotice(const std::string& text);

    ~StartLevelDialog() override;

    /// Adds or removes a booster among those taken along.
    void toggleBooster(const std::string& boosterId);
    const std::map<std::string, bool>& getChosenBoosters() const { return chosenBoosters; }
    int getLevel() const { return level; }

    /// After the life is taken: starts the level when the dialog has closed.
    void play();
    /// Closes without playing; nothing once Play has been pressed.
    void close();

    /// The tutorial's first step of the level, unless a step is on screen.
    void onShown() override;
    void onHide() override;
    void onHidden() override;

    bool isStarted() const { return started; }

private:
    StartLevelDialog() = default;
    bool initForLevel(int levelNumber);
    void startLevel();

    bool started = false;
    bool playPressed = false;
    int level = 0;
    std::map<std::string, bool> chosenBoosters;
};

}  // namespace game
