// Page view: dragging, settling on release and the turning event, driven by scripted touches.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ScrollTestSupport.h"
#include "ui/Layout.h"
#include "ui/PageView.h"

namespace engine::test {
namespace {

using ui::Layout;
using ui::PageView;
using ui::Widget;

// Touch locations come back from view pixels with a little float noise.
constexpr float kTouchTolerance = 0.1f;

// A 40 × 40 page view at (10, 10) with `count` pages, showing page `current`.
class PageViewTest : public ScrollSceneTest {
protected:
    // The view covers 10..50 on both axes of the scene, so touches have to start in that range to
    // reach it.
    PageView* addPageView(int count, long current = 0)
    {
        PageView* view = PageView::create();
        view->setContentSize(Size(40, 40));
        view->setPosition(Vec2(10, 10));
        for (int i = 0; i < count; ++i) {
            view->addPage(Layout::create());
        }
        scene->addChild(view);
        frame();  // the layout pass puts the pages on their grid
        // Turning takes about 0.2 s, and the 15 frames that follow last 0.25 s, so the view is at
        // rest on `current` when it is returned.
        view->scrollToPage(current);
        frames(15);
        // Attached only after that first turn has settled, so the tests start with `turns` at 0.
        // The event type is ignored: any event counts.
        view->addEventListener([this](Ref*, PageView::EventType) { ++turns; });
        return view;
    }
    /// A touchable widget covering `page`.
    Widget* addButton(Layout* page)
    {
        Widget* button = Widget::create();
        button->setContentSize(Size(40, 40));
        button->setAnchorPoint(Vec2::ZERO);
        // Without this, touches would pass the widget by and the tests about a child's press would
        // only exercise the view itself.
        button->setTouchEnabled(true);
        page->addChild(button);
        frame();
        return button;
    }
    // The current page lies at 0 when at rest, and a drag to the left makes the value negative.
    // `at` makes a wrong index fail loudly.
    static float pageX(PageView* view, long index) { return view->getPages().at(std::size_t(index))->getPositionX(); }

    // Shared by all cases of a test, so a loop that checks it sets it back to 0 after each view.
    int turns = 0;
};

TEST_F(PageViewTest, a_release_turns_past_half_the_width_and_glides_back_short_of_it)
{
    // Half of the 40-point width is 20. Six steps of 4 travel 24 points (60 %) and turn the page,
    // four travel 16 (40 %) and do not.
    const struct {
        const char* name;
        float startX;
        float step;  // per frame, six frames
        int steps;
        long page;
    } cases[] = {
        {"60 % left turns to the next page", 45, -4, 6, 2},
        {"40 % left glides back", 45, -4, 4, 1},
        {"60 % right turns to the previous page", 15, 4, 6, 0},
        {"40 % right glides back", 15, 4, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageView* view = addPageView(3, 1);
        EXPECT_EQ(turns, 0);
        drag({c.startX, 30}, {c.step, 0}, c.steps);
        // The glide needs frames to advance, so right after the release the page still lies where
        // the finger left it, for example at -24, while the index already names the page it is
        // heading for.
        EXPECT_NEAR(pageX(view, 1), c.step * float(c.steps), kTouchTolerance);
        EXPECT_EQ(view->getCurPageIndex(), c.page);
        frames(6);  // 0.1 s: half way
        EXPECT_EQ(turns, 0);
        EXPECT_TRUE(view->isAutoScrolling());
        // 6 + 7 = 13 frames make about 0.217 s, just past the 0.2 s glide. The event comes when
        // the glide ends, and also when the view returned to the page it was on.
        frames(7);
        EXPECT_EQ(turns, 1);
        EXPECT_FALSE(view->isAutoScrolling());
        EXPECT_NEAR(pageX(view, c.page), 0.0f, kTouchTolerance);
        // The next case puts its view in the same place; this one must be gone or it would take
        // part in the touches.
        view->removeFromParent();
        turns = 0;
    }
}

TEST_F(PageViewTest, the_first_and_last_pages_hold_against_the_edges)
{
    const struct {
        const char* name;
        int pages;
        long current;
        float step;
    } cases[] = {
        {"one page, dragged left", 1, 0, -4},
        {"one page, dragged right", 1, 0, 4},
        {"first of three, dragged right", 3, 0, 4},
        {"last of three, dragged left", 3, 2, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageView* view = addPageView(c.pages, c.current);
        // The finger stays down after 20 points of travel, so the check that follows sees the page
        // held during the drag and not one that has glided back.
        drag({30, 30}, {c.step, 0}, 5, false);
        EXPECT_NEAR(pageX(view, c.current), 0.0f, kTouchTolerance);
        // Lifts the finger where the drag left it: 30 - 20 = 10 or 30 + 20 = 50.
        touchEnd(30 + 5 * c.step, 30);
        frames(15);
        EXPECT_EQ(view->getCurPageIndex(), c.current);
        EXPECT_NEAR(pageX(view, c.current), 0.0f, kTouchTolerance);
        view->removeFromParent();
    }
}

TEST_F(PageViewTest, a_child_keeps_its_press_until_the_finger_travels_five_points_along_the_pages)
{
    PageView* view = addPageView(3, 1);
    Widget* button = addButton(view->getPages().at(1));
    touchBegin(30, 30);
    // The rows are successive moves of a single touch, so their order matters. At x = 25 the
    // finger is exactly 5 points from 30 and the button keeps its press; at 24 it is 6 away and
    // the view takes over. Only that last step of 1 point moves the page, hence -1 and not -6.
    const struct {
        const char* name;
        Vec2 finger;
        bool pressed;
        float pageX;
    } steps[] = {
        {"across the pages: does not count", {30, 45}, true, 0},
        {"5 points along", {25, 45}, true, 0},
        {"6 points along", {24, 45}, false, -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        touchMove(s.finger.x, s.finger.y);
        EXPECT_EQ(button->isHighlighted(), s.pressed);
        EXPECT_NEAR(pageX(view, 1), s.pageX, kTouchTolerance);
    }
    touchEnd(24, 45);
    frames(15);
    // A release 1 point off glides back to page 1, and that return counts as one event too.
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(view->getCurPageIndex(), 1);
}

TEST_F(PageViewTest, once_the_view_takes_over_a_childs_touch_it_keeps_it_to_the_end)
{
    // The finger drags the page 10 points left, then comes back to 2 points from where it began.
    PageView* view = addPageView(3, 1);
    Widget* button = addButton(view->getPages().at(1));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    touchBegin(30, 30);
    touchMove(20, 30);
    // Only 2 points from the start again, which is below the five-point limit. The page still
    // follows the finger, -10 + 8 = -2, and the button does not get its press back.
    touchMove(28, 30);
    EXPECT_NEAR(pageX(view, 1), -2, kTouchTolerance);
    EXPECT_FALSE(button->isHighlighted());
    touchEnd(28, 30);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PageViewTest, a_child_taken_out_while_pressed_leaves_the_next_drag_to_the_view)
{
    PageView* view = addPageView(3, 1);
    Widget* button = addButton(view->getPages().at(1));
    touchBegin(30, 30);
    // The button goes while it holds the press, so the following touch end no longer finds it in
    // the scene. Nothing of that touch may linger in the view and block the next drag.
    button->removeFromParent();
    touchEnd(30, 30);
    // 24 points to the left, from 45 to 21, is more than half the width, so a working drag ends on
    // page 2.
    drag({45, 30}, {-4, 0}, 6);
    frames(15);
    EXPECT_EQ(view->getCurPageIndex(), 2);
    EXPECT_EQ(turns, 1);
}

TEST_F(PageViewTest, a_touch_cancelled_on_a_child_mid_drag_settles_the_pages)
{
    // The finger, down on a button, drags the page 10 points left; then the touch is taken away.
    PageView* view = addPageView(3, 1);
    addButton(view->getPages().at(1));
    touchBegin(30, 30);
    touchMove(20, 30);
    EXPECT_NEAR(pageX(view, 1), -10, kTouchTolerance);
    // A cancel has to do the work of a release: 10 points are short of half the width, so the page
    // returns to 0 and the view gives up its hold on the touch.
    touchCancel(20, 30);
    frames(15);
    EXPECT_NEAR(pageX(view, 1), 0, kTouchTolerance);
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_FALSE(view->isTouchIntercepting());
}

TEST_F(PageViewTest, a_vertical_view_turns_its_pages_up_and_down_by_code_and_by_swipe)
{
    PageView* view = addPageView(3);
    view->setDirection(PageView::Direction::VERTICAL);
    frame();  // later pages now lie below the current one
    // Each step starts from the page the previous one ended on: 0, 1, 2, 1, 0. The swipes travel
    // 24 of 40 points, enough to turn.
    const struct {
        const char* name;
        std::function<void()> turn;
        long page;
    } steps[] = {
        {"by code, before any touch", [&] { view->scrollToPage(1); }, 1},
        {"a swipe up", [&] { drag({30, 12}, {0, 4}, 6); }, 2},
        {"a swipe down", [&] { drag({30, 45}, {0, -4}, 6); }, 1},
        {"by code, after the swipe", [&] { view->scrollToPage(0); }, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.turn();
        frames(15);
        EXPECT_EQ(view->getCurPageIndex(), s.page);
        for (long i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Vec2 at = view->getPages().at(std::size_t(i))->getPosition();
            EXPECT_NEAR(at.x, 0, kTouchTolerance);
            // Pages are stacked downwards in steps of 40. With page 1 shown, page 0 lies at y = 40
            // and page 2 at y = -40.
            EXPECT_NEAR(at.y, 40.0f * float(s.page - i), kTouchTolerance);
        }
    }
}

TEST_F(PageViewTest, pages_are_added_once_and_the_first_becomes_current)
{
    PageView* view = PageView::create();
    // An index of -1 stands for a view without pages; the first page added moves it to 0.
    EXPECT_EQ(view->getCurPageIndex(), -1);
    Layout* page = Layout::create();
    view->addPage(page);
    // Neither the repeated page nor the null one may add an entry, so the count below stays at 1.
    view->addPage(page);
    view->addPage(nullptr);
    EXPECT_EQ(view->getPages().size(), 1u);
    EXPECT_EQ(view->getCurPageIndex(), 0);
    view->scrollToPage(1);  // out of range
    EXPECT_FALSE(view->isAutoScrolling());
    view->setContentSize(Size(30, 20));
    view->forceDoLayout();
    EXPECT_EQ(page->getContentSize(), Size(30, 20));
    auto* copy = dynamic_cast<PageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPages().size(), 1u);
}

TEST_F(PageViewTest, a_custom_threshold_replaces_half_the_width)
{
    PageView* view = addPageView(3, 1);
    view->setCustomScrollThreshold(10);
    // 12 points pass the threshold of 10 but not half the width, so only the custom value can
    // explain the turn.
    drag({45, 30}, {-4, 0}, 3);
    EXPECT_EQ(view->getCurPageIndex(), 2);
}

TEST_F(PageViewTest, a_page_taken_out_of_the_view_is_no_longer_one_of_its_pages)
{
    // `currentLeft` counts among the pages that remain, `shownPage` among the original three. With
    // page 1 current and page 0 removed, the index drops to 0 although the same page stays in
    // view.
    const struct {
        const char* name;
        long current;
        long removed;  // -1: every child at once
        std::size_t pagesLeft;
        long currentLeft;
        long shownPage;  // the page of the three now at the origin, -1 for none
    } cases[] = {
        {"the current last page: the one before it shows", 2, 2, 2, 1, 1},
        {"a page before the current one: the same page stays in view", 1, 0, 2, 0, 1},
        {"a page after the current one", 0, 2, 2, 0, 0},
        {"every child", 1, -1, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageView* view = addPageView(3, c.current);
        // A copy, because the view's own list shrinks on removal while the table keeps using the
        // original numbers.
        std::vector<Layout*> pages(view->getPages().begin(), view->getPages().end());
        Layout* removed = c.removed >= 0 ? pages[std::size_t(c.removed)] : nullptr;
        if (removed) {
            // Keeps the page alive after its parent lets go, since its position is read again
            // after the drag. The `release` further down balances it.
            removed->retain();
            removed->removeFromParent();
        } else {
            view->removeAllChildren();
        }
        frame();
        EXPECT_EQ(view->getPages().size(), c.pagesLeft);
        EXPECT_FALSE(removed && view->getPages().contains(removed));
        EXPECT_EQ(view->getCurPageIndex(), c.currentLeft);
        if (c.shownPage >= 0) {
            EXPECT_NEAR(pages[std::size_t(c.shownPage)]->getPositionX(), 0.0f, kTouchTolerance);
        }
        // A drag and its release move only the pages still in the view.
        const Vec2 removedAt = removed ? removed->getPosition() : Vec2::ZERO;
        drag({45, 30}, {-4, 0}, 6);
        frames(15);
        if (removed) {
            EXPECT_EQ(removed->getPosition(), removedAt);
            removed->release();
        }
        // With any page left, the release ends in one event, even where the last page only holds
        // at its edge; an empty view has nothing to turn and stays silent.
        EXPECT_EQ(turns, c.pagesLeft > 0 ? 1 : 0);
        view->removeFromParent();
        turns = 0;
    }
}

}  // namespace
}  // namespace engine::test
