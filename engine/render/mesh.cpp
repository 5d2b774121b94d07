/*
 * Builds triangle meshes in memory, either from formulas (the make functions, picked by name
 * through make_primitive) or from Wavefront OBJ text. The generators append vertices and then
 * indices that refer to them, ordering the corners so that the cross product of a triangle's edges
 * points along its normal. parse_obj goes through its text once, gathering positions, normals and
 * texture coordinates for later face lines to refer to, then closes the last part and fills in
 * absent normals. load_obj reads a file and passes its content on. A failure comes back as a
 * result without a mesh but with a message.
 */
#include "engine/render/mesh.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace engine {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Appends a parallelogram with corners origin, origin + u, origin + u + v and origin + v. The
// caller must pass an n that matches the cross product of u and v, because the winding follows u
// and v while the lighting normal is taken from n as given.
void add_quad(MeshData& m, std::array<float, 3> origin, std::array<float, 3> u, std::array<float, 3> v,
              std::array<float, 3> n) {
    // Taken before the corners are pushed, so the indices stay right when the mesh already holds
    // other quads.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto& c : corners) {
        MeshVertex vx;
        for (int i = 0; i < 3; ++i) vx.position[i] = origin[i] + u[i] * c[0] + v[i] * c[1];
        vx.normal = n;
        vx.uv = {c[0], c[1]};
        m.vertices.push_back(vx);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

MeshData make_box() {
    MeshData m;
    const float h = 0.5f;
    // Each face has four vertices of its own, 24 in all, because a shared corner could not carry
    // three different normals. In each call u x v gives the normal: here (1, 0, 0) x (0, 1, 0) =
    // (0, 0, 1).
    add_quad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});     // front (+z)
    add_quad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});   // back
    add_quad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});     // right
    add_quad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});   // left
    add_quad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});     // top
    add_quad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});   // bottom
    return m;
}

MeshData make_cylinder(int segments, float hole) {
    if (segments < 3) segments = 3;
    // The cap band keeps at least 5% of the radius, so its triangles never shrink to nothing. 0 or
    // less means solid caps.
    hole = std::clamp(hole, 0.0f, 0.95f);
    MeshData m;
    // The radius is 0.5 but h is half the height: the cylinder is 1 wide and 2 tall, from y = -1
    // to 1.
    const float r = 0.5f, h = 1.0f;
    // side
    for (int i = 0; i <= segments; ++i) {
        // The loop runs to segments inclusive, so the seam has two vertex pairs at one place, with
        // t = 0 and t = 1. Sharing them would squeeze the whole texture backwards into the last
        // segment.
        float t = static_cast<float>(i) / segments;
        float a = t * 2 * pi;
        float x = std::cos(a), z = -std::sin(a);
        m.vertices.push_back({{x * r, -h, z * r}, {x, 0, z}, {t, 0}});
        m.vertices.push_back({{x * r, h, z * r}, {x, 0, z}, {t, 1}});
    }
    for (int i = 0; i < segments; ++i) {
        // Each step pushed a bottom and a top vertex, so step i starts at 2 * i, and b + 2 and b +
        // 3 are the next step's pair.
        auto b = static_cast<std::uint32_t>(i * 2);
        m.indices.insert(m.indices.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
    }
    // Caps: a fan round the centre, or with a hole a band from the hole's edge out.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        float ny = cap ? 1.0f : -1.0f;
        auto centre = static_cast<std::uint32_t>(m.vertices.size());
        // With a hole no centre vertex exists; centre then equals ring and is not used. The rim is
        // pushed again for the caps because their normals point along y, not outwards.
        if (hole <= 0) m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
        const auto ring = static_cast<std::uint32_t>(m.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = static_cast<float>(i) / segments * 2 * pi;
            float x = std::cos(a), z = -std::sin(a);
            m.vertices.push_back({{x * r, y, z * r}, {0, ny, 0}, {0.5f + x * 0.5f, 0.5f + z * 0.5f}});
            if (hole > 0)
                m.vertices.push_back(
                    {{x * r * hole, y, z * r * hole}, {0, ny, 0}, {0.5f + x * 0.5f * hole, 0.5f + z * 0.5f * hole}});
        }
        for (int i = 0; i < segments; ++i) {
            const auto k = static_cast<std::uint32_t>(i);
            if (hole <= 0) {
                const auto a = ring + k;
                // The top and bottom caps list the same points in opposite order, so that each
                // one's winding faces away from the cylinder.
                if (cap) m.indices.insert(m.indices.end(), {centre, a, a + 1});
                else m.indices.insert(m.indices.end(), {centre, a + 1, a});
                continue;
            }
            // With a hole the ring alternates outer and inner vertices, so step k begins at ring +
            // 2 * k and the next step's pair is two further on.
            const auto o = ring + 2 * k, in = o + 1;  // outer and inner vertex of this step
            if (cap) m.indices.insert(m.indices.end(), {in, o, o + 2, in, o + 2, in + 2});
            else m.indices.insert(m.indices.end(), {in, o + 2, o, in, in + 2, o + 2});
        }
    }
    return m;
}

MeshData make_sphere(int rings, int segments) {
    if (rings < 2) rings = 2;
    if (segments < 3) segments = 3;
    MeshData m;
    const float r = 0.5f;
    for (int y = 0; y <= rings; ++y) {
        float v = static_cast<float>(y) / rings;
        float phi = v * pi;
        for (int x = 0; x <= segments; ++x) {
            float u = static_cast<float>(x) / segments;
            float theta = u * 2 * pi;
            // A point on the unit sphere is its own normal. phi runs from 0 at the top pole to pi
            // at the bottom one, which is why the texture's v is flipped to 1 - v below.
            std::array<float, 3> n = {std::sin(phi) * std::cos(theta), std::cos(phi), -std::sin(phi) * std::sin(theta)};
            m.vertices.push_back({{n[0] * r, n[1] * r, n[2] * r}, n, {u, 1 - v}});
        }
    }
    // Rows hold segments + 1 vertices, as the seam column is doubled for the texture. With 6 rings
    // and 12 segments that makes 7 * 13 = 91 vertices.
    auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int y = 0; y < rings; ++y) {
        for (int x = 0; x < segments; ++x) {
            auto a = static_cast<std::uint32_t>(y) * stride + static_cast<std::uint32_t>(x);
            auto b = a + stride;
            // b lies one ring below a. Next to a pole one of the two triangles collapses to
            // practically no area, since a whole row of vertices meets there.
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    return m;
}

MeshData make_plane(int divisions) {
    if (divisions < 1) divisions = 1;
    MeshData m;
    const float size = 10.0f;
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            float u = static_cast<float>(x) / divisions, v = static_cast<float>(z) / divisions;
            // The plane is centred on the origin at y = 0, and z falls as v grows: v = 0 lies at z
            // = 5 and v = 1 at z = -5. The winding below depends on this direction to face up.
            m.vertices.push_back({{(u - 0.5f) * size, 0, (0.5f - v) * size}, {0, 1, 0}, {u, v}});
        }
    }
    auto stride = static_cast<std::uint32_t>(divisions + 1);
    for (int z = 0; z < divisions; ++z) {
        for (int x = 0; x < divisions; ++x) {
            auto a = static_cast<std::uint32_t>(z) * stride + static_cast<std::uint32_t>(x);
            auto c = a + stride;
            m.indices.insert(m.indices.end(), {a, a + 1, c + 1, a, c + 1, c});
        }
    }
    return m;
}

MeshData make_quad() {
    MeshData m;
    // Stands upright in the z = 0 plane, centred on the origin and facing +z.
    add_quad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    return m;
}

// Names must match exactly, including case; an unknown one gives nullopt, not a default shape.
std::optional<MeshData> make_primitive(std::string_view name) {
    if (name == "box" || name == "cube") return make_box();
    if (name == "cylinder") return make_cylinder();
    if (name == "sphere") return make_sphere();
    if (name == "sphere.far") return make_sphere(6, 12);
    if (name == "cylinder.far") return make_cylinder(10);
    if (name == "cylinder.rim") return make_cylinder(24, 0.9f);
    if (name == "plane") return make_plane();
    if (name == "quad") return make_quad();
    return std::nullopt;
}

namespace {

// Resolves a 1-based (or negative, from the end) OBJ index; -1 when out of range.
long resolve(long index, std::size_t count) {
    // OBJ counts from 1, so with 5 entries index 1 gives 0, and on the next line -1 gives 4. Index
    // 0 passes neither test and ends as -1.
    if (index > 0 && static_cast<std::size_t>(index) <= count) return index - 1;
    if (index < 0 && static_cast<std::size_t>(-index) <= count) return static_cast<long>(count) + index;
    return -1;
}

bool parse_long(std::string_view s, long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be a number: "3x" stops before the end and is rejected, as is a leading
    // space or plus sign.
    return ec == std::errc{} && p == s.data() + s.size();
}

}  // namespace

ObjResult parse_obj(std::string_view text) {
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<float, 2>> uvs;
    MeshData mesh;
    bool any_normal_missing = false;
    std::istringstream in{std::string(text)};
    std::string line;
    int line_no = 0;
    // Captures line_no by reference, so the message names the line being read at the time of the
    // failure.
    auto fail = [&](const std::string& why) {
        return ObjResult{std::nullopt, "line " + std::to_string(line_no) + ": " + why};
    };
    while (std::getline(in, line)) {
        ++line_no;
        std::istringstream ls(line);
        std::string tag;
        // Blank lines leave the tag empty, and unknown tags match no branch, so both are skipped.
        // Splitting on whitespace also drops the carriage return of Windows line ends.
        ls >> tag;
        if (tag == "v") {
            std::array<float, 3> p{};
            if (!(ls >> p[0] >> p[1] >> p[2])) return fail("bad vertex");
            positions.push_back(p);
        } else if (tag == "vn") {
            std::array<float, 3> n{};
            if (!(ls >> n[0] >> n[1] >> n[2])) return fail("bad normal");
            normals.push_back(n);
        } else if (tag == "vt") {
            std::array<float, 2> t{};
            if (!(ls >> t[0] >> t[1])) return fail("bad texture coordinate");
            uvs.push_back(t);
        } else if (tag == "usemtl") {
            // Close the running part (faces before the first usemtl form part 0).
            auto at = static_cast<std::uint32_t>(mesh.indices.size());
            if (mesh.submeshes.empty()) {
                // Six indices before the first usemtl become part {0, 6}, and the new part then
                // starts at 6. The material's name itself is not kept.
                if (at > 0) mesh.submeshes.push_back({0, at});
            } else {
                auto& last = mesh.submeshes.back();
                last.index_count = at - last.first_index;
                // Two usemtl lines with no face between them leave an empty part, which is dropped
                // so that the new one takes its place.
                if (last.index_count == 0) mesh.submeshes.pop_back();
            }
            mesh.submeshes.push_back({at, 0});
        } else if (tag == "f") {
            std::vector<std::uint32_t> face;
            std::string corner;
            while (ls >> corner) {
                std::string_view c = corner;
                std::string_view parts[3];
                // Accepts v, v/t, v//n and v/t/n. For "7//3" the parts are "7", "" and "3"; an
                // empty part means the corner does not give that value.
                for (int i = 0; i < 3; ++i) {
                    auto slash = c.find('/');
                    parts[i] = c.substr(0, slash);
                    if (slash == std::string_view::npos) break;
                    c.remove_prefix(slash + 1);
                }
                long vi = 0, ti = 0, ni = 0;
                if (!parse_long(parts[0], vi)) return fail("bad face corner");
                // Resolved at once against what has been read so far: negative indices count back
                // from this line, and a face cannot refer to data further down.
                long pv = resolve(vi, positions.size());
                if (pv < 0) return fail("face refers to a missing vertex");
                MeshVertex vx;
                vx.position = positions[static_cast<std::size_t>(pv)];
                if (!parts[1].empty()) {
                    if (!parse_long(parts[1], ti)) return fail("bad face corner");
                    long pt = resolve(ti, uvs.size());
                    if (pt < 0) return fail("face refers to a missing texture coordinate");
                    vx.uv = uvs[static_cast<std::size_t>(pt)];
                }
                if (!parts[2].empty()) {
                    if (!parse_long(parts[2], ni)) return fail("bad face corner");
                    long pn = resolve(ni, normals.size());
                    if (pn < 0) return fail("face refers to a missing normal");
                    vx.normal = normals[static_cast<std::size_t>(pn)];
                } else {
                    any_normal_missing = true;
                }
                face.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
                // Each corner gets a vertex of its own, even where faces share a position, so a
                // flat normal filled in later cannot spill over to a neighbouring face.
                mesh.vertices.push_back(vx);
            }
            if (face.size() < 3) return fail("face with fewer than three corners");
            // Cuts the polygon into a fan from its first corner: four corners give (0, 1, 2) and
            // (0, 2, 3). This suits convex faces.
            for (std::size_t i = 1; i + 1 < face.size(); ++i)
                mesh.indices.insert(mesh.indices.end(), {face[0], face[i], face[i + 1]});
        }
    }
    if (mesh.indices.empty()) return ObjResult{std::nullopt, "no faces"};
    if (!mesh.submeshes.empty()) {
        auto total = static_cast<std::uint32_t>(mesh.indices.size());
        // No usemtl follows the last part to close it, so its length is set here. A usemtl without
        // faces after it ends with length 0 and is removed. Without any usemtl the list stays
        // empty.
        mesh.submeshes.back().index_count = total - mesh.submeshes.back().first_index;
        std::erase_if(mesh.submeshes, [](const SubMesh& s) { return s.index_count == 0; });
    }
    if (any_normal_missing) {
        // flat normals per triangle for corners the file gave none
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            auto& a = mesh.vertices[mesh.indices[i]].position;
            auto& b = mesh.vertices[mesh.indices[i + 1]].position;
            auto& c = mesh.vertices[mesh.indices[i + 2]].position;
            float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // The cross product of two edges: (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1). A
            // triangle without area keeps a zero vector, as the division is skipped.
            std::array<float, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (len > 0) n = {n[0] / len, n[1] / len, n[2] / len};
            for (int k = 0; k < 3; ++k) {
                auto& vn = mesh.vertices[mesh.indices[i + k]].normal;
                // Only a normal that is still zero is replaced, so those from the file survive.
                // Corners shared within one polygon's fan take the first non-zero normal among its
                // triangles.
                if (vn[0] == 0 && vn[1] == 0 && vn[2] == 0) vn = n;
            }
        }
    }
    return ObjResult{std::move(mesh), {}};
}

ObjResult load_obj(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return ObjResult{std::nullopt, "cannot open " + path};
    std::stringstream ss;
    ss << f.rdbuf();
    auto r = parse_obj(ss.str());
    if (!r.mesh) r.error = path + ": " + r.error;
    return r;
}

}  // namespace engine
