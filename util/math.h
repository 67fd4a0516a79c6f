/*
 * Supplies geometry and colour arithmetic as plain values: apart from the in-place operators,
 * setters and growing functions, operations return new values, and nothing is shared between
 * calls. Rotations are built as quaternions from axes, Euler angles or directions, combined by
 * multiplication, and turned into matrices by Rotate and TRS. Matrices then carry points and
 * directions through one of three multiply functions, depending on whether translation and the
 * projective divide should count. Angles are degrees at the interfaces and radians only inside.
 * Many functions test for zero-length or singular input and answer with zero or the identity
 * instead of dividing by it.
 */
#pragma once
// The engine's math value types. They live below the engine so that plain utilities (the binary
// buffer) can read and write them; the engine layer uses their operations everywhere.
//
// Index:
//   scalar helpers (Clamp, Lerp, Approximately, angles)
//   Vector2, Vector3, Vector4
//   Quaternion (Euler degrees applied Z, then X, then Y; +Z forward, +Y up, +X right)
//   Matrix4x4 (column vectors, stored column-major)
//   Rect, RectOffset, Bounds
//   Color (floats 0 … 1), Color32 (bytes)
//
// All types are aggregates with public fields so `Vector3{1, 2, 3}` works. Equality compares
// with a small tolerance, as engine users expect (1e-5 in distance for vectors).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace stage {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
// Tolerance of the approximate vector equality (squared distance).
inline constexpr float VECTOR_EQUAL_SQR_EPSILON = 1e-10f;

// Needs lo <= hi. A NaN fails both comparisons and comes out unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// The clamp holds the result between the end points: Lerp(10, 20, 1.5) is 20, where LerpUnclamped
// gives 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where `v` lies between a and b, 0 … 1 (0 when a == b).
inline float InverseLerp(float a, float b, float v)
{
    // Also works with a descending range, since both differences change sign: a = 10, b = 0, v =
    // 2.5 gives -7.5 / -10 = 0.75.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// True when two floats are equal within a tolerance scaled to their size.
inline bool Approximately(float a, float b)
{
    // The first term scales with the larger operand, so at 1000 a gap below 0.001 passes. The
    // second is a floor of about 9.5e-7, without which values near zero would hardly ever match.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}
inline float MoveTowards(float current, float target, float maxDelta)
{
    // Returns the target itself once it is within reach, so repeated steps end exactly on it
    // without overshooting: from 8 towards 10 by 3 gives 10. A negative maxDelta moves away from
    // the target.
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Wraps t into [0, length).
inline float Repeat(float t, float length)
{
    // Taking the floor, not truncating, wraps negative values upwards: Repeat(-30, 360) is -30 +
    // 360 = 330. The clamp catches rounding that lands just outside the range. The length must not
    // be 0.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length)
{
    // Folds a period of twice the length into a rise and a fall: PingPong(7, 5) wraps to 7, then 5
    // - |7 - 5| = 3.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Shortest signed difference between two angles in degrees, -180 … 180.
inline float DeltaAngle(float current, float target)
{
    // The wrap gives the upward turn, and more than half a circle is taken backwards instead: from
    // 10 to 350 is 340, hence -20. An exact half turn comes out as +180.
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}
// The result is not wrapped: going from 350 to 10 ends at 370, which is the same direction as 10.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // The weight 3t² - 2t³ has slope 0 at both ends, which gives the soft start and stop. At t =
    // 0.25 it is 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// ---------------------------------------------------------------------------------- Vector2
struct Vector2 {
    float x = 0, y = 0;

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    // There is no range check: an index other than 0 means y. The larger vectors likewise map an
    // index out of range to their last component.
    float operator[](int i) const { return i == 0 ? x : y; }
    float& operator[](int i) { return i == 0 ? x : y; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // This vector with length 1, or zero when it is too short to normalise.
    Vector2 normalized() const
    {
        float m = magnitude();
        // The threshold keeps rounding noise in a tiny vector from being blown up into a
        // full-length direction. (3, 4) becomes (0.6, 0.8).
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    void Normalize() { *this = normalized(); }

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    Vector2& operator/=(float s) { return *this = *this / s; }
    friend bool operator==(Vector2 a, Vector2 b)
    {
        // Comparing squares saves the root. The relation is not transitive: x values 0, 0.000008
        // and 0.000016 match as neighbours, but the outer two differ. Do not use it as the
        // equality of a hash key.
        return (a - b).sqrMagnitude() < VECTOR_EQUAL_SQR_EPSILON;
    }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance)
    {
        Vector2 d = target - current;
        float m = d.magnitude();
        // The test for 0 matters only with a negative maxDistance, where the first condition fails
        // for coincident points and the division below would be 0 / 0.
        if (m <= maxDistance || m == 0.0f)
            return target;
        // d / m has length 1, so the step is exactly maxDistance long: from the origin towards (3,
        // 4) by 2 gives (1.2, 1.6).
        return current + d / m * maxDistance;
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength)
    {
        float m = v.magnitude();
        // Scales both components alike, which keeps the direction: (3, 4) limited to 2.5 is
        // multiplied by 0.5 and becomes (1.5, 2).
        return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vector2 from, Vector2 to)
    {
        // One root of the product replaces two separate roots. A zero-length input makes d vanish,
        // and the angle is then reported as 0.
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (d < 1e-15f)
            return 0.0f;
        // Rounding can push the cosine of parallel vectors slightly past 1, where acos would
        // return NaN; the clamp prevents that.
        return std::acos(stage::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * RAD2DEG;
    }
    // Signed angle in degrees, positive counter-clockwise.
    static float SignedAngle(Vector2 from, Vector2 to)
    {
        // This is the z component of the cross product: from right to up it is 1, hence +90.
        // Opposite directions give 0 in exact arithmetic, which counts as positive and yields
        // +180.
        float sign = from.x * to.y - from.y * to.x >= 0.0f ? 1.0f : -1.0f;
        return Angle(from, to) * sign;
    }
};

// ---------------------------------------------------------------------------------- Vector3
struct Vector3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    Vector2 xy() const { return {x, y}; }
    static Vector3 FromVector2(Vector2 v, float z = 0) { return {v.x, v.y, z}; }

    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const
    {
        float m = magnitude();
        // The result is exactly zero for short vectors, and AngleAxis and LookRotation test for
        // that zero to recognise an unusable direction.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    void Normalize() { *this = normalized(); }

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    friend bool operator==(Vector3 a, Vector3 b)
    {
        return (a - b).sqrMagnitude() < VECTOR_EQUAL_SQR_EPSILON;
    }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b)
    {
        // The order of the operands decides the sign: right × up is forward, up × right is back.
        // Parallel vectors give zero, which LookRotation and FromToRotation rely on.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Min(Vector3 a, Vector3 b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b)
    {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance)
    {
        Vector3 d = target - current;
        float m = d.magnitude();
        if (m <= maxDistance || m == 0.0f)
            return target;
        return current + d / m * maxDistance;
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength)
    {
        float m = v.magnitude();
        return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal)
    {
        float d = Dot(onNormal, onNormal);
        // Dividing by the squared length means onNormal need not have length 1: (3, 4, 0) onto (2,
        // 0, 0) gives 2 · 6 / 4 = 3 along x. A zero normal gives zero, so ProjectOnPlane then
        // returns its vector unchanged.
        return d < 1e-15f ? Vector3{} : onNormal * (Dot(v, onNormal) / d);
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal)
    {
        return v - Project(v, planeNormal);
    }
    static Vector3 Reflect(Vector3 direction, Vector3 normal)
    {
        // The normal must have length 1, as it is not normalised here. (1, -1, 0) against up has
        // the dot product -1 and becomes (1, 1, 0).
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    static float Angle(Vector3 from, Vector3 to)
    {
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (d < 1e-15f)
            return 0.0f;
        return std::acos(stage::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * RAD2DEG;
    }
    // Angle in degrees from `from` to `to`, signed by the rotation's sense about `axis`.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
    {
        // Only the side on which the cross product lies relative to the axis counts, so the length
        // of the axis does not matter. A dot product of 0 counts as positive.
        float sign = Dot(axis, Cross(from, to)) >= 0.0f ? 1.0f : -1.0f;
        return Angle(from, to) * sign;
    }
};

// ---------------------------------------------------------------------------------- Vector4
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }
    static Vector4 FromVector3(Vector3 v, float w = 0) { return {v.x, v.y, v.z, w}; }
    Vector3 xyz() const { return {x, y, z}; }

    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const
    {
        float m = magnitude();
        return m > 1e-5f ? Vector4{x / m, y / m, z / m, w / m} : Vector4{};
    }
    void Normalize() { *this = normalized(); }

    friend Vector4 operator+(Vector4 a, Vector4 b)
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend Vector4 operator-(Vector4 a, Vector4 b)
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend Vector4 operator*(float s, Vector4 a) { return a * s; }
    friend Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
    Vector4& operator+=(Vector4 b) { return *this = *this + b; }
    Vector4& operator-=(Vector4 b) { return *this = *this - b; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    friend bool operator==(Vector4 a, Vector4 b)
    {
        return (a - b).sqrMagnitude() < VECTOR_EQUAL_SQR_EPSILON;
    }

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Clamp01(t); }
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
};

// ------------------------------------------------------------------------------- Quaternion
// A rotation as a unit quaternion (x, y, z vector part, w scalar part).
struct Quaternion {
    // The default w of 1 makes a fresh quaternion the identity, whereas four zeros would be no
    // rotation at all.
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    friend Quaternion operator*(Quaternion a, Quaternion b)
    {
        // The right factor acts first: (a * b) * v equals a * (b * v). Swapping the factors
        // generally gives another rotation.
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    Quaternion& operator*=(Quaternion b) { return *this = *this * b; }
    // Rotates a vector.
    friend Vector3 operator*(Quaternion q, Vector3 v)
    {
        Vector3 u{q.x, q.y, q.z};
        // Expands q · v · q⁻¹ without building a matrix, which holds only for unit q. For 90°
        // about up and v = forward, t is (1.414, 0, 0) and the two added terms are (1, 0, 0) and
        // (0, 0, -1), so the result is right.
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    // Same rotation (q and -q are the same rotation).
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - 1e-6f; }

    static float Dot(Quaternion a, Quaternion b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    Quaternion normalized() const
    {
        float m = std::sqrt(Dot(*this, *this));
        // A quaternion too close to zero has no direction to keep, so the identity takes its
        // place.
        return m > 1e-12f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
    }
    void Normalize() { *this = normalized(); }

    // The inverse rotation (the conjugate, for unit quaternions).
    static Quaternion Inverse(Quaternion q)
    {
        float n = Dot(q, q);
        if (n < 1e-12f)
            return identity();
        // Dividing by the squared length makes this the true inverse even when q has drifted away
        // from length 1.
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }

    // Rotation of `degrees` about `axis`.
    static Quaternion AngleAxis(float degrees, Vector3 axis)
    {
        Vector3 n = axis.normalized();
        if (n.sqrMagnitude() == 0.0f)
            return identity();
        // A quaternion is applied on both sides of the vector, so it holds half the angle: 90°
        // about up is (0, 0.7071, 0, 0.7071). The axis may have any length except zero, which
        // gives the identity.
        float half = degrees * DEG2RAD * 0.5f;
        float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }
    // The angle in degrees and the axis of this rotation.
    void ToAngleAxis(float& degrees, Vector3& axis) const
    {
        Quaternion q = normalized();
        // Flipping all signs leaves the rotation unchanged but keeps the angle within 0 to 180:
        // 270° about up is reported as 90° about down.
        if (q.w < 0)
            q = {-q.x, -q.y, -q.z, -q.w};
        degrees = 2.0f * std::acos(stage::Clamp(q.w, -1.0f, 1.0f)) * RAD2DEG;
        float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
        // Here s is the sine of half the angle. Near 0 there is no turn and no defined axis, so
        // right is returned to give callers a unit vector.
        axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
    }

    // Rotation by Euler angles in degrees: about Z, then X, then Y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg)
    {
        // Z stands rightmost because the right factor acts first. The order must match the one
        // eulerAngles takes apart.
        return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
               AngleAxis(zDeg, Vector3::forward());
    }
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

    // Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.
    Vector3 eulerAngles() const
    {
        // The matrix formulas below assume unit length.
        Quaternion q = normalized();
        // Elements of the rotation matrix that the Z-X-Y order needs.
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m12 = 2.0f * (q.y * q.z - q.w * q.x);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        // In this order m12 is minus the sine of the X angle. Rounding may exceed 1 slightly,
        // which asin would answer with NaN.
        float sx = stage::Clamp(-m12, -1.0f, 1.0f);
        float ex = std::asin(sx);
        float ey, ez;
        // Close to ±90° about X, from about 89.2°, the elements used here shrink towards 0 and the
        // atan2 results become noise.
        if (std::fabs(sx) < 0.9999f) {
            ey = std::atan2(m02, m22);
            ez = std::atan2(m10, m11);
        } else { // looking straight up or down: fold the Z turn into Y
            // Y and Z now turn about the same line, so only their combination is known. With Z
            // fixed at 0, the first column gives it as Y: Euler(90, 30, 10) comes back as about
            // (90, 20, 0).
            ey = std::atan2(-m20, m00);
            ez = 0.0f;
        }
        auto wrap = [](float deg) {
            deg = std::fmod(deg, 360.0f);
            // fmod keeps the sign, so -90 needs the added turn to become 270.
            if (deg < 0)
                deg += 360.0f;
            // Values just under a full turn are usually rounding noise around 0, and reporting 0
            // stops angles from flickering between 0 and 359.9999.
            return deg >= 360.0f - 1e-4f ? 0.0f : deg;
        };
        return {wrap(ex * RAD2DEG), wrap(ey * RAD2DEG), wrap(ez * RAD2DEG)};
    }

    // Rotation that turns +Z to `forward` with +Y as close to `up` as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Rotation from one direction to another along the shortest arc.
    static Quaternion FromToRotation(Vector3 from, Vector3 to)
    {
        Vector3 f = from.normalized(), t = to.normalized();
        float d = Vector3::Dot(f, t);
        // Nearly equal directions need no turn. A zero-length input does not stop here: it gives d
        // = 0 and a zero cross product, and so ends as the identity below.
        if (d > 1.0f - 1e-6f)
            return identity();
        if (d < -1.0f + 1e-6f) { // opposite: any perpendicular axis
            Vector3 axis = Vector3::Cross(Vector3::right(), f);
            // With f along X the first cross product vanishes, so up is used to find an axis
            // instead.
            if (axis.sqrMagnitude() < 1e-6f)
                axis = Vector3::Cross(Vector3::up(), f);
            return AngleAxis(180.0f, axis);
        }
        Vector3 c = Vector3::Cross(f, t);
        // (sin θ · axis, 1 + cos θ) points the same way as (sin θ/2 · axis, cos θ/2), so
        // normalising yields the half angle without trigonometry. From right to up it is (0, 0, 1,
        // 1), which becomes 90° about Z. For opposite directions all four parts are 0, hence the
        // branch above.
        return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
    }
    // Unsigned angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b)
    {
        // The absolute value treats q and -q as the same rotation, and the upper bound keeps acos
        // in its domain.
        float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
        // Near 1 acos magnifies rounding, so rotations less than about 0.16° apart count as equal.
        return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * RAD2DEG;
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t)
    {
        return SlerpUnclamped(a, b, Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t)
    {
        float d = Dot(a, b);
        // q and -q are the same rotation, but only the one with a non-negative dot product lies on
        // the shorter arc.
        if (d < 0) { // take the short way
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // Almost equal rotations make sin θ approach 0, and the weights below would divide by it.
        // Over so small an arc the straight blend is hardly distinguishable.
        if (d > 0.9995f)
            return Lerp(a, b, t);
        float theta = std::acos(d);
        float s = std::sin(theta);
        // These weights move along the arc at constant speed: at t = 0 they are 1 and 0, at t =
        // 0.5 they are equal. θ is half the angle of the rotation between a and b.
        float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
        return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                          a.w * wa + b.w * wb}
            .normalized();
    }
    static Quaternion Lerp(Quaternion a, Quaternion b, float t)
    {
        t = Clamp01(t);
        if (Dot(a, b) < 0)
            b = {-b.x, -b.y, -b.z, -b.w};
        // Blends along the chord and pushes the result back to unit length. This avoids
        // trigonometry, but the turn runs faster in the middle than at the ends.
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees)
    {
        float angle = Angle(from, to);
        // Prevents the division by zero below and finishes a turn whose remainder Angle already
        // treats as 0.
        if (angle == 0.0f)
            return to;
        // Turns the limit into a share of the whole way: 30° out of 90° is t = 1/3. The bound of 1
        // stops at the target.
        return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
    }
};

// -------------------------------------------------------------------------------- Matrix4x4
// A 4x4 matrix acting on column vectors; m[c * 4 + r] is row r of column c.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero()
    {
        Matrix4x4 z;
        // A default matrix is the identity, so its diagonal has to be cleared explicitly.
        std::fill(std::begin(z.m), std::end(z.m), 0.0f);
        return z;
    }

    // Columns lie one after another, so the translation in column 3 occupies m[12] to m[14].
    // Neither index is checked.
    float operator()(int row, int column) const { return m[column * 4 + row]; }
    float& operator()(int row, int column) { return m[column * 4 + row]; }
    Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    void SetColumn(int c, Vector4 v)
    {
        m[c * 4] = v.x, m[c * 4 + 1] = v.y, m[c * 4 + 2] = v.z, m[c * 4 + 3] = v.w;
    }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
    {
        // Has to start from zero because the loop accumulates. Column c of the result is a applied
        // to column c of b, so the product applies b first and then a.
        Matrix4x4 r = zero();
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) {
                float bk = b.m[c * 4 + k];
                for (int row = 0; row < 4; ++row)
                    r.m[c * 4 + row] += a.m[k * 4 + row] * bk;
            }
        return r;
    }
    friend Vector4 operator*(const Matrix4x4& a, Vector4 v)
    {
        return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
                a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
                a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
                a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
    }
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b)
    {
        // The tolerance is absolute and applies to each element alone, whereas the vectors limit
        // the distance as a whole.
        for (int i = 0; i < 16; ++i)
            if (std::fabs(a.m[i] - b.m[i]) > 1e-5f)
                return false;
        return true;
    }

    // A point through the full (projective) transform.
    Vector3 MultiplyPoint(Vector3 p) const
    {
        Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
        // Under a perspective matrix w grows with depth, and this division makes distant points
        // shrink. A w of 0 has no finite point, so the coordinates are left undivided.
        float w = r.w != 0.0f ? 1.0f / r.w : 1.0f;
        return {r.x * w, r.y * w, r.z * w};
    }
    // A point through an affine transform (no projective divide).
    Vector3 MultiplyPoint3x4(Vector3 p) const
    {
        // Ignores the bottom row, so it agrees with MultiplyPoint only when that row is 0 0 0 1.
        // Projections need the other function.
        return {(*this)(0, 0) * p.x + (*this)(0, 1) * p.y + (*this)(0, 2) * p.z + (*this)(0, 3),
                (*this)(1, 0) * p.x + (*this)(1, 1) * p.y + (*this)(1, 2) * p.z + (*this)(1, 3),
                (*this)(2, 0) * p.x + (*this)(2, 1) * p.y + (*this)(2, 2) * p.z + (*this)(2, 3)};
    }
    // A direction: rotation and scale only.
    Vector3 MultiplyVector(Vector3 v) const
    {
        // Leaves out column 3, since moving an object does not change a direction. The length is
        // not restored, and under uneven scale a surface normal needs the inverse transpose
        // instead.
        return {(*this)(0, 0) * v.x + (*this)(0, 1) * v.y + (*this)(0, 2) * v.z,
                (*this)(1, 0) * v.x + (*this)(1, 1) * v.y + (*this)(1, 2) * v.z,
                (*this)(2, 0) * v.x + (*this)(2, 1) * v.y + (*this)(2, 2) * v.z};
    }

    Matrix4x4 transpose() const
    {
        Matrix4x4 t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t(r, c) = (*this)(c, r);
        return t;
    }
    float determinant() const;
    // The inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;

    static Matrix4x4 Translate(Vector3 t)
    {
        Matrix4x4 r;
        r(0, 3) = t.x, r(1, 3) = t.y, r(2, 3) = t.z;
        return r;
    }
    static Matrix4x4 Scale(Vector3 s)
    {
        Matrix4x4 r;
        r(0, 0) = s.x, r(1, 1) = s.y, r(2, 2) = s.z;
        return r;
    }
    static Matrix4x4 Rotate(Quaternion q)
    {
        // A longer or shorter quaternion would otherwise bring scale or skew into the matrix.
        q = q.normalized();
        Matrix4x4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        // Each column is the image of one axis. For 90° about up, column 2 is (1, 0, 0): forward
        // turns to right, just as the quaternion's own product with a vector has it.
        r(0, 0) = 1 - 2 * (yy + zz), r(0, 1) = 2 * (xy - wz), r(0, 2) = 2 * (xz + wy);
        r(1, 0) = 2 * (xy + wz), r(1, 1) = 1 - 2 * (xx + zz), r(1, 2) = 2 * (yz - wx);
        r(2, 0) = 2 * (xz - wy), r(2, 1) = 2 * (yz + wx), r(2, 2) = 1 - 2 * (xx + yy);
        return r;
    }
    // Translation, rotation and scale: scale first, then rotate, then translate.
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s)
    {
        Matrix4x4 r = Rotate(q);
        // Multiplying column c by s[c] is the same as R · Scale(s) but costs nine products.
        // Scaling rows instead would apply the scale after the rotation.
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                r(row, c) *= s[c];
        r(0, 3) = t.x, r(1, 3) = t.y, r(2, 3) = t.z;
        return r;
    }
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar)
    {
        // Maps the box to -1 … 1 on each axis, with the viewer looking along -Z: z = -zNear
        // becomes -1 and z = -zFar becomes 1. Opposite planes must differ, or these terms divide
        // by 0.
        Matrix4x4 r;
        r(0, 0) = 2.0f / (right - left), r(1, 1) = 2.0f / (top - bottom);
        r(2, 2) = -2.0f / (zFar - zNear);
        r(0, 3) = -(right + left) / (right - left), r(1, 3) = -(top + bottom) / (top - bottom);
        r(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return r;
    }
    // Perspective projection; `fovDegrees` is the vertical field of view.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar)
    {
        Matrix4x4 r = zero();
        // The cotangent of half the angle: 90° gives 1, and a narrower view gives a larger factor
        // and so a larger picture.
        float f = 1.0f / std::tan(fovDegrees * DEG2RAD * 0.5f);
        r(0, 0) = f / aspect, r(1, 1) = f;
        // Chosen so that after the divide z = -zNear lands on -1 and z = -zFar on 1. Both
        // distances should be positive and must differ.
        r(2, 2) = (zFar + zNear) / (zNear - zFar), r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
        // Puts -z into w, the depth that MultiplyPoint divides by. The matrix starts from zero
        // because the element at (3, 3) must be 0 here.
        r(3, 2) = -1.0f;
        return r;
    }
};

inline float Matrix4x4::determinant() const
{
    const float* a = m;
    // The s terms are the 2x2 determinants of the first two columns, the c terms those of the last
    // two, and the sum pairs each with its complement. For Scale(2, 3, 4) only s0 = 6 and c5 = 4
    // remain, giving 24.
    float s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2];
    float s2 = a[0] * a[7] - a[4] * a[3], s3 = a[1] * a[6] - a[5] * a[2];
    float s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
    float c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11];
    float c3 = a[9] * a[14] - a[13] * a[10], c2 = a[8] * a[15] - a[12] * a[11];
    float c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

inline Matrix4x4 Matrix4x4::inverse() const
{
    // Cofactor expansion by 2x2 sub-determinants (the layout is symmetric under transpose).
    const float* a = m;
    // The same twelve terms and the same signed sum as in determinant(), kept here because the
    // elements below need them individually. A change to one must be made in both.
    float s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2];
    float s2 = a[0] * a[7] - a[4] * a[3], s3 = a[1] * a[6] - a[5] * a[2];
    float s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
    float c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11];
    float c3 = a[9] * a[14] - a[13] * a[10], c2 = a[8] * a[15] - a[12] * a[11];
    float c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The limit is absolute, so very small scales count as singular too: a uniform scale of 1e-7
    // has the determinant 1e-21 and yields the zero matrix.
    if (std::fabs(det) < 1e-20f)
        return zero();
    float inv = 1.0f / det;
    Matrix4x4 r;
    float* b = r.m;
    // Each element is a signed cofactor over the determinant, with rows and columns exchanged. The
    // c terms build rows 0 and 1, the s terms rows 2 and 3. For Scale(2, 3, 4), b[0] = 3 · 4 / 24
    // = 0.5.
    b[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
    b[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
    b[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
    b[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
    b[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
    b[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
    b[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
    b[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
    b[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
    b[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
    b[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
    b[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
    b[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
    b[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
    b[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
    b[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
    return r;
}

inline Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    // Without a usable direction there is nothing to look along, so the result is the identity.
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f)
        return identity();
    // Up × forward gives right in this axis system; the reverse order would mirror the frame. A
    // zero-length up also ends in the fallback below.
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) // up parallel to forward: pick any right angle
        return FromToRotation(Vector3::forward(), f);
    // f and r are perpendicular unit vectors, so u already has length 1. It is the given up,
    // straightened to a right angle with f.
    Vector3 u = Vector3::Cross(f, r);
    // Quaternion of the matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace equals 4w² - 1. The branches pick a component that is large enough, because the
    // other three are divided by it and a value near 0 would ruin them.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        // s is 4w, so 0.25 · s gives w back. With no rotation the trace is 3, s is 4 and w is 1.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // Here s is 4x. A half turn about X has m00 = 1 and the other two diagonal elements -1, so
        // s = 4 and x = 1. The remaining branches do the same for y and z.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// ------------------------------------------------------------------------------------- Rect
// An axis-aligned rectangle by its minimum corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        // The edges are not sorted: exchanged minimum and maximum give a negative size.
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    // The size may be negative, in which case x is the right edge. These four sort the edges,
    // while position() and size() return the raw fields.
    float xMin() const { return std::min(x, x + width); }
    float yMin() const { return std::min(y, y + height); }
    float xMax() const { return std::max(x, x + width); }
    float yMax() const { return std::max(y, y + height); }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }
    Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }

    // Minimum edges inclusive, maximum edges exclusive.
    bool Contains(Vector2 p) const
    {
        // The half-open range gives a point on the border between two adjoining rectangles to just
        // one of them, and an empty rectangle contains nothing.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    bool Overlaps(const Rect& o) const
    {
        // The comparisons are strict, so rectangles that merely touch do not overlap.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    friend bool operator==(const Rect& a, const Rect& b)
    {
        // Compares exactly, unlike the vectors, so rectangles computed in different ways may
        // differ by rounding.
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// Padding of a rectangle's four edges, in whole units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    // The rectangle grown by the offsets (y grows downwards: top is at yMin).
    Rect Add(const Rect& r) const
    {
        return Rect::MinMaxRect(r.xMin() - left, r.yMin() - top, r.xMax() + right,
                                r.yMax() + bottom);
    }
    Rect Remove(const Rect& r) const
    {
        // Offsets larger than the rectangle cross the edges: a width of 10 less 6 on each side
        // gives -2, which xMin() and xMax() then read as a span of 2.
        return Rect::MinMaxRect(r.xMin() + left, r.yMin() + top, r.xMax() - right,
                                r.yMax() - bottom);
    }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// ----------------------------------------------------------------------------------- Bounds
// An axis-aligned box by its centre and half size.
struct Bounds {
    // A default box is a single point at the origin. To enclose a set of points, begin with a box
    // at the first of them, or the origin will be included.
    Vector3 center;
    Vector3 extents;

    static Bounds FromCenterSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 mn, Vector3 mx)
    {
        // The extents come first because the centre is derived from them. The corners must be in
        // order, as a swapped pair gives negative extents.
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b)
    {
        // The box is aligned to the axes, so two opposite corners are enough to cover all eight.
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    // The amount is added to the full size, half on each side: a size of 4 expanded by 2 becomes
    // 6.
    void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }
    // Faces inclusive.
    bool Contains(Vector3 p) const
    {
        Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z &&
               p.z <= mx.z;
    }
    bool Intersects(const Bounds& b) const
    {
        Vector3 mn = min(), mx = max(), bmn = b.min(), bmx = b.max();
        // Touching faces count as intersecting, in contrast to Rect::Overlaps. Boxes are apart as
        // soon as one axis separates them.
        return mn.x <= bmx.x && mx.x >= bmn.x && mn.y <= bmx.y && mx.y >= bmn.y &&
               mn.z <= bmx.z && mx.z >= bmn.z;
    }
    // Clamps each axis on its own. A point inside is returned as it is, so SqrDistance is 0 there.
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
    friend bool operator==(const Bounds& a, const Bounds& b)
    {
        return a.center == b.center && a.extents == b.extents;
    }
};

// ------------------------------------------------------------------------------------ Color
// A colour as four floats 0 … 1.
struct Color {
    // The default is fully transparent black, so a colour given only r, g and b stays invisible
    // until a is set.
    float r = 0, g = 0, b = 0, a = 0;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // The arithmetic does not clamp, so sums and products may leave 0 … 1 in between; FromColor
    // limits them at the end. Alpha takes part like the other components.
    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    friend bool operator==(Color x, Color y)
    {
        return Vector4{x.r, x.g, x.b, x.a} == Vector4{y.r, y.g, y.b, y.a};
    }
    static Color Lerp(Color x, Color y, float t) { return x + (y - x) * Clamp01(t); }
    // The weights add up to 1, so white stays 1, while pure green gives 0.587. Alpha is ignored
    // here and in maxColorComponent().
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const { return std::max({r, g, b}); }
};

// A colour as four bytes.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    friend bool operator==(Color32, Color32) = default;
    static Color32 FromColor(Color c)
    {
        auto byte = [](float v) {
            // Clamping first keeps the number within a byte, since 1.2 would otherwise give 306
            // and wrap. Rounding to the nearest turns 0.5 into 128 and lets a byte survive the
            // trip through ToColor() unchanged.
            return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
        };
        return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    }
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color32 Lerp(Color32 x, Color32 y, float t)
    {
        // Blends in floats because the difference of two bytes can be negative, and rounds only
        // once at the end. From 0 to 255 at t = 0.5 gives 128.
        return FromColor(Color::Lerp(x.ToColor(), y.ToColor(), t));
    }
};

} // namespace stage
