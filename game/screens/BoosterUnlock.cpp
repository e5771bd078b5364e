/*
 * Binds the panel's widget name to its handler by a table lookup, and the handler hides the open
 * dialog.
 */
#include "screens/BoosterUnlock.h"

#include "screens/BoosterUnlockDialog.h"

namespace game {

BoosterUnlock* BoosterUnlock::create() { return engine::createAutoreleased<BoosterUnlock>(); }

engine::studio::WidgetTouchCallback BoosterUnlock::findTouchCallback(const std::string& name)
{
    static const PanelCallback<BoosterUnlock> kCallbacks[] = {{"OK", &BoosterUnlock::onOk}};
    return findPanelCallback(this, kCallbacks, name);
}

void BoosterUnlock::onOk(engine::Ref* /*sender*/, TouchType type)
{
    // A tap sends several touch phases; acting on the end alone asks for one hide per tap.
    if (!isTouchEnd(type)) return;
    if (BoosterUnlockDialog* dialog = BoosterUnlockDialog::getInstance()) dialog->hide();
}

}  // namespace game
