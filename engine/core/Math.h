/*
 * Plain value types for scalars, vectors, rotations and colours, with their arithmetic inline and
 * the longer quaternion conversions defined out of line. Vectors feed the rotations: AngleAxis
 * normalises its axis with Vector3, Euler multiplies three AngleAxis results, and a quaternion
 * turns a vector through cross products. RotateTowards measures with Angle and then hands a
 * fraction to Slerp. Normalising a length too small to divide by gives a fixed value, zero or
 * identity, which callers can test for. SameBits and LastResult stand apart as a one-entry cache
 * for costly pure functions.
 */
#pragma once
// Small vector maths for a Y-up, Z-forward world (left-handed, degrees in the API).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1e-6f;
    // Needs lo <= hi, as std::clamp does.
    static float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
    static float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Steps by at most maxDelta and lands exactly on target, so repeated calls settle instead of
    // swinging around it: from 2 towards 5 by 1 gives 3, from 4.5 gives 5.
    static float MoveTowards(float cur, float target, float maxDelta) {
        if (std::fabs(target - cur) <= maxDelta) return target;
        return cur + (target > cur ? maxDelta : -maxDelta);
    }
    static bool Approximately(float a, float b) {
        // The tolerance is relative above magnitude 1 and fixed below it: about 0.001 for values
        // near 1000, and 1e-6 near 0, where a purely relative one would shrink to nothing.
        return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
    }
    // Angle in degrees wrapped to (-180, 180].
    static float DeltaAngle(float from, float to) {
        // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one
        // correction is enough. From 350 to 10: -340 stays -340, then becomes 20.
        float d = std::fmod(to - from, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    }
    static bool IsFinite(float v) { return std::isfinite(v); }
};

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Compares by value: -0 equals +0 and a NaN is unequal even to itself. SameBits is the
    // stricter test for caches.
    bool operator==(const Vector3&) const = default;

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // A vector of length 1e-5 or less gives Zero, not a unit vector. LookRotation relies on this
    // to detect a missing direction.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Zero();
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.Magnitude();
        // The second test matters when maxDelta is negative and the points coincide: the first one
        // fails, and the step below would divide by zero.
        if (m <= maxDelta || m < 1e-9f) return target;
        return cur + d / m * maxDelta;
    }
    // The normal may have any length, since its squared length is divided out. For v (1, 2, 3) and
    // normal (0, 2, 0), both products are 4, so (0, 2, 0) is removed and (1, 0, 3) is left.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
        float sq = Dot(normal, normal);
        if (sq < 1e-12f) return v;
        return v - normal * (Dot(v, normal) / sq);
    }
    // Unsigned angle in degrees.
    static float Angle(Vector3 a, Vector3 b) {
        float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (d < 1e-15f) return 0;
        // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
        return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
    // The default is the identity rotation, so an empty {} passed as a rotation means no turn.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    bool operator==(const Quaternion&) const = default;

    // Hamilton product: a * b applied to a vector turns it by b first, then by a. The order
    // matters in Euler.
    Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expects a unit quaternion; another length would also distort the vector. For 90 degrees
    // about Up, Forward gives t = (1.414, 0, 0), so t * w adds (1, 0, 0), the last cross product
    // adds (0, 0, -1), and the result is Right.
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // The conjugate, which equals the inverse only at unit length.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        if (m < 1e-9f || !std::isfinite(m)) return Identity();
        return {x / m, y / m, z / m, w / m};
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 a = axis.Normalized();
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation about Z, then X, then Y (degrees).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in [0, 360), inverse of Euler().
    Vector3 EulerAngles() const;
    // EulerAngles().y alone, the same value without working out the other two.
    float EulerYaw() const;
    // Looks along forward with up as near as possible to up. A zero forward gives identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b) {
        // q and -q are the same rotation, hence the absolute value. The cut-off below reads angles
        // under roughly 0.16 degrees as 0.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
    // Takes the shorter way round by negating b when the dot product is negative. t is clamped to
    // 0..1 and the result is normalised.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float angle = Angle(from, to);
        // Avoids dividing by zero and, as Angle rounds tiny angles to 0, snaps to the target at
        // the end. Otherwise 90 degrees apart with maxDegrees 30 blends by a third.
        if (angle < 1e-4f) return to;
        return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
    }
};

// Bit for bit the same: -0 and +0 differ, a NaN equals its own copy. What a cache keyed
// on a value needs, since the same bits in give the same bits out.
template <class T>
bool SameBits(const T& a, const T& b) {
    // memcmp reads raw bytes, padding included, so T should have none.
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The result of a pure function for the argument it last had: asked again with the
// same argument (to the bit) it answers without calling the function.
template <class In, class Out>
class LastResult {
public:
    // Only the argument is compared, never f, so one instance must serve one function. If f
    // throws, the previous pair stays intact.
    template <class F>
    Out Of(const In& in, F&& f) {
        if (!known_ || !SameBits(in, in_)) {
            out_ = f(in);
            in_ = in;
            known_ = true;
        }
        return out_;
    }

private:
    In in_{};
    Out out_{};
    // Without this flag, a first argument equal to the default In would return an Out that was
    // never computed.
    bool known_ = false;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    // Scales alpha along with the colour channels.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static Color Lerp(Color a, Color b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

}  // namespace engine
