#pragma once

#include "math/AffineTransform.h"
#include "math/Mat4.h"

namespace engine::studio {

class BaseData;

/// Conversions between armature transform records (x, y, skews in radians, scales) and
/// matrices. A record's x axis is (scaleX·cos(skewY), scaleX·sin(skewY)) and its y axis
/// (scaleY·sin(skewX), scaleY·cos(skewX)). Stateless (the scratch values are locals).
class TransformHelper {
public:
    /// The record as an affine transform.
    static void nodeToMatrix(const BaseData& node, AffineTransform& matrix);
    /// The record as a 4x4 matrix (identity outside the 2D part).
    static void nodeToMatrix(const BaseData& node, Mat4& matrix);
    /// Writes x, y, skews and scales of the record from the matrix.
    static void matrixToNode(const AffineTransform& matrix, BaseData& node);
    /// The same from the 2D part of a 4x4 matrix.
    static void matrixToNode(const Mat4& matrix, BaseData& node);
    /// Re-expresses `node` relative to `parent` (a singular parent leaves it as it was mapped
    /// through the parent's uninverted transform, never dividing by zero).
    static void transformFromParent(BaseData& node, const BaseData& parent);
    /// Adds the six transform values of `source` to `target`.
    static void nodeConcat(BaseData& target, const BaseData& source);
    /// Subtracts the six transform values of `source` from `target`.
    static void nodeSubtract(BaseData& target, const BaseData& source);
};

}  // namespace engine::studio
