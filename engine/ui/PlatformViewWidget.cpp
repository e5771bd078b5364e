#include "ui/PlatformViewWidget.h"

#include "ui/ViewOverlay.h"

namespace engine::experimental::ui {

void PlatformViewWidget::setVisible(bool visible)
{
    Widget::setVisible(visible);
    updatePlatformViewVisibility();
}

void PlatformViewWidget::onEnter()
{
    Widget::onEnter();
    updatePlatformViewVisibility();
}

void PlatformViewWidget::onExit()
{
    Widget::onExit();
    updatePlatformViewVisibility();
}

void PlatformViewWidget::draw(Renderer* /*renderer*/, const Mat4& transform, std::uint32_t /*flags*/)
{
    setPlatformViewFrame(engine::ui::ViewOverlay::viewRectangle(transform, getContentSize()));
}

void PlatformViewWidget::updatePlatformViewVisibility()
{
    setPlatformViewVisible(isVisible() && isRunning());
}

}  // namespace engine::experimental::ui
