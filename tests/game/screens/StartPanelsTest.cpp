// The start award panel pays its gems, stamps the day and closes its dialog; the start hint
// panel only shows its layout.
#include "ScreensTestSupport.h"

#include "base/NotificationCenter.h"
#include "base/NotificationObserver.h"
#include "base/__Integer.h"
#include "screens/GameStartAwardPanle.h"
#include "screens/GameStartHintPanle.h"
#include "screens/LayoutDialog.h"
#include "shell/GameEvents.h"
#include "shell/Tools.h"
#include "ui/Text.h"

namespace {

/// Keeps the balances posted with "onCurrencyBalanceChanged".
class BalanceObserver : public engine::Ref {
public:
    BalanceObserver()
    {
        engine::__NotificationCenter::getInstance()->addObserver(this, engine::callFuncOSelector(&BalanceObserver::onBalance),
                                                                 game::GameEvents::kOnCurrencyBalanceChanged, nullptr);
    }
    ~BalanceObserver() override { engine::__NotificationCenter::getInstance()->removeAllObservers(this); }
    void onBalance(engine::Ref* value) { posted.push_back(static_cast<engine::__Integer*>(value)->getValue()); }
    std::vector<int> posted;
};

using StartPanelsTest = screenstest::ScreensTest;

TEST_F(StartPanelsTest, the_award_pays_on_every_tap_before_its_dialog_has_gone_and_is_saved)
{
    scene->addChild(game::Dialog::getRootLayer());
    game::LayoutDialog* dialog = game::LayoutDialog::create("GameStartAwardPanle.csb");
    ASSERT_NE(dialog, nullptr);
    auto* panel = dynamic_cast<game::GameStartAwardPanle*>(dialog->getPanel());
    ASSERT_NE(panel, nullptr);
    panel->setAward(50);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(panel->getChildByName("award_label"))->getString(), "50");
    dialog->show();
    run(0.5);
    game::User* user = game::User::getInstance();
    user->setCoins(200);
    user->bonusGotDate.clear();
    BalanceObserver observer;

    panel->onCollect(nullptr, game::TouchType::BEGAN);
    EXPECT_EQ(user->getCoins(), 200u) << "a touch pays when it ends";
    const engine::Node* collect = panel->getChildByName("collect_btn");
    const engine::Vec2 at = collect->convertToWorldSpace(
        engine::Vec2(collect->getContentSize().width / 2, collect->getContentSize().height / 2));
    tap(at.x, at.y);
    EXPECT_EQ(user->getCoins(), 250u);
    EXPECT_EQ(observer.posted, std::vector<int>{250});
    EXPECT_EQ(user->bonusGotDate, game::Tools::getDateString());
    panel->onCollect(nullptr, game::TouchType::ENDED);  // "Close" before the dialog has gone
    EXPECT_EQ(user->getCoins(), 300u);
    EXPECT_EQ(observer.posted, (std::vector<int>{250, 300}));
    run(0.2);
    EXPECT_TRUE(game::Dialog::noDialogOpen()) << "the tap closes the dialog that shows the panel";

    user->setCoins(0);
    user->bonusGotDate.clear();
    user->load();
    EXPECT_EQ(user->getCoins(), 300u) << "the award is saved";
    EXPECT_EQ(user->bonusGotDate, game::Tools::getDateString());

    // A negative award takes the balance to 0 at most.
    auto* loose = game::GameStartAwardPanle::create();
    loose->setAward(-1000);
    loose->collectAward();
    EXPECT_EQ(user->getCoins(), 0u);
}

TEST_F(StartPanelsTest, the_hint_panel_loads_its_layout_and_binds_no_callback)
{
    game::LayoutDialog* dialog = game::LayoutDialog::create("GameStartHintPanle.csb");
    ASSERT_NE(dialog, nullptr);
    auto* panel = dynamic_cast<game::GameStartHintPanle*>(dialog->getPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->getChildByName("hint_text"), nullptr);
    for (const char* name : {"Close", "GetBooster", "BuyContinue"}) EXPECT_FALSE(panel->findTouchCallback(name)) << name;
}

}  // namespace
