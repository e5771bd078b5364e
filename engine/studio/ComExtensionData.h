#pragma once

#include <string>

#include "scene/Component.h"

namespace engine {
class Node;
}

namespace engine::studio {

namespace timeline {
class ActionTimelineData;
}

/// What the editor stores for a node beyond its geometry: its custom property text and the
/// action tag by which timelines find it. A node holds at most one, named "ComExtensionData".
class ComExtensionData : public Component {
public:
    /// The component name.
    static const char* const COMPONENT_NAME;

    /// A component with action tag 0 and no custom property, autoreleased; null on failure.
    static ComExtensionData* create();
    /// Replaces the node's extension data by a new component holding the two values.
    static void attachTo(Node* node, const std::string& customProperty, int actionTag);

    ~ComExtensionData() override;

    /// Creates the timeline data with action tag 0; false when allocation fails.
    bool init() override;
    /// Does nothing (no script is told).
    void onEnter() override;
    /// Calls onRemove().
    void onExit() override;
    /// Does nothing.
    void onAdd() override;
    /// Does nothing.
    void onRemove() override;
    /// False: the data is read when asked, so a node of a layout is not updated every frame for it.
    bool needsUpdate() const override { return false; }

    void setCustomProperty(const std::string& customProperty) { _customProperty = customProperty; }
    std::string getCustomProperty() const { return _customProperty; }
    /// Passes the tag to the timeline data.
    void setActionTag(int actionTag);
    /// The timeline data's tag.
    int getActionTag() const;

private:
    std::string _customProperty;
    timeline::ActionTimelineData* _timelineData = nullptr;
};

}  // namespace engine::studio
