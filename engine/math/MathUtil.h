#pragma once

namespace engine {

/// Arithmetic kernels over raw float arrays shared by Mat4, Vec3 and Vec4. Matrices are sixteen
/// floats in column-major order. Every kernel reads all of its inputs before writing, so the
/// destination may alias an input.
class MathUtil {
public:
    /// dst[i] = m[i] * scalar for all sixteen elements.
    static void multiplyMatrixByScalar(const float* m, float scalar, float* dst);
    /// dst = m1 * m2 (column-major product).
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    /// dst = transpose of m.
    static void transposeMatrix(const float* m, float* dst);
    /// The first three rows of m * (x, y, z, w), written to dst[0..2].
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    /// All four rows of m * v, written to dst[0..3].
    static void transformVec4(const float* m, const float* v, float* dst);
    /// dst = v1 x v2 (right-handed).
    static void crossVec3(const float* v1, const float* v2, float* dst);
};

}  // namespace engine
