// Small vector, quaternion and colour types. Angles in the public helpers are degrees;
// Euler angles follow the game convention: applied Z, then X, then Y (yaw last).
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float k_pi = 3.14159265358979323846f;
// Multiply by this before std::sin or std::cos, which take radians; k_rad2deg converts the results
// of asin, acos and atan2 back.
constexpr float k_deg2rad = k_pi / 180.0f;
constexpr float k_rad2deg = 180.0f / k_pi;

// Division is not guarded: a zero divisor gives infinities or NaN by the usual float rules.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison of components, so values that went through arithmetic are better compared
    // with near().
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Skips the square root. Thresholds must be squared too: a test against 1e-12 here means a
    // length of 1e-6.
    constexpr float length_squared() const { return x * x + y * y + z * z; }
    // A vector of almost no length gives zero instead of NaN. Callers that need a direction must
    // check for that, as look_rotation does.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    // Forward is +Z, right is +X and up is +Y, so cross(up, forward) gives right; look_rotation
    // builds its axes in that order.
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order matters: swapping the arguments flips the sign of the result.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// Component-wise magnitude: mirrored scales still give positive extents.
inline Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// t is not clamped, so values outside 0 to 1 extrapolate: from 2 to 4 with t = 1.5 gives 5.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Compares the distance between the points with eps, not each component separately; a distance
// equal to eps still counts as near.
inline bool near(Vec3 a, Vec3 b, float eps = 1e-4f) { return (a - b).length() <= eps; }

// A rotation stored as a quaternion; the default value is the identity. Rotating a vector and
// reading an angle rely on unit length, which the four-value constructor does not enforce.
// Products drift from it through rounding, so chains of them are normalized again.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }

    // a * b applies b first, then a. The order cannot be swapped: a parent's rotation goes on the
    // left of its child's.
    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        // Cheaper than building a matrix, but right for unit quaternions only. For 90 degrees
        // about Z and v = (1, 0, 0), t is about (0, 1.41, 0); t * w adds (0, 1, 0) and the last
        // cross product adds (-1, 0, 0), giving (0, 1, 0).
        Vec3 t = cross(q, v) * 2.0f;
        return v + t * w + cross(q, t);
    }
    // Equals the inverse only at unit length; inverse() also divides by the squared length.
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat inverse() const {
        float n = x * x + y * y + z * z + w * w;
        // An all-zero quaternion has no inverse and yields the identity, which avoids a division
        // by zero.
        return n > 0 ? Quat{-x / n, -y / n, -z / n, w / n} : Quat{};
    }
    Quat normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 1e-12f ? Quat{x / n, y / n, z / n, w / n} : Quat{};
    }
    // Compares components, so q and -q differ here although they rotate alike; angle_between()
    // treats them as the same.
    constexpr bool operator==(const Quat&) const = default;

    // The axis may have any nonzero length. Quaternions store half the angle: 180 degrees about Y
    // gives (0, 1, 0, 0), give or take rounding.
    static Quat angle_axis(float degrees, Vec3 axis) {
        Vec3 a = axis.normalized();
        float h = degrees * k_deg2rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation about Z, then X, then Y (degrees).
    static Quat euler(Vec3 deg) {
        // The rightmost factor acts first, which gives the order Z, X, Y. euler_angles() solves
        // for this exact order, so the two must change together.
        return angle_axis(deg.y, Vec3::up()) * angle_axis(deg.x, Vec3::right()) *
               angle_axis(deg.z, Vec3::forward());
    }
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    // Inverse of euler(): angles in [0, 360).
    Vec3 euler_angles() const;
    // Rotation whose forward (+Z) looks along `forward` with `up` as near to up as possible.
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
    // The smallest rotation that turns the direction of `from` onto that of `to`; lengths are
    // ignored. A zero vector on either side gives the identity.
    static Quat from_to(Vec3 from, Vec3 to);
};

float dot(Quat a, Quat b);
// Moves from a to b at constant angular speed by the shorter way. Both should be unit length, and
// t is not clamped.
Quat slerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations.
float angle_between(Quat a, Quat b);
// Wraps degrees into [0, 360).
float wrap_degrees(float deg);

// Opaque white by default, and alpha is 1 when left out. Channels are not clamped, so values above
// 1 are kept as given.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Differs from black() in alpha alone.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Limits v to 0 to 1: -0.2 gives 0 and 1.7 gives 1.
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Of two inputs for one control, the one pushed further (the first on a tie).
inline float larger_magnitude(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace engine
