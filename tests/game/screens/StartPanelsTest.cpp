// The start award panel pays its gems, stamps the day and closes its dialog; the start hint
// panel only shows its layout.
#include "ScreensTestSupport.h"

#include "LayoutCompiler.h"

#include "base/NotificationCenter.h"
#include "base/NotificationObserver.h"
#include "base/__Integer.h"
#include "screens/GameStartAwardPanle.h"
#include "screens/GameStartHintPanle.h"
#include "screens/LayoutDialog.h"
#include "shell/GameEvents.h"
#include "shell/Tools.h"
#include "studio/CSLoader.h"
#include "ui/Text.h"

namespace {

/// Keeps the balances posted with "onCurrencyBalanceChanged".
class BalanceObserver : public engine::Ref {
public:
    BalanceObserver()
    {
        // The null sender asks for this notification whoever posts it. Registering in the
        // constructor means only balances posted during the observer's lifetime are kept.
        engine::__NotificationCenter::getInstance()->addObserver(this, engine::callFuncOSelector(&BalanceObserver::onBalance),
                                                                 game::GameEvents::kOnCurrencyBalanceChanged, nullptr);
    }
    // The observer lives on a test's stack, so it has to unregister before it goes; a later post
    // would otherwise call into a dead object.
    ~BalanceObserver() override { engine::__NotificationCenter::getInstance()->removeAllObservers(this); }
    // The cast is unchecked: the notification must carry an __Integer holding the balance.
    void onBalance(engine::Ref* value) { posted.push_back(static_cast<engine::__Integer*>(value)->getValue()); }
    std::vector<int> posted;
};

using StartPanelsTest = screenstest::ScreensTest;

TEST_F(StartPanelsTest, the_award_pays_on_every_tap_before_its_dialog_has_gone_and_is_saved)
{
    // The dialog is shown through this root layer, so the layer has to be in the scene before the
    // tap can reach the panel's button.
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
    // Created after the balance is set to 200, so the list starts empty and holds just what
    // collecting posts.
    BalanceObserver observer;

    panel->onCollect(nullptr, game::TouchType::BEGAN);
    EXPECT_EQ(user->getCoins(), 200u) << "a touch pays when it ends";
    const engine::Node* collect = panel->getChildByName("collect_btn");
    // The button's centre is taken in its own space and converted to world space, so the tap lands
    // on it wherever the layout puts it.
    const engine::Vec2 at = collect->convertToWorldSpace(
        engine::Vec2(collect->getContentSize().width / 2, collect->getContentSize().height / 2));
    tap(at.x, at.y);
    EXPECT_EQ(user->getCoins(), 250u);
    // What is posted is the new total, 200 + 50 = 250, not the amount of the award.
    EXPECT_EQ(observer.posted, std::vector<int>{250});
    EXPECT_EQ(user->bonusGotDate, game::Tools::getDateString());
    // Called directly, with no run in between, while the panel still exists. Nothing blocks a
    // second payment, so 250 becomes 300 and a second total is posted.
    panel->onCollect(nullptr, game::TouchType::ENDED);  // "Close" before the dialog has gone
    EXPECT_EQ(user->getCoins(), 300u);
    EXPECT_EQ(observer.posted, (std::vector<int>{250, 300}));
    run(0.2);
    EXPECT_TRUE(game::Dialog::noDialogOpen()) << "the tap closes the dialog that shows the panel";

    // Balance and date are overwritten in memory first, so the values checked after load can only
    // have come from the saved record.
    user->setCoins(0);
    user->bonusGotDate.clear();
    user->load();
    EXPECT_EQ(user->getCoins(), 300u) << "the award is saved";
    EXPECT_EQ(user->bonusGotDate, game::Tools::getDateString());

    // A negative award takes the balance to 0 at most.
    auto* loose = game::GameStartAwardPanle::create();
    // 300 - 1000 would be -700, which an unsigned balance would turn into 4294966596; the payment
    // has to stop at 0. This panel has no dialog around it, so collecting must also work without
    // one to close.
    loose->setAward(-1000);
    loose->collectAward();
    EXPECT_EQ(user->getCoins(), 0u);
}

// An award panel holding a hint panel whose button names the award's callback: the hint panel
// is the handler while its button is built, so the button binds nothing.
constexpr const char* kHintInsideAward = R"(
<Layout Version="1.0">
  <Node ClassName="Node" CustomClassName="GameStartAwardPanle" Name="award">
    <Children>
      <Node ClassName="Node" CustomClassName="GameStartHintPanle" Name="hint">
        <Children>
          <Node ClassName="Button" Name="get" TouchEnable="True" CallBackType="Touch" CallBackName="GetBooster">
            <Position X="200" Y="200"/>
            <Size X="200" Y="200"/>
            <AnchorPoint ScaleX="0.5" ScaleY="0.5"/>
          </Node>
        </Children>
      </Node>
    </Children>
  </Node>
</Layout>
)";

TEST_F(StartPanelsTest, a_button_inside_the_hint_panel_binds_no_callback)
{
    std::vector<std::uint8_t> csb;
    layout_compiler::LayoutCompiler::Error error;
    ASSERT_TRUE(layout_compiler::LayoutCompiler().compile(kHintInsideAward, csb, error))
        << error.line << ": " << error.message;
    engine::Node* root =
        engine::studio::CSLoader::getInstance()->createNodeFromCsbData(csb.data(), csb.size(), nullptr, "hint.csb");
    auto* award = dynamic_cast<game::GameStartAwardPanle*>(root);
    ASSERT_NE(award, nullptr);
    ASSERT_NE(dynamic_cast<game::GameStartHintPanle*>(award->getChildByName("hint")), nullptr);
    // A nonzero award makes a wrongly bound button visible: the tap would raise the balance from
    // 200 to 250 and stamp the day.
    award->setAward(50);
    scene->addChild(award);
    game::User::getInstance()->setCoins(200);
    // The button is 200 by 200, anchored at its middle on (200, 200), and its parents set no
    // position, so this tap hits its centre.
    tap(200.0f, 200.0f);
    EXPECT_EQ(game::User::getInstance()->getCoins(), 200u);
    EXPECT_TRUE(game::User::getInstance()->bonusGotDate.empty());

    // The shipped hint panel loads as one.
    game::LayoutDialog* dialog = game::LayoutDialog::create("GameStartHintPanle.csb");
    ASSERT_NE(dialog, nullptr);
    // The cast succeeds only if the layout's root was built as the hint panel's own class and not
    // as a plain node.
    EXPECT_NE(dynamic_cast<game::GameStartHintPanle*>(dialog->getPanel()), nullptr);
}

}  // namespace
