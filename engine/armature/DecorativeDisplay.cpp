/*
 * Holds counted references to the parts of one display option; the setters swap them through
 * assignRetained and the destructor drops them.
 */
#include "armature/DecorativeDisplay.h"

#include "armature/ArmatureDataModel.h"
#include "armature/ColliderDetector.h"
#include "scene/Node.h"

namespace engine::studio {

DecorativeDisplay* DecorativeDisplay::create()
{
    return createAutoreleased<DecorativeDisplay>();
}

// A pointer is null when its setter was never called or was last given null, so each release is
// guarded.
DecorativeDisplay::~DecorativeDisplay()
{
    if (_display) _display->release();
    if (_displayData) _displayData->release();
    if (_colliderDetector) _colliderDetector->release();
}

void DecorativeDisplay::setDisplay(Node* display) { assignRetained(_display, display); }
void DecorativeDisplay::setDisplayData(DisplayData* data) { assignRetained(_displayData, data); }
void DecorativeDisplay::setColliderDetector(ColliderDetector* detector) { assignRetained(_colliderDetector, detector); }

}  // namespace engine::studio
