/*
 * Builds a dialog around a layout's panel: the panel is loaded, scaled, placed, given its timeline
 * and then added as a child. Showing and hiding run the base step and report completion in the
 * same call, with no transition between. Subclasses change the position through placePanel.
 */
#include "screens/LayoutDialog.h"

#include "base/RunFailures.h"
#include "math/Rect.h"
#include "scene/Director.h"
#include "screens/GameStartup.h"
#include "studio/ActionTimeline.h"
#include "studio/CSLoader.h"

#include <new>

namespace game {

LayoutDialog* LayoutDialog::create(const std::string& layoutFile)
{
    auto* dialog = new (std::nothrow) LayoutDialog();
    if (dialog != nullptr && dialog->initWithLayout(layoutFile)) {
        dialog->autorelease();
        return dialog;
    }
    // Still owned here, since autorelease comes only after success; deleting null does nothing.
    delete dialog;
    return nullptr;
}

bool LayoutDialog::initWithLayout(const std::string& layoutFile)
{
    if (!Dialog::init()) return false;
    swallowTouches();
    panel = engine::studio::CSLoader::createNode(layoutFile);
    if (panel == nullptr) {
        engine::RunFailures::report(std::string("the screen of ") + layoutFile +
                                    " cannot be built: its layout is missing or damaged");
        return false;
    }
    const float s = panelScale();
    // Multiplies the layout's own scale instead of replacing it: 0.5 in the file with a panel
    // scale of 0.8 gives 0.4.
    panel->setScale(panel->getScaleX() * s, panel->getScaleY() * s);
    placePanel(panel, s);
    if (engine::studio::timeline::ActionTimeline* timeline = engine::studio::CSLoader::createTimeline(layoutFile)) {
        panel->runAction(timeline);
        timeline->gotoFrameAndPlay(0, timeline->getDuration(), false);
    }
    addChild(panel);
    return true;
}

void LayoutDialog::placePanel(engine::Node* layoutPanel, float scale)
{
    // The box of what the panel draws: its children's boxes (a panel root often has no size).
    engine::Rect box(engine::Vec2::ZERO, layoutPanel->getContentSize());
    for (engine::Node* child : layoutPanel->getChildren()) box = box.unionWithRect(child->getBoundingBox());
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 centre = director->getVisibleOrigin() + engine::Vec2(director->getVisibleSize().width / 2,
                                                                            director->getVisibleSize().height / 2);
    const engine::Vec2 boxCentre(box.getMidX(), box.getMidY());
    // A node scales about its anchor, so the box centre's distance from the anchor is scaled too.
    // With the anchor at (0, 0), a box centre of (100, 50), scale 0.8 and a screen centre of (320,
    // 480), the panel goes to (240, 440).
    layoutPanel->setPosition(centre - (boxCentre - layoutPanel->getAnchorPointInPoints()) * scale);
}

void LayoutDialog::onShow()
{
    Dialog::onShow();
    onShown();
}

bool LayoutDialog::takeFirstAnswer(LayoutDialog* dialog)
{
    if (dialog == nullptr) return true;
    // The flag is not reset when the dialog hides, so one dialog object accepts one answer in its
    // life.
    if (dialog->answered) return false;
    dialog->answered = true;
    return true;
}

void LayoutDialog::onHide()
{
    Dialog::onHide();
    onHidden();
}

}  // namespace game
