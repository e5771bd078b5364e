/*
 * Resizes a parent and checks that one layout pass reaches three levels in order: the stretched
 * page view, then its pages, then a marker on each page. The markers hang on the page's right
 * edge, so they land correctly only if their page already has its new width.
 */
#include <gtest/gtest.h>

#include "scene/Node.h"
#include "ui/Helper.h"
#include "ui/Layout.h"
#include "ui/LayoutComponent.h"
#include "ui/PageView.h"

namespace engine::test {
namespace {

using ui::LayoutComponent;

TEST(PageViewLayout, a_refreshed_page_view_sizes_its_pages_before_their_children_follow)
{
    // A page view stretched 10 points inside a 500 x 400 parent; on each page a child keeps
    // a right margin of 20.
    Node* parent = Node::create();
    parent->setContentSize(Size(500, 400));
    ui::PageView* pages = ui::PageView::create();
    pages->setContentSize(Size(480, 380));
    pages->setPosition(Vec2(10, 10));
    parent->addChild(pages);
    LayoutComponent* stretch = LayoutComponent::bindLayoutComponent(pages);
    stretch->setHorizontalEdge(LayoutComponent::HorizontalEdge::Both);
    stretch->setVerticalEdge(LayoutComponent::VerticalEdge::Both);
    stretch->setStretchWidthEnabled(true);
    stretch->setStretchHeightEnabled(true);

    Node* markers[2] = {};
    for (Node*& marker : markers) {
        ui::Layout* page = ui::Layout::create();
        pages->addPage(page);
        // Gives the page its 480 x 380 now, so that the marker below has a right margin of 480 -
        // 360 - 100 = 20.
        pages->forceDoLayout();
        marker = Node::create();
        marker->setContentSize(Size(100, 30));
        marker->setPosition(Vec2(360, 50));
        page->addChild(marker);
        LayoutComponent::bindLayoutComponent(marker)->setHorizontalEdge(LayoutComponent::HorizontalEdge::Right);
    }

    parent->setContentSize(Size(600, 400));
    ui::Helper::doLayout(parent);

    // Both margins stay 10: the width becomes 600 - 20 = 580, the height stays 380.
    EXPECT_EQ(pages->getContentSize(), Size(580, 380));
    for (ui::Layout* page : pages->getPages()) EXPECT_EQ(page->getContentSize(), Size(580, 380));
    // 580 - 20 - 100 = 460; a marker placed against the old page width would still be at 360.
    for (Node* marker : markers) EXPECT_FLOAT_EQ(marker->getPositionX(), 460.0f);
}

}  // namespace
}  // namespace engine::test
