#include "screens/BackKey.h"

#include "screens/PausePanelDialog.h"

#include "event/EventDispatcher.h"
#include "event/EventKeyboard.h"
#include "event/EventListenerKeyboard.h"
#include "platform/GLView.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/Dialog.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>

namespace game {

namespace {
namespace back_key {

// The callbacks of the buttons that lead back, most preferred first: a dialog's close button,
// the pause dialog's and the quit question's way back to the level (the quit question's "Exit"
// leaves the level, so "Continue" comes before the shop's "Exit"), the end dialogs' way to the
// map, the shop's exit and the level map's way to the menu.
const char* const kBackCallbacks[] = {"Close", "CloseGame", "GameContinue", "Continue",
                                      "Game_back", "Exit", "goBackToMenuLayer"};

// The touch id the key's tap carries (the mouse pointer's is 1).
constexpr std::intptr_t kBackKeyTouchId = 0x0bac;

// The first enabled widget under `node` (itself included; invisible branches skipped) whose
// callback is `name`.
engine::ui::Widget* findWidget(engine::Node* node, const std::string& name)
{
    if (node == nullptr || !node->isVisible()) return nullptr;
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget != nullptr && widget->isEnabled() && widget->getCallbackName() == name) return widget;
    for (engine::Node* child : node->getChildren()) {
        if (engine::ui::Widget* found = findWidget(child, name)) return found;
    }
    return nullptr;
}

// The dialog in front (the last shown child of the dialogs' layer), or null when none is shown.
Dialog* frontDialog()
{
    engine::Layer* root = Dialog::getRootLayer();
    const auto& children = root->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* dialog = dynamic_cast<Dialog*>(*it);
        if (dialog != nullptr && dialog->isVisible()) return dialog->getState() == kDialogShown ? dialog : nullptr;
    }
    return nullptr;
}

}  // namespace back_key
}  // namespace

engine::ui::Widget* BackKey::findBackButtonIn(engine::Node* root)
{
    for (const char* name : back_key::kBackCallbacks) {
        if (engine::ui::Widget* widget = back_key::findWidget(root, name)) return widget;
    }
    return nullptr;
}

engine::ui::Widget* BackKey::findBackButton()
{
    if (!Dialog::noDialogOpen()) return findBackButtonIn(back_key::frontDialog());
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr ? findBackButtonIn(scene) : nullptr;
}

bool BackKey::press()
{
    // Going back from the paused level first asks whether to leave it; the question's own
    // "Continue" is then the way back.
    PausePanelDialog* pause = PausePanelDialog::getInstance();
    if (pause != nullptr && back_key::frontDialog() == pause && pause->askToQuit()) return true;
    engine::ui::Widget* button = findBackButton();
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (button == nullptr || view == nullptr) return false;
    // The button's centre in the view's pixels, counted from the top left as touches are.
    const engine::Size size = button->getContentSize();
    const engine::Vec2 centre = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    const engine::Rect& viewPort = view->getViewPortRect();
    const float xs[] = {centre.x * view->getScaleX() + viewPort.origin.x};
    const float ys[] = {view->getFrameSize().height - (centre.y * view->getScaleY() + viewPort.origin.y)};
    const std::intptr_t ids[] = {back_key::kBackKeyTouchId};
    view->handleTouchesBegin(1, ids, xs, ys);
    view->handleTouchesEnd(1, ids, xs, ys);
    return true;
}

engine::EventListenerKeyboard* BackKey::install()
{
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key == engine::EventKeyboard::kBackKey) press();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

}  // namespace game
