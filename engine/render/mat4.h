// Column-major 4x4 matrices for the renderer (OpenGL layout). World space is left-handed
// (+x right, +y up, +z forward); the projection turns camera +z into OpenGL's -z.
#pragma once
#include <array>

#include "engine/core/math.h"

namespace engine {

// Holds a transform as 16 floats and supplies the steps from object to clip space: trs places an
// object, view undoes a camera's placement, perspective projects, and operator* chains them.
// Vectors are columns, so in a product such as perspective * view * trs the rightmost matrix acts
// first. A default-built matrix is the identity, and trs relies on that for the cells it leaves
// alone. The free functions view_axis and view_eye read a camera's axes and position back out of a
// view matrix.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Both indices must be 0 to 3; nothing checks them. The translation, cells (0, 3), (1, 3) and
    // (2, 3), sits at m[12], m[13] and m[14].
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    // Treats p as (x, y, z, 1), so the translation counts; a direction must not go through here.
    // With trs and view matrices w is 1 and the division changes nothing. When w is 0, as for a
    // point level with the eye under perspective, x, y and z come back undivided.
    Vec3 transform_point(Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
    }

    static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
        Mat4 r;
        // The columns are the rotated axes stretched by s, which equals translate * rotate *
        // scale: scaling acts along the object's own axes, before the rotation.
        Vec3 ax = q * Vec3{1, 0, 0}, ay = q * Vec3{0, 1, 0}, az = q * Vec3{0, 0, 1};
        r.at(0, 0) = ax.x * s.x; r.at(1, 0) = ax.y * s.x; r.at(2, 0) = ax.z * s.x;
        r.at(0, 1) = ay.x * s.y; r.at(1, 1) = ay.y * s.y; r.at(2, 1) = ay.z * s.y;
        r.at(0, 2) = az.x * s.z; r.at(1, 2) = az.y * s.z; r.at(2, 2) = az.z * s.z;
        r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
        return r;
    }
    // Inverse of a rigid transform (rotation + translation, unit scale): a camera's view.
    static Mat4 view(Vec3 eye, Quat q) {
        // The conjugate undoes the rotation only for a unit quaternion, so q must be normalised.
        Quat inv = q.conjugate();
        Mat4 r = trs({}, inv, Vec3::one());
        // The eye has to land on the origin, and inv * eye + t = 0 gives this t. Without rotation
        // and with the eye at (0, 0, -5), t is (0, 0, 5): the world origin lies 5 units ahead of
        // the camera.
        Vec3 t = inv * (-eye);
        r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
        return r;
    }
    // The general inverse (cofactors); the identity for a singular matrix.
    Mat4 inverse() const {
        const auto& a = m;
        // Collects the transposed cofactors, still to be divided by the determinant. The index
        // pattern holds for row-major and column-major storage alike, since transposing a matrix
        // also transposes its inverse.
        std::array<float, 16> inv{};
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
                 a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
                 a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
                 a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
                  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
                 a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
                 a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
                 a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
                  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
                 a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
                 a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
                  a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
                  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
                 a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
                 a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
                  a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
                  a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Reuses the cofactors just computed: the first column of m times the first row of inv.
        const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        Mat4 r;
        // Only an exact zero counts as singular; r is still the identity here.
        if (det == 0) return r;
        for (std::size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
        return r;
    }
    // Perspective for a left-handed view space: camera looks along +z.
    static Mat4 perspective(float fov_y_degrees, float aspect, float near_plane, float far_plane) {
        Mat4 r;
        // The cotangent of half the vertical angle: 90 degrees gives 1, so a point with y equal to
        // z lands on the top edge of the view.
        float f = 1.0f / std::tan(fov_y_degrees * k_deg2rad * 0.5f);
        // Clears the identity's ones; a 1 left in cell (3, 3) would make w equal z + 1 instead of
        // z.
        r.m.fill(0);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        // Together with the next cell this sends the near plane to -1 and the far plane to 1 after
        // the division by w. With planes at 1 and 3 the cells are 2 and -3: z = 1 gives (2 - 3) /
        // 1 = -1 and z = 3 gives (6 - 3) / 3 = 1. The two planes must differ.
        r.at(2, 2) = (far_plane + near_plane) / (far_plane - near_plane);
        r.at(2, 3) = -2.0f * far_plane * near_plane / (far_plane - near_plane);
        r.at(3, 2) = 1.0f;
        return r;
    }
};

// A view matrix's row as a world direction: 0 right, 1 up, 2 forward.
inline Vec3 view_axis(const Mat4& view, int row) { return {view.at(row, 0), view.at(row, 1), view.at(row, 2)}; }

// The eye position of a rigid view matrix: view = [R | t] with t = -R * eye, so eye = -R^T * t.
inline Vec3 view_eye(const Mat4& view) {
    Vec3 t{view.at(0, 3), view.at(1, 3), view.at(2, 3)};
    // Holds only while the rows are perpendicular and of unit length, so a view matrix with scale
    // in it gives a wrong position.
    return -(view_axis(view, 0) * t.x + view_axis(view, 1) * t.y + view_axis(view, 2) * t.z);
}

}  // namespace engine
