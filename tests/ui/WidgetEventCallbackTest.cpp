// The event callbacks of the widget classes (check box, slider, scroll, list and page views,
// text field) may replace themselves while they run, as every widget's touch and click
// callbacks may.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "ScrollTestSupport.h"
#include "ui/CheckBox.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/TextField.h"

namespace engine::test {
namespace {

using ui::CheckBox;
using ui::Layout;
using ui::ListView;
using ui::PageView;
using ui::ScrollView;
using ui::Slider;
using ui::TextField;
using ui::Widget;

// A name long enough to live on the heap with the callback that captures it.
const std::string kReward = "the gold chest from the end of the first island";

// The callback lives inside the std::function the widget stores, so replacing it mid-call could
// destroy its captures while they are still being read. The fixture arms a widget with such a
// callback, and the test raises its event twice.
class WidgetEventCallbackTest : public ScrollSceneTest {
protected:
    /// Places `widget` at `position` and gives it an event callback that disarms itself, then
    /// records the reward it captured.
    template <typename W>
    void placeAndArm(W* widget, Vec2 position)
    {
        using Callback = std::function<void(Ref*, typename W::EventType)>;
        widget->setPosition(position);
        // Arming waits until after this first frame, so an event raised while the widget settles
        // in can't use up the one-shot callback.
        scene->addChild(widget);
        frame();
        widget->addEventListener(Callback([this, widget, reward = kReward](Ref*, typename W::EventType) {
            // The order matters: the stored callback is replaced first, and only then are `this`
            // and `reward` read from the running closure. Recording first would let the test pass
            // even if the captures died with the replacement.
            widget->addEventListener(Callback());
            events.push_back(reward);
        }));
    }

    std::vector<std::string> events;
};

TEST_F(WidgetEventCallbackTest, a_callback_that_replaces_itself_still_uses_what_it_captured)
{
    writePng("box.png", SpritePicture(20, 20, kRed));
    writePng("cross.png", SpritePicture(20, 20, kGreen));
    writePng("bar.png", SpritePicture(40, 8, kRed));
    writePng("ball.png", SpritePicture(12, 12, kWhite));
    // `arm` runs inside the loop, so each widget is made after the scene has been emptied. The raw
    // widget pointers in the returned functions rely on the scene keeping the widget.
    const struct {
        const char* name;
        // Makes and arms the widget; returns what raises its event.
        std::function<std::function<void()>()> arm;
    } cases[] = {
        {"check box",
         [&] {
             placeAndArm(CheckBox::create("box.png", "", "cross.png", "", ""), Vec2(32, 32));
             return std::function<void()>([this] { tap({32, 32}, {32, 32}); });
         }},
        {"slider",
         [&] {
             // The 40-wide bar centred on x = 32 spans 12 to 52, so a tap at 20 lands 8 in from
             // its left end.
             placeAndArm(Slider::create("bar.png", "ball.png"), Vec2(32, 32));
             return std::function<void()>([this] { tap({20, 32}, {20, 32}); });
         }},
        {"scroll view",
         [&] {
             ScrollView* view = ScrollView::create();
             view->setContentSize(Size(40, 40));
             // The content is 40 taller than the view; without that the jumps would have nowhere
             // to go.
             view->setInnerContainerSize(Size(40, 80));
             placeAndArm(view, Vec2(0, 0));
             return std::function<void()>([view] {
                 view->jumpToBottom();
                 view->jumpToTop();
             });
         }},
        {"list view",
         [&] {
             ListView* list = ListView::create();
             list->setContentSize(Size(60, 60));
             Widget* item = Widget::create();
             item->setContentSize(Size(60, 20));
             // The 20-high item fills y 40 to 60 at the top of the list, where the tap at y = 50
             // must find it.
             item->setTouchEnabled(true);
             list->pushBackCustomItem(item);
             placeAndArm(list, Vec2(0, 0));
             return std::function<void()>([this] { tap({30, 50}, {30, 50}); });
         }},
        {"page view",
         [&] {
             PageView* view = PageView::create();
             view->setContentSize(Size(40, 40));
             view->addPage(Layout::create());
             view->addPage(Layout::create());
             placeAndArm(view, Vec2(10, 10));
             return std::function<void()>([this, view] {
                 // Going to the other page makes the second raise a real page turn too: 0 to 1,
                 // then 1 to 0.
                 view->scrollToPage(view->getCurPageIndex() == 0 ? 1 : 0);
                 frames(30);
             });
         }},
        {"text field",
         [&] {
             TextField* field = TextField::create();
             field->ignoreContentAdaptWithSize(false);
             field->setContentSize(Size(40, 20));
             placeAndArm(field, Vec2(32, 32));
             return std::function<void()>([this, field] {
                 field->attachWithIME();
                 // A frame between the two steps lets the field handle gaining input before it
                 // loses it.
                 frame();
                 field->detachWithIME();
                 frame();
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        events.clear();
        const std::function<void()> raise = c.arm();
        raise();
        raise();
        // No entry would mean the event never came; two would mean the callback stayed armed.
        EXPECT_EQ(events, std::vector<std::string>{kReward}) << "once, then disarmed";
    }
}

}  // namespace
}  // namespace engine::test
