#pragma once

#include "base/Ref.h"

namespace engine {
class Node;
}

namespace engine::studio {

class ColliderDetector;
class DisplayData;

/// One display option of a bone: its data, the node made for it and its collision contours.
class DecorativeDisplay : public Ref {
public:
    /// An empty option, autoreleased; null on failure.
    static DecorativeDisplay* create();
    ~DecorativeDisplay() override;

    /// True.
    virtual bool init() { return true; }
    /// Each setter retains the new object and releases the old one.
    virtual void setDisplay(Node* display);
    virtual Node* getDisplay() const { return _display; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return _displayData; }
    virtual void setColliderDetector(ColliderDetector* detector);
    virtual ColliderDetector* getColliderDetector() const { return _colliderDetector; }

private:
    Node* _display = nullptr;
    DisplayData* _displayData = nullptr;
    ColliderDetector* _colliderDetector = nullptr;
};

}  // namespace engine::studio
