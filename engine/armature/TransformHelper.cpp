/*
 * Converts armature transform records to matrices and back. linearOf and recordFromParts hold the
 * maths, and the affine and 4x4 overloads only choose which matrix slots are filled or read.
 * transformFromParent chains both directions, while nodeConcat and nodeSubtract work on the raw
 * values without building a matrix.
 */
#include "armature/TransformHelper.h"

#include <cmath>

#include "armature/ArmatureDataModel.h"
#include "math/Vec2.h"

namespace engine::studio {

namespace {
namespace transform_helper {

/// The linear part a, b, c, d of a record.
struct Linear {
    float a, b, c, d;
};

Linear linearOf(const BaseData& node)
{
    // Equal and opposite skews are a plain rotation, so one sine and one cosine serve both axes,
    // with -sin(skewX) used for sin(skewY).
    if (node.skewX == -node.skewY) {
        const double sine = std::sin(static_cast<double>(node.skewX));
        const double cosine = std::cos(static_cast<double>(node.skewX));
        return {static_cast<float>(node.scaleX * cosine), static_cast<float>(-node.scaleX * sine),
                static_cast<float>(node.scaleY * sine), static_cast<float>(node.scaleY * cosine)};
    }
    return {static_cast<float>(node.scaleX * std::cos(static_cast<double>(node.skewY))),
            static_cast<float>(node.scaleX * std::sin(static_cast<double>(node.skewY))),
            static_cast<float>(node.scaleY * std::sin(static_cast<double>(node.skewX))),
            static_cast<float>(node.scaleY * std::cos(static_cast<double>(node.skewX)))};
}

// The scales are axis lengths and so never negative: a record with scaleX -1 and skewY 0 comes
// back as scaleX 1 with skewY at half a turn. The matrix survives the round trip, the single
// values may not.
void recordFromParts(float a, float b, float c, float d, float tx, float ty, BaseData& node)
{
    // The images of (0, 1) and (1, 0) without the translation are the y and x axes.
    node.skewX = -(std::atan2(d, c) - 1.5707964f);
    node.skewY = std::atan2(b, a);
    node.scaleX = std::sqrt(a * a + b * b);
    node.scaleY = std::sqrt(c * c + d * d);
    node.x = tx;
    node.y = ty;
}

}  // namespace transform_helper
}  // namespace

void TransformHelper::nodeToMatrix(const BaseData& node, AffineTransform& matrix)
{
    const transform_helper::Linear l = transform_helper::linearOf(node);
    matrix = AffineTransformMake(l.a, l.b, l.c, l.d, node.x, node.y);
}

void TransformHelper::nodeToMatrix(const BaseData& node, Mat4& matrix)
{
    const transform_helper::Linear l = transform_helper::linearOf(node);
    matrix = Mat4::IDENTITY;
    // Slots 0 and 1 hold the x axis, 4 and 5 the y axis, 12 and 13 the translation.
    matrix.m[0] = l.a;
    matrix.m[1] = l.b;
    matrix.m[4] = l.c;
    matrix.m[5] = l.d;
    matrix.m[12] = node.x;
    matrix.m[13] = node.y;
}

void TransformHelper::matrixToNode(const AffineTransform& matrix, BaseData& node)
{
    transform_helper::recordFromParts(matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty, node);
}

void TransformHelper::matrixToNode(const Mat4& matrix, BaseData& node)
{
    transform_helper::recordFromParts(matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5], matrix.m[12],
                                      matrix.m[13], node);
}

void TransformHelper::transformFromParent(BaseData& node, const BaseData& parent)
{
    AffineTransform own;
    AffineTransform parentMatrix;
    nodeToMatrix(node, own);
    nodeToMatrix(parent, parentMatrix);
    // For a parent at x 10 with scale 2 and no skew, a node at x 30 with scale 1 becomes x 10 with
    // scale 0.5.
    const AffineTransform relative = AffineTransformConcat(own, AffineTransformInvert(parentMatrix));
    matrixToNode(relative, node);
}

// Works value by value, so two neutral scales of 1 add up to 2, not 1.
void TransformHelper::nodeConcat(BaseData& target, const BaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

// Equal scales leave 0, which is why Tween::play adds 1 to both scales afterwards.
void TransformHelper::nodeSubtract(BaseData& target, const BaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

}  // namespace engine::studio
