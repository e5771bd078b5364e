#pragma once

namespace engine {
class EventListenerKeyboard;
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

namespace game {

/// The platform's back key (a desktop's Escape): when released, it presses the back button of
/// the screen in front, as a tap of the player's on that button would. In front is the dialog
/// on top when a dialog is open (its close, continue or back button; a dialog without one
/// ignores the key, and so does any dialog while it comes or goes), otherwise the screen below
/// the dialogs (the level map's way back to the menu). The menu and a level in play have no back
/// button, so the key does nothing there.
class BackKey {
public:
    /// Registers the key's listener on the director's event dispatcher (fixed priority, so it
    /// outlives scene changes) and returns it; the dispatcher keeps it.
    static engine::EventListenerKeyboard* install();

    /// The back button the key would press now, or null when the screen in front has none.
    static engine::ui::Widget* findBackButton();

    /// Taps the back button in front; false when there is none.
    static bool press();

    /// The button among `root` and its visible descendants whose callback leads back: of the
    /// back callbacks, the first in order of preference that an enabled widget carries.
    static engine::ui::Widget* findBackButtonIn(engine::Node* root);
};

}  // namespace game
