/*
 * Stores each dispatched touch event in a list instead of passing it on, holding a reference to
 * every touch until the view is destroyed.
 */
#include "support/RecordingGLView.h"

#include "event/Touch.h"
#include "platform/TouchSlotTable.h"

namespace engine {
namespace test {

RecordingGLView::RecordingGLView(float width, float height)
{
    setFrameSize(width, height);
    TouchSlotTable::shared().clear();
}

RecordingGLView::~RecordingGLView()
{
    for (RecordedEvent& event : events) {
        for (RecordedTouch& touch : event.touches) touch.touch->release();
    }
    TouchSlotTable::shared().clear();
}

void RecordingGLView::dispatchTouchEvent(EventTouch& event)
{
    RecordedEvent recorded;
    recorded.code = event.getEventCode();
    for (Touch* touch : event.getTouches()) {
        touch->retain();
        // The id and points are copied now, so the record keeps their values from dispatch time
        // even if the touch changes later.
        recorded.touches.push_back({touch, touch->getID(), touch->getLocationInView(),
                                    touch->getPreviousLocationInView(),
                                    touch->getStartLocationInView()});
    }
    events.push_back(std::move(recorded));
}

}  // namespace test
}  // namespace engine
