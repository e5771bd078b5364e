// The dialog framework: the stack of shown dialogs, the queue of popped-up ones with its
// priorities, the deferred appearance and disappearance, the backdrop and the banner.
#include "ScreensTestSupport.h"

#include "2d/LayerColor.h"
#include "event/EventListenerCustom.h"
#include "screens/AdObject.h"
#include "screens/Dialog.h"
#include "shell/GameEvents.h"

#include <map>

namespace {

using game::Dialog;

// A dialog as the game's dialogs are: shown as soon as it appears, gone as soon as it hides.
class NamedDialog : public Dialog {
public:
    // The dialog comes back autoreleased, so a caller that needs it past the current frame must
    // retain it. The list stays the caller's and has to outlive the dialog; null means appearances
    // are not recorded.
    static NamedDialog* make(const std::string& name, int priority, std::vector<std::string>* appearances)
    {
        auto* dialog = engine::createAutoreleased<NamedDialog>();
        dialog->name = name;
        dialog->setPriority(priority);
        dialog->appearances = appearances;
        return dialog;
    }
    // The name is recorded here, when the framework really brings the dialog up, so a request that
    // is ignored leaves no entry. Calling onShown() at once ends the appearance without an
    // animation.
    void onShow() override
    {
        Dialog::onShow();
        if (appearances != nullptr) appearances->push_back(name);
        onShown();
    }
    void onHide() override
    {
        Dialog::onHide();
        onHidden();
    }

    std::string name;
    std::vector<std::string>* appearances = nullptr;
};

// Gives the dialogs a root layer in the running scene, counts the updates they post, and holds one
// reference to the latest dialog made under each name.
class DialogTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        scene->addChild(Dialog::getRootLayer());
        // The game's bus delivers nothing until it is enabled, and no display scene exists here to
        // do it. Without this line updatesPosted would stay 0 whatever the dialogs did.
        game::getGameDispatcher()->setEnabled(true);
        dialogUpdates = game::getGameDispatcher()->addCustomEventListener(
            game::GameEvents::kUiUpdateDialog, [this](engine::EventCustom*) { ++updatesPosted; });
    }
    void TearDown() override
    {
        // The listener captures this fixture, so it must leave the shared dispatcher before the
        // fixture is destroyed.
        game::getGameDispatcher()->removeEventListener(dialogUpdates);
        ScreensTest::TearDown();
        // Gives back the reference that make() took for each name still in the map.
        for (auto& entry : dialogs) entry.second->release();
    }

    NamedDialog* make(const std::string& name, int priority = 0)
    {
        NamedDialog* dialog = NamedDialog::make(name, priority, &appearances);
        dialog->retain();  // the test keeps using dialogs that have closed
        // A name may be used again, as "head" is for every row of the priority table. The map has
        // room for one dialog per name, so the earlier one's reference is released before its
        // pointer is overwritten.
        if (dialogs.count(name) != 0) dialogs[name]->release();
        dialogs[name] = dialog;
        return dialog;
    }

    /// The name of the queued dialog on screen, or "" when none is.
    std::string onScreen() const
    {
        const auto& queue = Dialog::getPendingDialogs();
        // The front of the queue may still be waiting for its deferred appearance, and then the
        // answer is "" too. Dialogs opened with show() are not looked at.
        if (queue.empty() || queue.front()->getState() != game::kDialogShown) return "";
        // The cast holds only while every queued dialog was made by make().
        return static_cast<NamedDialog*>(queue.front())->name;
    }

    /// Long enough for a deferred appearance or disappearance: its delay of nothing and its
    /// call take one action step each.
    void step()
    {
        frame();
        frame();
    }

    std::vector<std::string> appearances;
    std::map<std::string, NamedDialog*> dialogs;
    // Counts from the start of the test and is not reset, so expectations compare running totals.
    int updatesPosted = 0;
    engine::EventListenerCustom* dialogUpdates = nullptr;
};

TEST_F(DialogTest, queued_dialogs_appear_one_at_a_time_by_priority_then_arrival)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::string, int>> arrivals;  // behind a dialog already on screen
        std::vector<std::string> expected;                  // order of appearance after it
    } cases[] = {
        {"equal priorities keep their order", {{"a", 0}, {"b", 0}, {"c", 0}}, {"a", "b", "c"}},
        {"higher first, equals by arrival", {{"a", 0}, {"b", 5}, {"c", 5}}, {"b", "c", "a"}},
        {"descending", {{"a", 1}, {"b", 3}, {"c", 2}}, {"b", "c", "a"}},
        {"negative last", {{"a", -1}, {"b", 0}}, {"b", "a"}},
    };
    for (const auto& c : cases) {
        appearances.clear();
        make("head")->popup();
        step();
        ASSERT_EQ(onScreen(), "head") << c.what;
        // All arrivals queue up in the same frame behind the head. With a at 0, then b and c at 5,
        // b goes ahead of a and c goes behind b, giving b, c, a.
        for (const auto& [name, priority] : c.arrivals) make(name, priority)->popup();
        step();
        // The head has priority 0, so in the rows with higher arrivals this shows that priority
        // orders only the waiting dialogs.
        EXPECT_EQ(onScreen(), "head") << c.what << ": the head stays until it closes";
        std::vector<std::string> order;
        for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
            Dialog::getPendingDialogs().front()->hide();
            // The first step closes the front dialog, the second lets the next one appear.
            step();
            step();
            order.push_back(onScreen());
        }
        EXPECT_EQ(order, c.expected) << c.what;
        // The loop closes the head and all arrivals but the last. Closing that one too leaves the
        // queue empty for the next row.
        Dialog::getPendingDialogs().front()->hide();
        step();
        EXPECT_TRUE(Dialog::noDialogOpen()) << c.what;
    }
}

TEST_F(DialogTest, a_dialog_appears_and_closes_a_step_after_it_is_asked)
{
    NamedDialog* dialog = make("a");
    dialog->show();
    // show() attaches the dialog to the root layer at once, but its state changes only when the
    // deferred appearance runs.
    EXPECT_EQ(dialog->getState(), game::kDialogClosed);
    EXPECT_EQ(dialog->getParent(), Dialog::getRootLayer());
    step();
    EXPECT_EQ(dialog->getState(), game::kDialogShown);
    EXPECT_TRUE(dialog->getBackdrop()->isVisible());
    run(0.25);
    EXPECT_EQ(dialog->getBackdrop()->getOpacity(), 128) << "the backdrop fades in to half";

    dialog->hide();
    EXPECT_EQ(dialog->getState(), game::kDialogShown);
    step();
    EXPECT_EQ(dialog->getState(), game::kDialogClosed);
    // The dialog has left the tree by now; it can still be read because the fixture holds a
    // reference.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(Dialog::getCurrentDialog(), nullptr);
}

TEST_F(DialogTest, calls_that_do_not_fit_the_state_are_ignored)
{
    NamedDialog* shown = make("shown");
    shown->show();
    shown->show();  // same frame: asked once
    step();
    // By now the dialog is on screen, so neither call may add a second appearance or a second
    // entry among the shown dialogs.
    shown->show();
    shown->popup();
    step();
    EXPECT_EQ(appearances, std::vector<std::string>{"shown"});
    EXPECT_EQ(Dialog::getShownDialogs().size(), 1u);

    NamedDialog* closed = make("closed");
    closed->hide();
    step();
    EXPECT_EQ(closed->getState(), game::kDialogClosed);

    // A queued dialog that has not appeared yet ignores hide and still appears later.
    make("head")->popup();
    step();
    NamedDialog* waiting = make("waiting");
    waiting->popup();
    // If this hide were remembered, the dialog would be missing once the head closes.
    waiting->hide();
    step();
    EXPECT_EQ(onScreen(), "head");
    dialogs["head"]->hide();
    step();
    step();
    EXPECT_EQ(onScreen(), "waiting");
}

TEST_F(DialogTest, a_popup_hides_the_shown_dialog_and_only_queued_dialogs_post_an_update)
{
    NamedDialog* shown = make("shown");
    shown->show();
    step();
    make("queued")->popup();
    step();
    step();
    EXPECT_EQ(shown->getState(), game::kDialogClosed) << "the shown dialog gives way";
    EXPECT_EQ(onScreen(), "queued");
    EXPECT_EQ(updatesPosted, 0) << "closing a shown dialog posts nothing";

    // Queued in the same frame as the hide, so the queue is not empty when "queued" closes. The
    // count is read after one step, before "next" is expected on screen.
    make("next")->popup();
    dialogs["queued"]->hide();
    step();
    EXPECT_EQ(updatesPosted, 1) << "one update when a queued dialog closes, even with one behind it";
    step();
    EXPECT_EQ(onScreen(), "next");
}

TEST_F(DialogTest, a_queued_dialog_closing_leaves_the_shown_dialogs_alone)
{
    make("queued")->popup();
    step();
    NamedDialog* shown = make("shown");
    // The reverse of a popup over a shown dialog: show() leaves the queued one open, so both are
    // up when the queued one closes.
    shown->show();
    step();
    ASSERT_EQ(Dialog::getShownDialogs().size(), 1u);
    dialogs["queued"]->hide();
    step();
    EXPECT_EQ(Dialog::getShownDialogs().size(), 1u);
    EXPECT_EQ(Dialog::getCurrentDialog(), shown);
    EXPECT_TRUE(Dialog::getPendingDialogs().empty()) << "the closed dialog left the queue";
    EXPECT_EQ(updatesPosted, 1);
}

TEST_F(DialogTest, the_banner_is_hidden_at_each_step_only_while_the_level_leaves_no_room)
{
    game::AdObject* ads = game::AdObject::shared();
    for (bool allowed : {true, false}) {
        Dialog::setBannerAllowed(allowed);
        ads->addBannerAd();
        // Must hold before the dialog opens, or the pass without room would succeed with a banner
        // that was never visible.
        ASSERT_TRUE(ads->isBannerVisible());
        NamedDialog* dialog = make(allowed ? "roomy" : "tight");
        dialog->show();
        step();
        EXPECT_EQ(ads->isBannerVisible(), allowed) << "banner allowed: " << allowed;
        EXPECT_FALSE(ads->isBannerShowingAd()) << "no ad network here: the banner never shows an ad";
        dialog->hide();
        step();
    }
    // The setting is static and outlives the fixture, so it is put back for the tests that follow.
    Dialog::setBannerAllowed(true);
}

}  // namespace
