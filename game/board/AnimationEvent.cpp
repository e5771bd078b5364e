/*
 * Builds board animation events and manages the three objects an event may hold. The setters share
 * one helper that keeps a reference for as long as a slot points to its object, and the destructor
 * empties the slots through them.
 */
#include "board/AnimationEvent.h"

#include <new>

namespace game {

namespace {
namespace animation_event {

void replace(engine::Ref*& slot, engine::Ref* value)
{
    if (slot == value) return;
    // Retaining before releasing keeps the new value alive even if the old object held its last
    // other reference.
    if (value != nullptr) value->retain();
    if (slot != nullptr) slot->release();
    slot = value;
}

}  // namespace animation_event
}  // namespace

AnimationEvent* AnimationEvent::make(std::int32_t type, std::int32_t column, std::int32_t row)
{
    auto* event = new AnimationEvent();
    event->type = type;
    event->column = column;
    event->row = row;
    return event;
}

AnimationEvent::~AnimationEvent()
{
    setBall(nullptr);
    setTrajectory(nullptr);
    setSourceBall(nullptr);
}

void AnimationEvent::setBall(engine::Ref* value) { animation_event::replace(ball, value); }
void AnimationEvent::setTrajectory(engine::Ref* value) { animation_event::replace(trajectory, value); }
void AnimationEvent::setSourceBall(engine::Ref* value) { animation_event::replace(sourceBall, value); }

}  // namespace game
