/*
 * Keeps a transformed copy of each contour's vertices: addContourData() makes one body per
 * contour, and updateTransform() fills it from the untouched source vertices, so repeated calls
 * replace the result and never build on the last one.
 */
#include "armature/ColliderDetector.h"

#include "armature/ArmatureDataModel.h"
#include "math/AffineTransform.h"

namespace engine::studio {

ColliderBody::ColliderBody(ContourData* contourData) : _contourData(contourData)
{
    if (_contourData) _contourData->retain();
}

ColliderBody::~ColliderBody()
{
    if (_contourData) _contourData->release();
}

ColliderDetector* ColliderDetector::create(Bone* bone)
{
    return createAutoreleased<ColliderDetector>(bone);
}

bool ColliderDetector::init()
{
    _colliderBodyList.clear();
    return true;
}

bool ColliderDetector::init(Bone* bone)
{
    init();
    setBone(bone);
    return true;
}

void ColliderDetector::addContourData(ContourData* contourData)
{
    if (!contourData) return;
    auto* body = new (std::nothrow) ColliderBody(contourData);
    if (!body) return;
    body->_calculatedVertexList.assign(contourData->vertexList.size(), Vec2(0, 0));
    _colliderBodyList.pushBack(body);
    // The list holds its own reference, so the creation reference is given up here.
    body->release();
}

void ColliderDetector::addContourDataList(const Vector<ContourData*>& contourDataList)
{
    for (ContourData* contour : contourDataList) addContourData(contour);
}

void ColliderDetector::updateTransform(const Mat4& transform)
{
    if (!_active) return;
    for (ColliderBody* body : _colliderBodyList) {
        const std::vector<Vec2>& vertices = body->_contourData->vertexList;
        // Both sizes are checked because the contour is shared and its vertex list may change
        // length after the body was made.
        for (std::size_t i = 0; i < vertices.size() && i < body->_calculatedVertexList.size(); ++i) {
            body->_calculatedVertexList[i] = PointApplyTransform(vertices[i], transform);
        }
    }
}

}  // namespace engine::studio
