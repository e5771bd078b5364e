#pragma once

#include "base/Ref.h"

namespace engine::studio::timeline {

/// The action tag of a node built from a layout file: timelines find their nodes by it.
class ActionTimelineData : public Ref {
public:
    /// A record holding `actionTag`, autoreleased; null when allocation fails.
    static ActionTimelineData* create(int actionTag);

    /// Stores the tag; always true.
    bool init(int actionTag);

    void setActionTag(int actionTag) { _actionTag = actionTag; }
    int getActionTag() const { return _actionTag; }

private:
    int _actionTag = 0;
};

}  // namespace engine::studio::timeline
