/*
 * Handles the two buttons of the rating panel. Either one must win the dialog's first answer
 * before it acts, and both end by hiding the dialog.
 */
#include "screens/RatingPanle.h"

#include "screens/LevelEndDialog.h"
#include "screens/RatingPanleDialog.h"

namespace game {

RatingPanle* RatingPanle::create() { return engine::createAutoreleased<RatingPanle>(); }

engine::studio::WidgetTouchCallback RatingPanle::findTouchCallback(const std::string& name)
{
    static const PanelCallback<RatingPanle> kCallbacks[] = {{"Close", &RatingPanle::onClose},
                                                            {"GetBooster", &RatingPanle::onRate}};
    return findPanelCallback(this, kCallbacks, name);
}

void RatingPanle::onClose(engine::Ref* /*sender*/, TouchType type)
{
    // The touch is tested first, so the beginning of a press does not use up the single answer; a
    // later tap on either button then stops here.
    if (!isTouchEnd(type) || !LayoutDialog::takeFirstAnswer(RatingPanleDialog::getInstance())) return;
    if (RatingPanleDialog* dialog = RatingPanleDialog::getInstance()) dialog->hide();
}

void RatingPanle::onRate(engine::Ref* /*sender*/, TouchType type)
{
    if (!isTouchEnd(type) || !LayoutDialog::takeFirstAnswer(RatingPanleDialog::getInstance())) return;
    LevelEndDialog::rateGame();
    if (RatingPanleDialog* dialog = RatingPanleDialog::getInstance()) dialog->hide();
}

}  // namespace game
