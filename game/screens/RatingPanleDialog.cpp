/*
 * Creates, registers and centres the rating dialog, and decides after which levels it is due.
 * openRatingDialog goes through create, which registers the dialog only once its layout has
 * loaded; the destructor clears that entry, so another can open later.
 */
#include "screens/RatingPanleDialog.h"

#include "board/BoardScreens.h"
#include "scene/Director.h"

#include <new>

namespace game {

namespace {
namespace rating {

RatingPanleDialog* live = nullptr;

constexpr int kFirstLevel = 10;  // level - 1 from which the dialog may open
constexpr int kEvery = 5;
constexpr int kQuietFromLevel = 5;

}  // namespace rating
}  // namespace

RatingPanleDialog* RatingPanleDialog::create()
{
    auto* dialog = new (std::nothrow) RatingPanleDialog();
    if (dialog == nullptr || !dialog->initWithLayout(kLayoutFile)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    rating::live = dialog;
    return dialog;
}

RatingPanleDialog* RatingPanleDialog::getInstance() { return rating::live; }

RatingPanleDialog::~RatingPanleDialog()
{
    if (rating::live == this) rating::live = nullptr;
}

void RatingPanleDialog::popup()
{
    LayoutDialog::popup();
    BoardScreens::get().finishTutorial();
}

void RatingPanleDialog::placePanel(engine::Node* layoutPanel, float scale)
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Size size = layoutPanel->getContentSize();
    // The drawn size is centred, not the node's content size: at scale 1 on a visible width of
    // 640, the left edge lands at (640 - 530) / 2 = 55, and half the content width is added to
    // reach the node's position.
    layoutPanel->setPosition(director->getVisibleOrigin() +
                             engine::Vec2((visible.width - kPanelWidth * scale) / 2 + size.width / 2,
                                          (visible.height - kPanelHeight * scale) / 2 + size.height / 2));
}

void openRatingDialog()
{
    if (rating::live != nullptr) return;
    if (RatingPanleDialog* dialog = RatingPanleDialog::create()) dialog->show();
}

bool ratingDialogDue(int level, int userLevel, int dieTimes, bool rateOnce)
{
    if (userLevel >= rating::kQuietFromLevel && dieTimes % 2 == 1) return false;
    const int sinceFirst = level - 1;
    // Level 6 gives 5, a multiple of five but below the start of 10; level 11 gives 10 and passes
    // both tests.
    return sinceFirst >= rating::kFirstLevel && sinceFirst % rating::kEvery == 0 && !rateOnce;
}

}  // namespace game
