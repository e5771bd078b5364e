// Texts that must stay inside the boxes drawn for them: every booster description of the
// purchase panel inside its note, every pack's contents between its picture and its Buy button.
#include "ScreensTestSupport.h"

#include "screens/GameInBuyBoosterPanle.h"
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

}  // namespace
