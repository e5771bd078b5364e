/*
 * Runs modal dialogs through two separate lists: a stack filled by show and a queue filled by
 * popup. Both paths add the dialog to one shared root layer and defer onShow to the next frame;
 * hide defers onHide in the same way. The state then stays at showing or hiding until onShown or
 * onHidden is called, and onHidden is what unlinks the dialog and starts the next queued one. The
 * lists, the current dialog, the root and the banner flag are shared by all dialogs.
 */
#include "screens/Dialog.h"

#include "2d/LayerColor.h"
#include "action/ActionEase.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/Sequence.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "scene/Director.h"
#include "screens/PlatformBridge.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/SafeAudio.h"

#include <algorithm>

namespace game {

namespace {
namespace dialog_state {

constexpr std::uint8_t kBackdropOpacity = 128;
constexpr float kBackdropFadeIn = 0.2f;
constexpr float kBackdropFadeOut = 1.0f;
constexpr float kBackdropFadeOutRate = 3.0f;

engine::Layer* root = nullptr;
Dialog* currentDialog = nullptr;
// Plain pointers without a reference: the root's child reference keeps a stacked dialog alive, so
// onHidden must take it out of here.
std::deque<Dialog*> shownDialogs;
std::vector<Dialog*> pendingDialogs;  // each entry holds one reference
bool bannerAllowed = true;

void hideBannerUnlessAllowed()
{
    // Only ever hides; when the banner is allowed, its present state is left alone.
    if (!bannerAllowed) hideBannerAd();
}

}  // namespace dialog_state
}  // namespace

engine::Layer* Dialog::getRootLayer()
{
    if (dialog_state::root == nullptr) {
        dialog_state::root = engine::Layer::create();
        // The layer is autoreleased, and this reference keeps it alive while it has no parent, as
        // when it moves between screens.
        dialog_state::root->retain();
        static bool purgeHooked = false;  // a new director needs a new root layer
        // The root can be created again after a reset, but the hook must be registered once.
        if (!purgeHooked) {
            purgeHooked = true;
            engine::Director::addPurgeHook([] { Dialog::resetAll(); });
        }
    }
    return dialog_state::root;
}

Dialog* Dialog::getCurrentDialog() { return dialog_state::currentDialog; }
const std::deque<Dialog*>& Dialog::getShownDialogs() { return dialog_state::shownDialogs; }
const std::vector<Dialog*>& Dialog::getPendingDialogs() { return dialog_state::pendingDialogs; }
// A dialog being hidden still counts as open until onHidden unlinks it.
bool Dialog::noDialogOpen() { return dialog_state::shownDialogs.empty() && dialog_state::pendingDialogs.empty(); }
bool Dialog::isBannerAllowed() { return dialog_state::bannerAllowed; }
void Dialog::setBannerAllowed(bool allowed) { dialog_state::bannerAllowed = allowed; }

void Dialog::resetAll()
{
    using namespace dialog_state;
    currentDialog = nullptr;
    shownDialogs.clear();
    std::vector<Dialog*> queued;
    // The shared queue is emptied before the releases, so a dialog destroyed by one of them cannot
    // be found in it.
    queued.swap(pendingDialogs);
    for (Dialog* dialog : queued) dialog->release();
    if (root != nullptr) {
        root->removeAllChildren();
        root->removeFromParent();
        root->release();
        root = nullptr;
    }
    bannerAllowed = true;
}

bool Dialog::init()
{
    if (!engine::Layer::init()) return false;
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, dialog_state::kBackdropOpacity),
                                          screen.width, screen.height);
    if (backdrop == nullptr) return false;
    backdrop->setPosition(engine::Director::getInstance()->getVisibleOrigin());
    // Hidden because the dialog joins the root one frame before onShow fades the backdrop in.
    backdrop->setVisible(false);
    addChild(backdrop);
    return true;
}

void Dialog::onEnter() { engine::Layer::onEnter(); }
void Dialog::onExit() { engine::Layer::onExit(); }

void Dialog::swallowTouches()
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void Dialog::runNextFrame(void (Dialog::*operation)())
{
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.0f),
                                                     engine::CallFunc::create([this, operation] {
                                                         (this->*operation)();
                                                     })));
}

void Dialog::show()
{
    using namespace dialog_state;
    // 1. Already on screen (or already asked for in this frame).
    if (state == kDialogShowing || state == kDialogShown) return;
    // The state is still closed until onShow runs, so only this search catches a second call in
    // the same frame.
    if (std::find(shownDialogs.begin(), shownDialogs.end(), this) != shownDialogs.end()) return;
    // 2-4. On top of the stack, in the root, appearing next frame.
    currentDialog = this;
    shownDialogs.push_back(this);
    if (getParent() == nullptr) getRootLayer()->addChild(this);
    runNextFrame(&Dialog::onShow);
}

void Dialog::popup()
{
    using namespace dialog_state;
    // 1. Already on screen.
    if (state == kDialogShowing || state == kDialogShown) return;
    // 2. First in an empty queue: appears at once.
    if (pendingDialogs.empty()) {
        // A waiting dialog has no parent yet, so the queue's own reference keeps it alive;
        // onHidden or resetAll gives it back.
        retain();
        pendingDialogs.push_back(this);
        appear();
        return;
    }
    // 3. At the head of the queue: appears; otherwise waits behind the head, ordered by
    //    priority (higher first; equal ones keep their order of arrival).
    if (pendingDialogs.front() == this) {
        // This is the path onHidden takes when it calls popup on the new head, which already holds
        // its queue reference.
        appear();
        return;
    }
    if (std::find(pendingDialogs.begin(), pendingDialogs.end(), this) != pendingDialogs.end()) return;
    Dialog* head = pendingDialogs.front();
    // The head is set aside during the sort so that a higher priority cannot displace the dialog
    // on screen. With head 0, waiting 5 and 1, and a newcomer of 3, the rest sorts to 5, 3, 1 and
    // the queue becomes 0, 5, 3, 1.
    pendingDialogs.erase(pendingDialogs.begin());
    retain();
    pendingDialogs.push_back(this);
    std::stable_sort(pendingDialogs.begin(), pendingDialogs.end(),
                     [](const Dialog* a, const Dialog* b) { return a->priority > b->priority; });
    pendingDialogs.insert(pendingDialogs.begin(), head);
}

void Dialog::appear()
{
    using namespace dialog_state;
    // 4. A dialog shown on top gives way; this one joins the root and appears next frame.
    if (currentDialog != nullptr && currentDialog != this && currentDialog->isVisible()) currentDialog->hide();
    if (getParent() == nullptr) getRootLayer()->addChild(this);
    runNextFrame(&Dialog::onShow);
}

void Dialog::hide()
{
    using namespace dialog_state;
    hideBannerUnlessAllowed();
    if (state == kDialogClosed || state == kDialogHiding) return;
    // With A and B queued and no stack, hiding B does nothing, while hiding A goes on. When the
    // queue is empty, a dialog lower in the stack may close too.
    if (this != currentDialog && !pendingDialogs.empty() && pendingDialogs.front() != this) return;
    runNextFrame(&Dialog::onHide);
}

void Dialog::onShow()
{
    onShowStart();
    backdrop->setVisible(true);
    // The fade runs from 0 up to 128 of 255, so the screen behind stays half visible.
    backdrop->setOpacity(0);
    backdrop->runAction(engine::FadeTo::create(dialog_state::kBackdropFadeIn, dialog_state::kBackdropOpacity));
    state = kDialogShowing;
    playEffect("dialog_show");
}

void Dialog::onShown() { state = kDialogShown; }

void Dialog::onHide()
{
    onHideStart();
    backdrop->runAction(engine::EaseIn::create(engine::FadeOut::create(dialog_state::kBackdropFadeOut),
                                               dialog_state::kBackdropFadeOutRate));
    state = kDialogHiding;
    playEffect("dialog_show");
}

void Dialog::onHidden()
{
    using namespace dialog_state;
    retain();  // the root's reference goes first; this call still needs the object
    state = kDialogClosed;
    removeFromParent();
    // Membership of the stack, not the way the dialog was opened last, decides which list is
    // cleaned up.
    const auto shown = std::find(shownDialogs.begin(), shownDialogs.end(), this);
    if (shown != shownDialogs.end()) {
        // A dialog of the stack: it leaves, the one below becomes current.
        shownDialogs.erase(shown);
        // With A, B, C stacked, closing C makes B current; closing B instead leaves C current.
        currentDialog = shownDialogs.empty() ? nullptr : shownDialogs.back();
    } else {
        // A queued dialog: it leaves the queue, the map hears of it, the next one appears.
        const auto queued = std::find(pendingDialogs.begin(), pendingDialogs.end(), this);
        if (queued != pendingDialogs.end()) {
            pendingDialogs.erase(queued);
            release();  // the queue's reference
        }
        // Sent after the dialog has left the queue, so a listener asking noDialogOpen gets true
        // when it was the last one.
        postGameEvent(GameEvents::kUiUpdateDialog);
        if (!pendingDialogs.empty()) pendingDialogs.front()->popup();
    }
    hideBannerUnlessAllowed();
    // This may destroy the dialog, so no member may be touched after it.
    release();
}

void Dialog::onShowStart() { dialog_state::hideBannerUnlessAllowed(); }
void Dialog::onHideStart() { dialog_state::hideBannerUnlessAllowed(); }

}  // namespace game
