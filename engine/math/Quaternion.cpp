/*
 * Builds quaternions from a matrix or an axis and angle, then combines, inverts, interpolates and
 * applies them to vectors. Constructors and setters end in createFromRotationMatrix or
 * createFromAxisAngle, and the copying getters run the in-place methods on a copy. Rotating a
 * vector and slerp rely on unit input without normalising it, whereas toAxisAngle normalises a
 * copy first.
 */
#include "math/Quaternion.h"

#include <cmath>

#include "math/Mat4.h"
#include "math/MathBase.h"

namespace engine {

Quaternion::Quaternion(const Vec3& axis, float angle) { setFromAxisAngle(axis, angle); }

// The members start as the identity, which is what remains when the matrix is degenerate and
// nothing is written.
Quaternion::Quaternion(const Mat4& m) { set(m); }

const Quaternion& Quaternion::identity() {
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

const Quaternion& Quaternion::zero() {
    static const Quaternion value(0.0f, 0.0f, 0.0f, 0.0f);
    return value;
}

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) { m.getRotation(dst); }

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst) {
    const float halfAngle = angle * 0.5f;
    const float sinHalf = std::sin(halfAngle);
    const Vec3 n = axis.getNormalized();
    dst->set(n.x * sinHalf, n.y * sinHalf, n.z * sinHalf, std::cos(halfAngle));
}

void Quaternion::set(const Mat4& m) { createFromRotationMatrix(m, this); }

void Quaternion::setFromAxisAngle(const Vec3& axis, float angle) {
    createFromAxisAngle(axis, angle, this);
}

bool Quaternion::inverse() {
    const float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) {
        conjugate();
        return true;
    }
    // The limit applies to the squared norm here but to the norm itself in normalize(): (0, 0, 0,
    // 0.0005) has n = 2.5e-7, so it is not inverted, yet it can be normalised.
    if (n < kQuaternionTolerance) return false;
    const float inv = 1.0f / n;
    set(-x * inv, -y * inv, -z * inv, w * inv);
    return true;
}

Quaternion Quaternion::getInversed() const {
    Quaternion q(*this);
    q.inverse();
    return q;
}

void Quaternion::normalize() {
    const float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) return;
    const float length = std::sqrt(n);
    if (length < kQuaternionTolerance) return;
    const float inv = 1.0f / length;
    set(x * inv, y * inv, z * inv, w * inv);
}

Quaternion Quaternion::getNormalized() const {
    Quaternion q(*this);
    q.normalize();
    return q;
}

void Quaternion::multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst) {
    // All four results are computed before the write because multiply(q) passes this as both q1
    // and dst. As a rotation, the product applies q2 first, then q1.
    const float rx = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
    const float ry = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
    const float rz = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
    const float rw = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
    dst->set(rx, ry, rz, rw);
}

float Quaternion::toAxisAngle(Vec3* axis) const {
    // Unit norm makes the vector part's length and w the sine and cosine of the same half angle.
    const Quaternion q = getNormalized();
    const Vec3 vectorPart(q.x, q.y, q.z);
    const float sinHalf = vectorPart.length();
    if (sinHalf < kQuaternionTolerance) {
        axis->setZero();
        return 0.0f;
    }
    *axis = vectorPart * (1.0f / sinHalf);
    // sinHalf is not negative, so the result lies between 0 and 2 pi. With sinHalf and w both
    // 0.7071 it is pi / 2.
    return 2.0f * std::atan2(sinHalf, q.w);
}

void Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    if (t == 0.0f) {
        *dst = q1;
        return;
    }
    if (t == 1.0f) {
        *dst = q2;
        return;
    }
    const float t1 = 1.0f - t;
    dst->set(t1 * q1.x + t * q2.x, t1 * q1.y + t * q2.y, t1 * q1.z + t * q2.z,
             t1 * q1.w + t * q2.w);
}

void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    if (t == 0.0f) {
        *dst = q1;
        return;
    }
    if (t == 1.0f) {
        *dst = q2;
        return;
    }
    // Equal inputs skip the approximation and come back exactly.
    if (q1 == q2) {
        *dst = q1;
        return;
    }
    slerpComponents(q1.x, q1.y, q1.z, q1.w, q2.x, q2.y, q2.z, q2.w, t, &dst->x, &dst->y, &dst->z,
                    &dst->w);
}

namespace {
namespace quaternion {

// The polynomial that stands in for sin(k * theta) / (k * sin(theta)) given the versine.
float slerpRatio(float vers, float k) {
    // Callers pass the square of the fraction as k. The ratio is exactly 1 when k is 1 or vers is
    // 0, so equal directions need no division by a zero sine.
    return 1.0f +
           vers * (k - 1.0f) *
               (-0.33333334f +
                vers * (k - 4.0f) *
                    (0.033333335f +
                     vers * (k - 9.0f) * (-0.0015873016f + vers * (k - 16.0f) * 4.409171e-5f)));
}

}  // namespace quaternion
}  // namespace

void Quaternion::slerpComponents(float x1, float y1, float z1, float w1, float x2, float y2,
                                 float z2, float w2, float t, float* dstx, float* dsty,
                                 float* dstz, float* dstw) {
    const float cosTheta = x1 * x2 + y1 * y2 + z1 * z2 + w1 * w2;
    // q and -q are the same rotation, so a negative dot product flips the sign of the first
    // quaternion's weight to take the shorter arc.
    const float alpha = cosTheta >= 0.0f ? 1.0f : -1.0f;
    const float h = 1.0f + alpha * cosTheta;

    // Splits the arc at its midpoint: f1 weighs the midpoint, u the nearer end, and f2a or f2b is
    // nonzero only for that end. For t = 0.25, f2a = 0.5, f2b = 0, u = 0.5 and f1 = 0.5.
    float f2b = t - 0.5f;
    float u = std::fabs(f2b);
    const float f2a = u - f2b;
    f2b += u;
    u += u;
    float f1 = 1.0f - u;

    // Estimates 1 / sqrt(2h) by a polynomial, and the next line refines it with one Newton step; h
    // = 2 gives about 0.5. This scales the sum of the two quaternions to a unit midpoint, and 1 -
    // h * s is then the versine of half the angle between them.
    float s = 1.09f - (0.476537f - 0.0903321f * h) * h;
    s *= 1.5f - h * s * s;
    const float vers = 1.0f - h * s;

    const float ratio1 = quaternion::slerpRatio(vers, f1 * f1);
    const float ratio2 = quaternion::slerpRatio(vers, u * u);

    f1 *= ratio1 * s;
    const float a = alpha * (f1 + f2a * ratio2);
    const float b = f1 + f2b * ratio2;

    const float rx = a * x1 + b * x2;
    const float ry = a * y1 + b * y2;
    const float rz = a * z1 + b * z2;
    const float rw = a * w1 + b * w2;
    // One Newton step for the inverse length, accurate only near unit length: a squared norm of
    // 1.01 gives k = 0.995.
    const float k = 1.5f - 0.5f * (rx * rx + ry * ry + rz * rz + rw * rw);
    *dstx = rx * k;
    *dsty = ry * k;
    *dstz = rz * k;
    *dstw = rw * k;
}

Quaternion Quaternion::operator*(const Quaternion& q) const {
    Quaternion result;
    multiply(*this, q, &result);
    return result;
}

// Computes v + 2 * (w * (u x v) + u x (u x v)), which avoids building a matrix. A quarter turn
// about z takes (1, 0, 0) to (1, 0, 0) + (-1, 1, 0) = (0, 1, 0).
Vec3 Quaternion::operator*(const Vec3& v) const {
    const Vec3 u(x, y, z);
    Vec3 uv;
    Vec3::cross(u, v, &uv);
    Vec3 uuv;
    Vec3::cross(u, uv, &uuv);
    return v + (uv * w + uuv) * 2.0f;
}

}  // namespace engine
