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
    return buttonPressFeedback(dynamic_cast<engine::ui::Button*>(panel->getChildByName(buttonName)), type, kPressScale);
}

void LevelEndDialog::rateGame()
{
    User::getInstance()->setRateOnce(true);
    openStoreRatingPage();
}

}  // namespace game
