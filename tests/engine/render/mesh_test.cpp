/*
 * Checks mesh data without drawing it: the built-in primitives, the cylinder with open caps, and
 * the OBJ parser. Primitives are looked up by name and go through one shared check of indices,
 * normals and extents. The OBJ tests feed text to the parser and expect either a mesh split into
 * submeshes or an error message and no mesh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/mesh.h"

namespace engine {
namespace {

// Every index in range, every normal of unit length, and the extent of the positions.
void check_mesh(const MeshData& m, float min_x, float max_x, float min_y, float max_y) {
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller goes on
    // with its next mesh.
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // This has to come before indices are used to look up vertices: one equal to the vertex count
    // is already out of range.
    for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
    // The starting bounds are inverted, so the first vertex replaces all four of them.
    float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
    for (const auto& v : m.vertices) {
        float len = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
        EXPECT_NEAR(len, 1.0f, 1e-4f);
        lo_x = std::min(lo_x, v.position[0]);
        hi_x = std::max(hi_x, v.position[0]);
        lo_y = std::min(lo_y, v.position[1]);
        hi_y = std::max(hi_y, v.position[1]);
    }
    EXPECT_NEAR(lo_x, min_x, 1e-4f);
    EXPECT_NEAR(hi_x, max_x, 1e-4f);
    EXPECT_NEAR(lo_y, min_y, 1e-4f);
    EXPECT_NEAR(hi_y, max_y, 1e-4f);
}

TEST(Mesh, PrimitivesHaveTheUsualSizes) {
    struct Case {
        const char* name;
        float min_x, max_x, min_y, max_y;
    };
    // The ".far" and ".rim" variants must have the same extents as the full shapes, so that
    // swapping one in does not change the size. Reaching both -0.5 and 0.5 in x needs vertices at
    // opposite points of the ring, which an odd number of evenly spaced ones cannot give.
    const Case cases[] = {{"box", -0.5f, 0.5f, -0.5f, 0.5f}, {"cube", -0.5f, 0.5f, -0.5f, 0.5f},
                          {"cylinder", -0.5f, 0.5f, -1, 1},   {"sphere", -0.5f, 0.5f, -0.5f, 0.5f},
                          {"plane", -5, 5, 0, 0},             {"quad", -0.5f, 0.5f, -0.5f, 0.5f},
                          {"sphere.far", -0.5f, 0.5f, -0.5f, 0.5f}, {"cylinder.far", -0.5f, 0.5f, -1, 1},
                          {"cylinder.rim", -0.5f, 0.5f, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = make_primitive(c.name);
        ASSERT_TRUE(m);
        check_mesh(*m, c.min_x, c.max_x, c.min_y, c.max_y);
    }
    EXPECT_FALSE(make_primitive("teapot"));
}

// The rim's caps are bands: no triangle reaches into the middle, every one faces the way its
// normals say, and the bands meet the side at the full radius.
TEST(Mesh, TheRimCylinderLeavesTheMiddleOfItsCapsOpen) {
    // The second argument is the inner edge of the cap bands as a fraction of the radius: 0.5 *
    // 0.9 = 0.45.
    const MeshData m = make_cylinder(24, 0.9f);
    float outer = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        // Side normals are horizontal and cap normals vertical, so any limit between 0 and 1 tells
        // them apart.
        if (std::abs(a.normal[1]) < 0.5f) continue;  // the side
        float e1[3], e2[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = b.position[k] - a.position[k];
            e2[k] = c.position[k] - a.position[k];
        }
        // Counter-clockwise seen from outside: the cross product runs along the normal.
        const float ny = e1[2] * e2[0] - e1[0] * e2[2];
        // The product is positive when both signs agree, so one test serves the top cap (+y) and
        // the bottom cap (-y).
        EXPECT_GT(ny * a.normal[1], 0) << "triangle " << t / 3;
        for (const auto* v : {&a, &b, &c}) {
            const float r = std::hypot(v->position[0], v->position[2]);
            EXPECT_GT(r, 0.5f * 0.9f - 1e-4f) << "triangle " << t / 3;
            outer = std::max(outer, r);
        }
    }
    // Since outer starts at 0, this also fails if no cap triangle was found at all.
    EXPECT_NEAR(outer, 0.5f, 1e-4f);
}

TEST(Mesh, ObjFacesAreFannedAndMaterialGroupsBecomeSlots) {
    const char* text = R"(# two parts
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 1
f 1 2 3
usemtl body
f 1/1 2/2 3/2 4/1
usemtl glass
f -4 -3 -1
)";
    auto r = parse_obj(text);
    // Faces before the first usemtl form a slot of their own, which makes three. Negative indices
    // count back from the last vertex, so with four vertices -4 -3 -1 means 1 2 4.
    ASSERT_TRUE(r.mesh) << r.error;
    EXPECT_EQ(r.mesh->indices.size(), 12u);  // a triangle, a quad as two, a triangle
    ASSERT_EQ(r.mesh->submeshes.size(), 3u);
    EXPECT_EQ(r.mesh->submeshes[0].index_count, 3u);
    EXPECT_EQ(r.mesh->submeshes[1].first_index, 3u);
    EXPECT_EQ(r.mesh->submeshes[1].index_count, 6u);
    EXPECT_EQ(r.mesh->submeshes[2].index_count, 3u);
    // No normals in the file: flat ones facing +z (or -z) are made.
    EXPECT_NEAR(std::fabs(r.mesh->vertices[0].normal[2]), 1.0f, 1e-5f);
    // The first face takes vertices 0 to 2, so 4 is the quad's second corner, 2/2, whose u is 1.
    // Position 2 is stored twice, because the first face uses it without a texture coordinate.
    EXPECT_FLOAT_EQ(r.mesh->vertices[4].uv[0], 1.0f);
}

TEST(Mesh, ObjWithBadIndicesIsRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* error_part;
    };
    // OBJ counts from 1, so index 0 is as invalid as one past the end. Only the first case pins
    // the line number; the others match just part of the message.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3: face refers to a missing vertex"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2 3\n", "missing texture coordinate"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//9 2 3\n", "missing normal"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "missing vertex"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "fewer than three"},
        {"v 0 0\n", "bad vertex"},
        {"v 0 0 0\nf x y z\n", "bad face corner"},
        {"# nothing\n", "no faces"},
    };
    for (const Case& c : cases) {
        auto r = parse_obj(c.text);
        EXPECT_FALSE(r.mesh) << c.text;
        EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace engine
