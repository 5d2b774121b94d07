/*
 * Converts between quaternions, Euler angles and direction vectors, and blends and compares
 * rotations. The conversions go through entries of the rotation matrix, whose columns are the
 * rotated X, Y and Z axes. Inputs near a singular case (parallel or opposite vectors, a pitch near
 * 90 degrees, almost equal rotations) take branches of their own, because the general formula
 * would divide by something close to zero there. Cosines and sines are clamped before acos and
 * asin, since rounding slightly past 1 would give NaN.
 */
#include "engine/core/math.h"

namespace engine {

float wrap_degrees(float deg) {
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below, while 370 gives 10.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in a float; this brings it
    // back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 Quat::euler_angles() const {
    // Matrix of this rotation (R = Ry * Rx * Rz), then solve for the angles.
    Quat q = normalized();
    float m12 = 2 * (q.y * q.z - q.w * q.x);  // row 1, col 2
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // The limit is a pitch of about 89.7 degrees. Past it the entries used below shrink towards
    // zero and atan2 would return noise.
    if (std::abs(sx) < 0.99999f) {
        float m02 = 2 * (q.x * q.z + q.w * q.y);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold Z into Y.
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        // Y and Z now turn about the same line, so just their combination can be recovered:
        // euler(90, 30, 10) comes back as about (90, 20, 0), the same rotation.
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {wrap_degrees(ax * k_rad2deg), wrap_degrees(ay * k_rad2deg), wrap_degrees(az * k_rad2deg)};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.length_squared() < 1e-12f) return {};
    Vec3 r = cross(up, f);
    // `up` is zero or parallel to `forward`, so another reference axis is needed. X serves unless
    // forward lies along X itself, and then Z does.
    if (r.length_squared() < 1e-12f) r = cross(Vec3{1, 0, 0}, f);
    if (r.length_squared() < 1e-12f) r = cross(Vec3{0, 0, 1}, f);
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes its root from a component that is well away from zero, so dividing by s is
    // stable. Looking along -Z gives m00 = -1, m11 = 1, m22 = -1: the trace is -1, the m11 branch
    // has s = 4 and y = 1, a half turn about Y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::from_to(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    if (d > 0.999999f) return {};
    // Opposite vectors have a zero cross product and no unique axis, so a half turn about some
    // perpendicular is used. Y replaces X when `a` lies along X.
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3{1, 0, 0}, a);
        if (axis.length_squared() < 1e-6f) axis = cross(Vec3{0, 1, 0}, a);
        return angle_axis(180.0f, axis);
    }
    Vec3 c = cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle); normalizing that pair gives
    // the half-angle form. X to Y gives (0, 0, 1, 1), which becomes a 90 degree turn about Z.
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat slerp(Quat a, Quat b, float t) {
    float d = dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) nears zero here, so a straight blend, normalized again, replaces the division by
    // it.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float angle_between(Quat a, Quat b) {
    // The absolute value makes q and -q count as equal, so the result stays within 0 to 180
    // degrees.
    float d = std::min(std::abs(dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(d) * k_rad2deg;
}

}  // namespace engine
