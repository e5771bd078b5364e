#pragma once

#include "armature/ArmatureDataModel.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Rect.h"
#include "math/Vec2.h"

namespace engine {
class Node;
}

namespace engine::studio {

class Bone;
class DecorativeDisplay;

/// A bone's display options and which one is shown. The shown node is not a child node: the
/// armature draws it and the bone keeps it in place.
class DisplayManager : public Ref {
public:
    ~DisplayManager() override;

    /// Stores the bone and builds the options of its bone data; true.
    bool init(Bone* bone);
    /// Rebuilds the options from the bone data (none for null); a shown option is replaced by
    /// the new one at its index.
    virtual void initDisplayList(BoneData* boneData);
    /// Shows option `index`; a negative index, or one past the options, shows none. `force`
    /// keeps key frames from changing the display.
    void changeDisplayWithIndex(int index, bool force);
    /// Makes `display` the option shown (null: none).
    virtual void setCurrentDecorativeDisplay(DecorativeDisplay* display);
    virtual DecorativeDisplay* getCurrentDecorativeDisplay() const { return _currentDecoDisplay; }
    /// Option `index`, or null outside the list.
    virtual DecorativeDisplay* getDecorativeDisplayByIndex(int index) const;
    const Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _decoDisplayList; }

    Node* getDisplayRenderNode() const { return _displayRenderNode; }
    int getDisplayRenderNodeType() const { return _displayType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }

    /// Gives the shown node the visibility (nothing while none is shown).
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    /// Whether a shown sprite display holds the point (world space), edges included.
    virtual bool containPoint(const Vec2& point) const;
    virtual bool containPoint(float x, float y) const { return containPoint(Vec2(x, y)); }
    /// The shown node's bounding box in its parent's space, or the zero rectangle.
    Rect getBoundingBox() const;

    virtual void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    virtual bool isForceChangeDisplay() const { return _forceChangeDisplay; }

private:
    void hideRenderNode();

    Vector<DecorativeDisplay*> _decoDisplayList;
    Node* _displayRenderNode = nullptr;
    int _displayType = CS_DISPLAY_MAX;
    DecorativeDisplay* _currentDecoDisplay = nullptr;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
    Bone* _bone = nullptr;
};

}  // namespace engine::studio
