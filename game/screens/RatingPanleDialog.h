#pragma once

#include "screens/LayoutDialog.h"

namespace game {

/// The rating dialog ("RatingPanle.csb"): asks the player to rate the game in the store. The
/// display scene opens it after some finished levels until the player has gone to rate
/// (`ratingDialogDue`). One at most exists.
class RatingPanleDialog : public LayoutDialog {
public:
    static constexpr const char* kLayoutFile = "RatingPanle.csb";
    /// The panel's drawn size, which the dialog centres.
    static constexpr float kPanelWidth = 530.0f;
    static constexpr float kPanelHeight = 480.0f;

    /// A new dialog, autoreleased (it becomes the instance); null when its layout gives no panel.
    static RatingPanleDialog* create();
    static RatingPanleDialog* getInstance();

    ~RatingPanleDialog() override;

    /// Queued as the other dialogs are; a running tutorial ends.
    void popup() override;

protected:
    void placePanel(engine::Node* layoutPanel, float scale) override;

private:
    RatingPanleDialog() = default;
};

/// Opens the rating dialog unless one exists.
void openRatingDialog();

/// Whether the rating dialog is due after a level, the finished-level count `dieTimes` already
/// raised: never once the player went to rate; for players at level 5 or beyond only after an
/// even count; then after levels 11, 16, 21 and every fifth level on.
bool ratingDialogDue(int level, int userLevel, int dieTimes, bool rateOnce);

}  // namespace game
