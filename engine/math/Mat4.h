#pragma once

#include "math/Vec3.h"
#include "math/Vec4.h"

namespace engine {

class Quaternion;

/// A 4x4 float matrix stored column-major: m[4 * column + row]. Points are column vectors
/// multiplied on the right (p' = M * p); the translation lives in m[12], m[13], m[14]. Angles are
/// radians except the field of view of createPerspective(), which is in degrees.
class Mat4 {
public:
    float m[16];

    /// The identity.
    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    /// From sixteen values given row by row (m11 is row 1 column 1), stored column-major.
    constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                   float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                   float m43, float m44)
        : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}
    /// From sixteen floats already in column-major order.
    explicit Mat4(const float* columnMajor);
    constexpr Mat4(const Mat4& copy) = default;
    Mat4& operator=(const Mat4& other) = default;

    /// Writes a view matrix looking from `eye` at `target` with `up` as the up hint. Degenerate
    /// input (eye equal to target, up parallel to the view direction, zero up) never divides by
    /// zero: the affected axes stay zero and the result is a singular matrix.
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    /// The same with the three vectors given as nine floats.
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                             float targetZ, float upX, float upY, float upZ, Mat4* dst);
    /// Writes a perspective projection (field of view in degrees). Leaves dst untouched when half
    /// the field of view in radians is within 1e-6 of a multiple of pi/2 (0, 180 or 360 degrees),
    /// when the aspect ratio is 0 or when zFar equals zNear.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar,
                                  Mat4* dst);
    /// Writes an orthographic projection centred on the origin of the given width and height.
    /// Leaves dst untouched on a zero extent (as createOrthographicOffCenter()).
    static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst);
    /// Writes an orthographic projection of the box left..right, bottom..top, zNear..zFar. Leaves
    /// dst untouched when left equals right, bottom equals top or zNear equals zFar.
    static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                            float zNear, float zFar, Mat4* dst);
    /// Writes the identity with x, y, z on the diagonal.
    static void createScale(float x, float y, float z, Mat4* dst);
    /// Writes the identity with the scale vector on the diagonal.
    static void createScale(const Vec3& scale, Mat4* dst);
    /// Writes the identity with the translation in m[12..14].
    static void createTranslation(float x, float y, float z, Mat4* dst);
    /// Writes the identity with the translation in m[12..14].
    static void createTranslation(const Vec3& translation, Mat4* dst);
    /// Writes the rotation matrix of a quaternion (expected to be of unit length).
    static void createRotation(const Quaternion& q, Mat4* dst);
    /// Writes the right-handed rotation by `angle` about `axis`. An axis whose squared length is
    /// not 1 is normalised first when its length exceeds 1e-6, else used as given (a zero axis
    /// yields cos(angle) on the diagonal, not a rotation).
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    /// Writes the rotation by `angle` about the x axis.
    static void createRotationX(float angle, Mat4* dst);
    /// Writes the rotation by `angle` about the y axis.
    static void createRotationY(float angle, Mat4* dst);
    /// Writes the rotation by `angle` about the z axis.
    static void createRotationZ(float angle, Mat4* dst);

    /// Overwrites with the identity.
    void setIdentity();
    /// Overwrites with zeros.
    void setZero();
    /// Copies another matrix.
    void set(const Mat4& other);
    /// Copies sixteen column-major floats.
    void set(const float* columnMajor);
    /// True when exactly the identity.
    bool isIdentity() const;

    /// this = this * other.
    void multiply(const Mat4& other);
    /// dst = m1 * m2; dst may be either operand.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    /// Multiplies every element by a scalar.
    void multiply(float scalar);
    /// this = this * R(q).
    void rotate(const Quaternion& q);
    /// this = this * R(axis, angle).
    void rotate(const Vec3& axis, float angle);
    /// this = this * Rx(angle).
    void rotateX(float angle);
    /// this = this * Ry(angle).
    void rotateY(float angle);
    /// this = this * Rz(angle).
    void rotateZ(float angle);
    /// this = this * S(x, y, z).
    void scale(float x, float y, float z);
    /// this = this * S(s).
    void scale(const Vec3& s);
    /// this = this * S(value, value, value).
    void scale(float value);
    /// this = this * T(x, y, z).
    void translate(float x, float y, float z);
    /// this = this * T(t).
    void translate(const Vec3& t);
    /// Transposes in place.
    void transpose();
    /// A transposed copy.
    Mat4 getTransposed() const;

    /// The full 4x4 determinant.
    float determinant() const;
    /// Inverts in place and returns true. Returns false and leaves the matrix unchanged when the
    /// absolute determinant is at or below 2e-37.
    bool inverse();
    /// An inverted copy; a singular matrix comes back unchanged.
    Mat4 getInversed() const;

    /// Splits an affine transform into scale, rotation and translation; each output is optional.
    /// The z scale is negative for a mirroring matrix. Returns false only when a rotation was
    /// asked for and a scale is below 2e-37; the rotation is then left unwritten.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    /// The rotation part (decompose() with only the rotation output); false when degenerate.
    bool getRotation(Quaternion* rotation) const;
    /// The scale part (decompose() with only the scale output).
    void getScale(Vec3* scale) const;
    /// The translation part (m[12], m[13], m[14]).
    void getTranslation(Vec3* translation) const;

    /// Writes the point p transformed with w = 1 (translation applies) to dst.
    void transformPoint(const Vec3& point, Vec3* dst) const;
    /// Transforms the point in place with w = 1.
    void transformPoint(Vec3* point) const;
    /// dst = the first three rows of M * (x, y, z, w): w = 1 transforms a point, w = 0 a direction.
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    /// dst = M * (v, 0): a direction, translation ignored.
    void transformVector(const Vec3& vector, Vec3* dst) const;
    /// Transforms a direction in place (w = 0).
    void transformVector(Vec3* vector) const;
    /// Transforms a four-component vector in place (all four rows).
    void transformVector(Vec4* vector) const;
    /// dst = M * v over all four rows.
    void transformVector(const Vec4& vector, Vec4* dst) const;

    Mat4 operator*(const Mat4& other) const;
    Mat4& operator*=(const Mat4& other);
    /// M * (v, 1) as a point.
    Vec3 operator*(const Vec3& point) const;
    /// M * v over all four rows.
    Vec4 operator*(const Vec4& v) const;
    /// Exact comparison of all sixteen elements.
    bool operator==(const Mat4& other) const;
    bool operator!=(const Mat4& other) const { return !(*this == other); }

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

inline constexpr Mat4 Mat4::IDENTITY{};
inline constexpr Mat4 Mat4::ZERO{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace engine
