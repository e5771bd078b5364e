#pragma once

#include "2d/Layer.h"

#include <deque>
#include <vector>

namespace engine {
class LayerColor;
}

namespace game {

/// 0 closed, 1 showing, 2 shown, 3 hiding.
enum DialogState : int { kDialogClosed = 0, kDialogShowing = 1, kDialogShown = 2, kDialogHiding = 3 };

/// The base of the game's modal dialogs: a full-screen layer with a dimmed backdrop, added to
/// the one dialog root layer that the display scene keeps above the map and the level.
///
/// Dialogs opened with `show` stack up, the newest on top (`currentDialog`). Dialogs opened
/// with `popup` wait in a queue ordered by `priority` (higher first, equal ones in order of
/// arrival) and appear one after another. Every appearance and disappearance happens in the
/// next frame. Closing a queued dialog posts "UI_UPDATE_DIALOG" on the game's bus.
class Dialog : public engine::Layer {
public:
    /// The layer every dialog is added to; created on the first request and kept for the run.
    static engine::Layer* getRootLayer();
    /// The dialog last opened with `show` and not yet closed, or null.
    static Dialog* getCurrentDialog();
    /// The dialogs opened with `show`, the top last.
    static const std::deque<Dialog*>& getShownDialogs();
    /// The queued dialogs; the first is on screen or about to appear.
    static const std::vector<Dialog*>& getPendingDialogs();
    /// True when no dialog is on the stack or in the queue.
    static bool noDialogOpen();
    /// Whether the bottom banner may show during the current level (set by the level's
    /// display); while false, every step of showing and hiding hides the banner.
    static bool isBannerAllowed();
    static void setBannerAllowed(bool allowed);
    /// Forgets every open dialog and lets the root layer go (also done at a director reset).
    static void resetAll();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Opens on top of the shown dialogs; nothing while showing or shown, or while already on
    /// the stack (a second call in the same frame).
    virtual void show();
    /// Queues the dialog; it appears when the dialogs ahead of it have closed.
    virtual void popup();
    virtual void onShowStart();
    /// Fades the backdrop in and plays "dialog_show".
    virtual void onShow();
    virtual void onShown();
    /// Closes the dialog in the next frame; nothing when closed or hiding, or when a queued
    /// dialog that has not appeared is asked.
    virtual void hide();
    /// Fades the backdrop out and plays "dialog_show".
    virtual void onHide();
    virtual void onHideStart();
    /// Removes the dialog and lets the next queued one appear.
    virtual void onHidden();

    int getPriority() const { return priority; }
    void setPriority(int value) { priority = value; }
    DialogState getState() const { return state; }
    engine::LayerColor* getBackdrop() const { return backdrop; }

protected:
    Dialog() = default;
    /// Adds a touch listener that claims and swallows every touch over the dialog.
    void swallowTouches();

private:
    void appear();
    void runNextFrame(void (Dialog::*operation)());

    int priority = 0;
    DialogState state = kDialogClosed;
    engine::LayerColor* backdrop = nullptr;
};

}  // namespace game
