#pragma once

#include "screens/Dialog.h"

#include <string>

namespace game {

/// What the game's dialogs share: a panel built from a layout file, scaled by the panel scale
/// and placed on the screen (centred unless the dialog says otherwise), playing its file's timeline once; every touch over the dialog is
/// taken. The dialog is shown as soon as it appears and removed as soon as it hides.
class LayoutDialog : public Dialog {
public:
    /// A dialog around the panel of `layoutFile`; null when the file gives no panel.
    static LayoutDialog* create(const std::string& layoutFile);

    bool initWithLayout(const std::string& layoutFile);

    void onShow() override;
    void onHide() override;

    /// The panel of the layout file.
    engine::Node* getPanel() const { return panel; }

    /// A dialog closes in the frame after an answer: true for the first answer to `dialog` (or
    /// with none on show), false for any later one (two taps in one frame), which then must
    /// change nothing.
    static bool takeFirstAnswer(LayoutDialog* dialog);

protected:
    LayoutDialog() = default;
    /// Places the scaled panel: by default the box of what it draws is centred on the visible
    /// area. Dialogs with a place of their own override it.
    virtual void placePanel(engine::Node* layoutPanel, float scale);

private:
    engine::Node* panel = nullptr;
    bool answered = false;
};

}  // namespace game
