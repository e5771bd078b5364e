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
    if (type != TouchType::ENDED) return false;  // a press that ends off the button changes nothing
    if (button != nullptr) button->setScale(button->getScale() / kPressScale);
    return true;
}

void LevelEndDialog::rateGame()
{
    User::getInstance()->setRateOnce(true);
    openStoreRatingPage();
}

}  // namespace game
