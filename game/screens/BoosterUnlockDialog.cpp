/*
 * Fills the layout dialog from a catalogue entry: the booster is looked up first, then the dialog
 * is opened, then its name and picture are set.
 */
#include "screens/BoosterUnlockDialog.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "shell/GameConfig.h"
#include "ui/Text.h"

namespace game {

BoosterUnlockDialog* BoosterUnlockDialog::openFor(const std::string& boosterId)
{
    const Booster* booster = BoosterCatalog::getInstance()->getBoosterById(boosterId);
    if (booster == nullptr) {
        engine::log("BoosterUnlockDialog: the catalogue has no booster %s", boosterId.c_str());
        return nullptr;
    }
    // Opening comes after the lookup, so an unknown id leaves no half-filled dialog on screen.
    BoosterUnlockDialog* dialog = open();
    if (dialog == nullptr) return nullptr;
    engine::Node* panel = dialog->getPanel();
    if (auto* name = dynamic_cast<engine::ui::Text*>(panel->getChildByName("booster_name"))) {
        name->setString(booster->name);
    }
    auto* icon = dynamic_cast<engine::Sprite*>(panel->getChildByName("booster_icon"));
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(booster->image);
    // Without the widget or the frame, the layout's own picture stays.
    if (icon != nullptr && frame != nullptr) icon->setSpriteFrame(frame);
    return dialog;
}

}  // namespace game
