// Texts that must stay inside the boxes drawn for them: every booster description of the
// purchase panel inside its note, every pack's contents between its picture and its Buy button,
// the continue offer's note on one line.
#include "ScreensTestSupport.h"

#include "board/LevelEnd.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameOverContinueDialog.h"
#include "shell/GGame.h"
#include "text/Label.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace {

using TextFitTest = screenstest::ScreensTest;

/// True when `inner` lies inside `outer`.
bool inside(const engine::Rect& inner, const engine::Rect& outer)
{
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

TEST_F(TextFitTest, every_booster_description_of_the_purchase_panel_stays_inside_its_note)
{
    game::GameInBuyBoosterPanleDialog* dialog = game::GameInBuyBoosterPanleDialog::create();
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog);
    game::GameInBuyBoosterPanle* panel = dialog->getPanle();
    ASSERT_NE(panel, nullptr);
    const engine::Node* note = panel->getChildByName("booster_note");
    const auto* description = dynamic_cast<const engine::ui::TextBMFont*>(panel->getChildByName("booster_miaoshu"));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(description, nullptr);
    for (const char* item : {"50", "5", "51", "1", "7", "8", "17", "27", "life"}) {
        ASSERT_NE(game::GameInBuyBoosterPanle::findOffer(item), nullptr) << item;
        panel->setBooster(item, nullptr);
        frame();
        EXPECT_TRUE(inside(description->getBoundingBox(), note->getBoundingBox()))
            << "item " << item << ": \"" << description->getString() << "\" spans "
            << description->getBoundingBox().size.width << " x " << description->getBoundingBox().size.height
            << " in a note of " << note->getBoundingBox().size.width << " x " << note->getBoundingBox().size.height;
    }
}

// The continue offer's note has the room of one line (a second line would be cut off by its
// box, half of each line lost): the note saying the gems fall short keeps to that line.
TEST_F(TextFitTest, the_continue_offers_short_of_gems_note_keeps_to_its_one_line)
{
    scene->addChild(game::Dialog::getRootLayer());
    game::GGame::getInstance()->type = game::GGame::kTypeMove;
    game::User::getInstance()->setCoins(0);
    game::GameOverContinueDialog* offer = game::GameOverContinueDialog::open(game::LevelEndReason::kMovesUsedUp, nullptr);
    ASSERT_NE(offer, nullptr);
    frame();
    ASSERT_FALSE(offer->buyContinue()) << "no gem to pay with";
    frame();
    auto* note = dynamic_cast<engine::ui::Text*>(offer->getPanel()->getChildByName("note"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    ASSERT_EQ(note->getString(), game::getLocalizedString("shop_buy_falied_1"));
    EXPECT_EQ(note->getLabelRenderer()->getStringNumLines(), 1);
    EXPECT_LE(note->getNaturalSize().width, note->getContentSize().width);
    EXPECT_LE(note->getNaturalSize().height, note->getContentSize().height);
}

}  // namespace
