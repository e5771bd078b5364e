/*
 * Builds, combines, inverts and takes apart 4x4 transforms held in the sixteen floats of m, the
 * only state. The static create functions fill a caller's matrix, and the rotate, scale and
 * translate members build such a matrix as a temporary and multiply it onto the right of this one.
 * Products, transposes and vector transforms go to the MathUtil kernels, often with the same array
 * as source and destination. The determinant and the inverse share one set of 2x2 minors, while
 * decompose() reads scale and translation straight from the columns and hands the normalised axes
 * to a quaternion conversion.
 */
#include "math/Mat4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/MathBase.h"
#include "math/MathUtil.h"
#include "math/Quaternion.h"

namespace engine {

namespace {
namespace mat4 {

// The six 2x2 minors of the first two columns (a) and of the last two (b), shared by the
// determinant and the adjugate.
struct Minors {
    // The index picks the row pair, in the order 01, 02, 03, 12, 13, 23, the same for a and b.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]),
          a1(m[0] * m[6] - m[2] * m[4]),
          a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]),
          a4(m[1] * m[7] - m[3] * m[5]),
          a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]),
          b1(m[8] * m[14] - m[10] * m[12]),
          b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]),
          b4(m[9] * m[15] - m[11] * m[13]),
          b5(m[10] * m[15] - m[11] * m[14]) {}

    float determinant() const {
        // Laplace expansion over the first two columns: each a minor meets the b minor of the two
        // remaining rows, so the indices of a pair add up to 5. The signs follow the parity of the
        // row order.
        return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    }
};

// True when the angle lies within 1e-6 of a multiple of pi/2, where the tangent is zero or
// unbounded. Both sides are checked: the rounded degree factor puts 90 degrees just below pi/2.
bool nearMultipleOfHalfPi(double angle) {
    const double halfPi = 1.57079632679489661923;
    // The remainder lies in [0, pi/2), so an angle slightly under a multiple leaves a remainder
    // close to pi/2 rather than close to 0.
    const double remainder = std::fmod(std::fabs(angle), halfPi);
    return remainder < kQuaternionTolerance || halfPi - remainder < kQuaternionTolerance;
}

}  // namespace mat4
}  // namespace

Mat4::Mat4(const float* columnMajor) { set(columnMajor); }

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    createLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z, dst);
}

// The camera looks down its own negative z axis, so zaxis runs from the target to the eye. With
// the eye at (0, 0, 5), the target at the origin and up (0, 1, 0), the axes are those of the world
// and m[14] is -5, which puts the target at z = -5 in view space.
void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ, float upX, float upY, float upZ, Mat4* dst) {
    const Vec3 eye(eyeX, eyeY, eyeZ);
    const Vec3 up = Vec3(upX, upY, upZ).getNormalized();
    const Vec3 zaxis = (eye - Vec3(targetX, targetY, targetZ)).getNormalized();
    Vec3 xaxis;
    Vec3::cross(up, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    // Taken from the two finished axes, so the up hint needn't be perpendicular to the view
    // direction.
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    float* m = dst->m;
    // The axes fill the rows, not the columns: this is the transpose, and so the inverse, of the
    // camera's own rotation.
    m[0] = xaxis.x; m[1] = yaxis.x; m[2] = zaxis.x; m[3] = 0.0f;
    m[4] = xaxis.y; m[5] = yaxis.y; m[6] = zaxis.y; m[7] = 0.0f;
    m[8] = xaxis.z; m[9] = yaxis.z; m[10] = zaxis.z; m[11] = 0.0f;
    // The eye is projected on each axis and negated, which makes the matrix send the eye to the
    // origin.
    m[12] = -xaxis.dot(eye);
    m[13] = -yaxis.dot(eye);
    m[14] = -zaxis.dot(eye);
    m[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar,
                             Mat4* dst) {
    // Half the field of view in radians, kept in double so that the closeness test and the tangent
    // work on the same precise angle.
    const double theta = static_cast<double>(fieldOfView) * kDegreesToRadiansPrecise * 0.5;
    if (mat4::nearMultipleOfHalfPi(theta) || aspectRatio == 0.0f || zFar == zNear) return;

    const float f = static_cast<float>(1.0 / std::tan(theta));
    const float k = 1.0f / (zFar - zNear);
    // Clearing comes after the early return, so rejected input keeps the old contents. It also
    // leaves m[15] at 0, which together with m[11] = -1 makes the resulting w equal to -z.
    dst->setZero();
    dst->m[0] = f * (1.0f / aspectRatio);
    dst->m[5] = f;
    // Depth maps to -1..1 after division by w. With zNear 1 and zFar 100, m[10] is -101/99 and
    // m[14] is -200/99: z = -1 gives -1 / 1 = -1, and z = -100 gives 100 / 100 = 1.
    dst->m[10] = -(zNear + zFar) * k;
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFar * zNear * k;
}

void Mat4::createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst) {
    const float halfWidth = width * 0.5f;
    const float halfHeight = height * 0.5f;
    createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNear, zFar, dst);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top,
                                       float zNear, float zFar, Mat4* dst) {
    if (left == right || bottom == top || zNear == zFar) return;
    dst->setZero();
    // Each axis is scaled to a span of 2 and then shifted to centre on 0. For left 0 and right
    // 800, m[0] is 0.0025 and m[12] is -1, so x = 0 lands on -1 and x = 800 on 1.
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    // The reversed difference flips the sign of z: z = -zNear maps to -1 and z = -zFar to 1.
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst) {
    *dst = IDENTITY;
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

void Mat4::createScale(const Vec3& scale, Mat4* dst) { createScale(scale.x, scale.y, scale.z, dst); }

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    *dst = IDENTITY;
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createTranslation(const Vec3& translation, Mat4* dst) {
    createTranslation(translation.x, translation.y, translation.z, dst);
}

void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    // The doubled components supply the factor 2 in each product below. A quarter turn about z,
    // with z = w = 0.7071, gives m[0] = 1 - 2 * 0.5 = 0 and m[1] = 2 * 0.5 = 1, so the x axis
    // turns onto y. The formula holds for unit length only, as nothing here normalises q.
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    float* m = dst->m;
    m[0] = 1.0f - q.y * y2 - q.z * z2;
    m[1] = q.x * y2 + q.w * z2;
    m[2] = q.x * z2 - q.w * y2;
    m[3] = 0.0f;
    m[4] = q.x * y2 - q.w * z2;
    m[5] = 1.0f - q.x * x2 - q.z * z2;
    m[6] = q.y * z2 + q.w * x2;
    m[7] = 0.0f;
    m[8] = q.x * z2 + q.w * y2;
    m[9] = q.y * z2 - q.w * x2;
    m[10] = 1.0f - q.x * x2 - q.y * y2;
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst) {
    Vec3 n = axis;
    const float lengthSquared = n.lengthSquared();
    // An exact test that merely saves the square root; an axis that is unit length up to rounding
    // is normalised again.
    if (lengthSquared != 1.0f) {
        const float length = std::sqrt(lengthSquared);
        if (length > kQuaternionTolerance) n *= 1.0f / length;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = n.x, y = n.y, z = n.z;

    *dst = IDENTITY;
    float* m = dst->m;
    // Rodrigues' formula, one column per group. For the axis (0, 0, 1) it reduces to m[0] = c,
    // m[1] = s, m[4] = -s, m[5] = c, the same as createRotationZ().
    m[0] = c + t * x * x;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[4] = t * x * y - s * z;
    m[5] = c + t * y * y;
    m[6] = t * y * z + s * x;
    m[8] = t * x * z + s * y;
    m[9] = t * y * z - s * x;
    m[10] = c + t * z * z;
}

void Mat4::createRotationX(float angle, Mat4* dst) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *dst = IDENTITY;
    dst->m[5] = c;
    dst->m[6] = s;
    dst->m[9] = -s;
    dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *dst = IDENTITY;
    dst->m[0] = c;
    // The minus sign sits below the diagonal here, unlike in the x and z rotations, because a
    // positive turn about y carries z towards x.
    dst->m[2] = -s;
    dst->m[8] = s;
    dst->m[10] = c;
}

void Mat4::createRotationZ(float angle, Mat4* dst) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *dst = IDENTITY;
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::setIdentity() { *this = IDENTITY; }

void Mat4::setZero() { std::memset(m, 0, sizeof(m)); }

void Mat4::set(const Mat4& other) { *this = other; }

// Reads sixteen floats from the pointer, which must not overlap m, as memcpy requires.
void Mat4::set(const float* columnMajor) { std::memcpy(m, columnMajor, sizeof(m)); }

bool Mat4::isIdentity() const { return *this == IDENTITY; }

// The left operand is also the destination, so this relies on multiplyMatrix() accepting an output
// that overlaps its input.
void Mat4::multiply(const Mat4& other) { multiply(*this, other, this); }

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    MathUtil::multiplyMatrix(m1.m, m2.m, dst->m);
}

void Mat4::multiply(float scalar) { MathUtil::multiplyMatrixByScalar(m, scalar, m); }

// Multiplying on the right makes the new step act on a point before everything already in the
// matrix, and the same goes for the other rotate, scale and translate members. Calling
// translate(10, 0, 0) and then scale(2) sends x = 1 to 12; the opposite order sends it to 22.
void Mat4::rotate(const Quaternion& q) {
    Mat4 r;
    createRotation(q, &r);
    multiply(r);
}

void Mat4::rotate(const Vec3& axis, float angle) {
    Mat4 r;
    createRotation(axis, angle, &r);
    multiply(r);
}

void Mat4::rotateX(float angle) {
    Mat4 r;
    createRotationX(angle, &r);
    multiply(r);
}

void Mat4::rotateY(float angle) {
    Mat4 r;
    createRotationY(angle, &r);
    multiply(r);
}

void Mat4::rotateZ(float angle) {
    Mat4 r;
    createRotationZ(angle, &r);
    multiply(r);
}

void Mat4::scale(float x, float y, float z) {
    Mat4 s;
    createScale(x, y, z, &s);
    multiply(s);
}

void Mat4::scale(const Vec3& s) { scale(s.x, s.y, s.z); }

void Mat4::scale(float value) { scale(value, value, value); }

void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(t);
}

void Mat4::translate(const Vec3& t) { translate(t.x, t.y, t.z); }

void Mat4::transpose() { MathUtil::transposeMatrix(m, m); }

Mat4 Mat4::getTransposed() const {
    Mat4 t(*this);
    t.transpose();
    return t;
}

float Mat4::determinant() const { return mat4::Minors(m).determinant(); }

bool Mat4::inverse() {
    const mat4::Minors k(m);
    const float det = k.determinant();
    // Keeps the reciprocal below finite: 1 / 2e-37 is 5e36, still within float range. The limit is
    // absolute, so a uniform scale of 1e-12 (determinant 1e-36) is inverted while one of 1e-13 is
    // refused.
    if (std::fabs(det) <= kLengthTolerance) return false;

    // The adjugate goes to a separate array because its entries keep reading m; m changes only in
    // the final scaling by 1 / det.
    float adj[16];
    adj[0] = m[5] * k.b5 - m[6] * k.b4 + m[7] * k.b3;
    adj[1] = -m[1] * k.b5 + m[2] * k.b4 - m[3] * k.b3;
    adj[2] = m[13] * k.a5 - m[14] * k.a4 + m[15] * k.a3;
    adj[3] = -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3;
    adj[4] = -m[4] * k.b5 + m[6] * k.b2 - m[7] * k.b1;
    adj[5] = m[0] * k.b5 - m[2] * k.b2 + m[3] * k.b1;
    adj[6] = -m[12] * k.a5 + m[14] * k.a2 - m[15] * k.a1;
    adj[7] = m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1;
    adj[8] = m[4] * k.b4 - m[5] * k.b2 + m[7] * k.b0;
    adj[9] = -m[0] * k.b4 + m[1] * k.b2 - m[3] * k.b0;
    adj[10] = m[12] * k.a4 - m[13] * k.a2 + m[15] * k.a0;
    adj[11] = -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0;
    adj[12] = -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0;
    adj[13] = m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0;
    adj[14] = -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0;
    adj[15] = m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0;
    MathUtil::multiplyMatrixByScalar(adj, 1.0f / det, m);
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 inverted(*this);
    // The result is dropped, so a caller that must tell a singular matrix from an inverted one has
    // to call inverse() itself.
    inverted.inverse();
    return inverted;
}

namespace {
namespace mat4 {

// Steps 6 to 9 of the decomposition: the quaternion of an orthonormal basis. The trace gives
// 4 w^2 and each branch below another component's square; a branch is only accurate when its
// component is the largest. Near a half turn the trace is a small difference of numbers near 1
// and w is the smallest component, so the trace is used only while it exceeds 1 plus the
// largest diagonal element (w is then the largest component).
Quaternion quaternionFromAxes(const Vec3& xaxis, const Vec3& yaxis, const Vec3& zaxis) {
    Quaternion q;
    const float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    const float largestDiagonal = std::max(xaxis.x, std::max(yaxis.y, zaxis.z));
    if (trace > kQuaternionTolerance && trace >= 1.0f + largestDiagonal) {
        // With trace = 4 w^2, s equals 1 / (4 w), so 0.25 / s gives w back and the differences of
        // opposite elements, each 4 w times a component, give x, y and z. A quarter turn about z
        // has trace 2, s = 0.3536 and w = z = 0.7071.
        const float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(trace)));
        q.w = 0.25f / s;
        q.x = (yaxis.z - zaxis.y) * s;
        q.y = (zaxis.x - xaxis.z) * s;
        q.z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z) {
        // The root is of 4 x^2. A half turn about x has the diagonal 1, -1, -1 and trace 0, so it
        // arrives here with root 2, s = 0.25, x = 1 and w = 0.
        const double root = std::sqrt(static_cast<double>(1.0f + xaxis.x - yaxis.y - zaxis.z));
        const float s = static_cast<float>(0.5 / root);
        q.w = (yaxis.z - zaxis.y) * s;
        q.x = 0.25f / s;
        q.y = (yaxis.x + xaxis.y) * s;
        q.z = (zaxis.x + xaxis.z) * s;
    } else if (yaxis.y > zaxis.z) {
        // Also takes a tie between x and y, since the test above is strict: a half turn about the
        // diagonal between them has root 1.4142 and gives x = y = 0.7071.
        const double root = std::sqrt(static_cast<double>(1.0f + yaxis.y - xaxis.x - zaxis.z));
        const float s = static_cast<float>(0.5 / root);
        q.w = (zaxis.x - xaxis.z) * s;
        q.x = (yaxis.x + xaxis.y) * s;
        q.y = 0.25f / s;
        q.z = (zaxis.y + yaxis.z) * s;
    } else {
        const double root = std::sqrt(static_cast<double>(1.0f + zaxis.z - xaxis.x - yaxis.y));
        const float s = static_cast<float>(0.5 / root);
        q.w = (xaxis.y - yaxis.x) * s;
        q.x = (zaxis.x + xaxis.z) * s;
        q.y = (zaxis.y + yaxis.z) * s;
        q.z = 0.25f / s;
    }
    return q;
}

}  // namespace mat4
}  // namespace

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    // Written before any check, so translation, and scale further down, are filled in even when
    // the call then returns false for the rotation.
    if (translation) translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation) return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    const float scaleX = xaxis.length();
    const float scaleY = yaxis.length();
    float scaleZ = zaxis.length();
    // Lengths can't show a mirroring, so the determinant's sign is put on z, whichever axis was
    // really flipped. A mirror in x, diagonal (-1, 1, 1), comes out as scale (1, 1, -1) with a
    // half turn about y, which multiplies back to the same matrix.
    if (determinant() < 0.0f) scaleZ = -scaleZ;
    if (scale) scale->set(scaleX, scaleY, scaleZ);

    if (!rotation) return true;
    if (scaleX < kLengthTolerance || scaleY < kLengthTolerance ||
        std::fabs(scaleZ) < kLengthTolerance) {
        return false;
    }
    xaxis *= 1.0f / scaleX;
    yaxis *= 1.0f / scaleY;
    // A negative scaleZ also reverses the axis, which leaves the right-handed basis the quaternion
    // conversion needs. The axes are normalised but not made perpendicular, so the columns must
    // already be orthogonal.
    zaxis *= 1.0f / scaleZ;
    *rotation = mat4::quaternionFromAxes(xaxis, yaxis, zaxis);
    return true;
}

bool Mat4::getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }

// The result can be ignored: decompose() returns false only when a rotation is requested.
void Mat4::getScale(Vec3* scale) const { decompose(scale, nullptr, nullptr); }

void Mat4::getTranslation(Vec3* translation) const { decompose(nullptr, nullptr, translation); }

void Mat4::transformPoint(const Vec3& point, Vec3* dst) const {
    transformVector(point.x, point.y, point.z, 1.0f, dst);
}

void Mat4::transformPoint(Vec3* point) const { transformPoint(*point, point); }

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    float result[3];
    MathUtil::transformVec4(m, x, y, z, w, result);
    // The fourth row is not computed and nothing is divided by w, so a point sent through a
    // perspective matrix comes out in undivided clip coordinates.
    dst->set(result[0], result[1], result[2]);
}

void Mat4::transformVector(const Vec3& vector, Vec3* dst) const {
    transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
}

void Mat4::transformVector(Vec3* vector) const { transformVector(*vector, vector); }

void Mat4::transformVector(Vec4* vector) const { transformVector(*vector, vector); }

void Mat4::transformVector(const Vec4& vector, Vec4* dst) const {
    // Input and output both pass through local arrays, which lets the in-place overload hand over
    // the same vector twice.
    const float v[4] = {vector.x, vector.y, vector.z, vector.w};
    float result[4];
    MathUtil::transformVec4(m, v, result);
    dst->set(result[0], result[1], result[2], result[3]);
}

Mat4 Mat4::operator*(const Mat4& other) const {
    Mat4 product;
    multiply(*this, other, &product);
    return product;
}

Mat4& Mat4::operator*=(const Mat4& other) {
    multiply(other);
    return *this;
}

Vec3 Mat4::operator*(const Vec3& point) const {
    Vec3 result;
    // Uses w = 1, unlike transformVector() on a Vec3: with a translation of (10, 0, 0), the vector
    // (1, 0, 0) becomes (11, 0, 0) here and stays (1, 0, 0) there.
    transformPoint(point, &result);
    return result;
}

Vec4 Mat4::operator*(const Vec4& v) const {
    Vec4 result;
    transformVector(v, &result);
    return result;
}

bool Mat4::operator==(const Mat4& other) const {
    for (int i = 0; i < 16; ++i) {
        // Float comparison with no tolerance: 0 and -0 match, and a matrix holding a NaN differs
        // even from itself. isIdentity() inherits this, so rounding left over from a rotation and
        // its reverse can make it false.
        if (m[i] != other.m[i]) return false;
    }
    return true;
}

}  // namespace engine
