/*
 * Follows the scene's drawing to decide where the platform view goes and whether it shows. draw()
 * places the view and notes that the widget was reached; after each visit afterVisit() reads and
 * clears that note. The result is combined with the widget's own visibility and running state
 * whenever one of them changes.
 */
#include "ui/PlatformViewWidget.h"

#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"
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
    _drawnThisFrame = false;
    // The widget counts as drawn until the first visit after entering has ended, so its view can
    // show at once.
    _leftOutOfFrame = false;
    if (!_afterVisitListener) {
        _afterVisitListener = _eventDispatcher->addCustomEventListener(Director::EVENT_AFTER_VISIT,
                                                                       [this](EventCustom*) { afterVisit(); });
    }
    updatePlatformViewVisibility();
}

void PlatformViewWidget::onExit()
{
    Widget::onExit();
    if (_afterVisitListener) {
        _eventDispatcher->removeEventListener(_afterVisitListener);
        _afterVisitListener = nullptr;
    }
    // Comes after Widget::onExit(), which ends the running state that this reads.
    updatePlatformViewVisibility();
}

void PlatformViewWidget::draw(Renderer* /*renderer*/, const Mat4& transform, std::uint32_t /*flags*/)
{
    _drawnThisFrame = true;
    setPlatformViewFrame(engine::ui::ViewOverlay::viewRectangle(transform, getContentSize()));
}

void PlatformViewWidget::afterVisit()
{
    const bool leftOut = !_drawnThisFrame;
    _drawnThisFrame = false;
    if (leftOut == _leftOutOfFrame) return;
    _leftOutOfFrame = leftOut;
    updatePlatformViewVisibility();
}

void PlatformViewWidget::updatePlatformViewVisibility()
{
    setPlatformViewVisible(isVisible() && isRunning() && !_leftOutOfFrame);
}

}  // namespace engine::experimental::ui
