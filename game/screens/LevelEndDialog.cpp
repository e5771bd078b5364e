#include "screens/LevelEndDialog.h"

#include "screens/PlatformBridge.h"
#include "shell/User.h"
#include "ui/Button.h"

namespace game {

namespace {
constexpr float kPressScale = 1.1f;
}

void LevelEndDialog::onHidden()
{
    // The callback may open the next screen: it is taken first so that it runs once.
    std::function<void()> callback = std::move(onClosed);
    onClosed = nullptr;
    retain();
    if (callback) callback();
    Dialog::onHidden();
    release();
}

bool LevelEndDialog::pressFeedback(engine::Node* panel, const char* buttonName, TouchType type)
{
    auto* button = dynamic_cast<engine::ui::Button*>(panel->getChildByName(buttonName));
    if (type == TouchType::BEGAN) {
        if (button != nullptr) button->setScale(button->getScale() * kPressScale);
        return false;
    }
    // A press released off the button (or lost with the window's focus) is undone and does
    // nothing; any other touch but its end changes nothing.
    if (type != TouchType::ENDED && type != TouchType::CANCELED) return false;
    if (button != nullptr) button->setScale(button->getScale() / kPressScale);
    return type == TouchType::ENDED;
}

void LevelEndDialog::rateGame()
{
    User::getInstance()->setRateOnce(true);
    openStoreRatingPage();
}

}  // namespace game
