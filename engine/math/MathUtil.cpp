/*
 * Computes products, transposes, transforms and cross products on bare float arrays. Element (row
 * r, column c) sits at index 4 * c + r. Pointers and lengths are not checked, so the caller must
 * pass arrays of full size. Apart from the scalar product, results are built in locals and copied
 * out last, which is what lets dst be one of the inputs.
 */
#include "math/MathUtil.h"

namespace engine {

void MathUtil::multiplyMatrixByScalar(const float* m, float scalar, float* dst) {
    // No temporary is needed when dst is m, because element i depends on m[i] alone.
    for (int i = 0; i < 16; ++i) dst[i] = m[i] * scalar;
}

void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst) {
    float product[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // Row of m1 times column of m2: column 3, row 0 gives product[12] = m1[0]*m2[12] +
            // m1[4]*m2[13] + m1[8]*m2[14] + m1[12]*m2[15].
            product[4 * column + row] = m1[row] * m2[4 * column] +
                                        m1[4 + row] * m2[4 * column + 1] +
                                        m1[8 + row] * m2[4 * column + 2] +
                                        m1[12 + row] * m2[4 * column + 3];
        }
    }
    for (int i = 0; i < 16; ++i) dst[i] = product[i];
}

void MathUtil::transposeMatrix(const float* m, float* dst) {
    float t[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) t[4 * row + column] = m[4 * column + row];
    }
    for (int i = 0; i < 16; ++i) dst[i] = t[i];
}

// The fourth row is not computed, so dst needs room for three floats only. A w of 1 adds
// m[12..14], the translation; a w of 0 leaves it out.
void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
    const float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    const float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    const float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst[0] = rx;
    dst[1] = ry;
    dst[2] = rz;
}

void MathUtil::transformVec4(const float* m, const float* v, float* dst) {
    const float x = v[0], y = v[1], z = v[2], w = v[3];
    const float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    const float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    const float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    const float rw = x * m[3] + y * m[7] + z * m[11] + w * m[15];
    dst[0] = rx;
    dst[1] = ry;
    dst[2] = rz;
    dst[3] = rw;
}

void MathUtil::crossVec3(const float* v1, const float* v2, float* dst) {
    const float x = v1[1] * v2[2] - v1[2] * v2[1];
    const float y = v1[2] * v2[0] - v1[0] * v2[2];
    const float z = v1[0] * v2[1] - v1[1] * v2[0];
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

}  // namespace engine
