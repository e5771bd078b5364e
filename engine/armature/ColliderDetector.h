#pragma once

#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

namespace engine::studio {

class Bone;
class ContourData;

/// One collision contour and its vertices as last transformed.
class ColliderBody : public Ref {
public:
    /// Retains the contour; the vertex list starts empty.
    explicit ColliderBody(ContourData* contourData);
    ~ColliderBody() override;

    /// The transformed vertices (one per contour vertex).
    virtual const std::vector<Vec2>& getCalculatedVertexList() const { return _calculatedVertexList; }
    /// The contour.
    ContourData* getContourData() const { return _contourData; }

private:
    friend class ColliderDetector;
    std::vector<Vec2> _calculatedVertexList;
    ContourData* _contourData = nullptr;
};

/// The contours of one display option, kept transformed into the space of the armature's
/// parent while the option is shown (active).
class ColliderDetector : public Ref {
public:
    /// A detector for the bone, inactive, autoreleased; null when allocation fails.
    static ColliderDetector* create(Bone* bone);

    /// Empties the body list; true.
    virtual bool init();
    /// init() and stores the bone; true.
    virtual bool init(Bone* bone);

    /// Appends a body for the contour with its vertices at (0, 0) (nothing for null).
    void addContourData(ContourData* contourData);
    /// addContourData for each contour, in order.
    void addContourDataList(const Vector<ContourData*>& contourDataList);

    /// Maps every contour vertex through `transform` while active.
    void updateTransform(const Mat4& transform);

    /// Switches the transforming on or off.
    void setActive(bool active) { _active = active; }
    bool getActive() const { return _active; }
    /// The bodies, in the order their contours were added.
    const Vector<ColliderBody*>& getColliderBodyList() const { return _colliderBodyList; }
    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual Bone* getBone() const { return _bone; }

private:
    Vector<ColliderBody*> _colliderBodyList;
    Bone* _bone = nullptr;
    bool _active = false;
};

}  // namespace engine::studio
