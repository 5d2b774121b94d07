// glTF node transforms and animations into the engine's Model.
#include <cmath>

#include "engine/media/gltf_access.h"

namespace engine::gltf {

// A matrix, when present, decides the whole transform and the separate fields are ignored. Fields
// absent from the node leave `out` as it was, so it should come in with its defaults.
void read_node_transform(const tinygltf::Node& n, ModelNode& out, const std::string& what) {
    // Returns false for an absent field and true for a usable one; a wrong length or a NaN or
    // infinity throws, so the indexing below stays in range.
    auto finite = [&](const std::vector<double>& v, std::size_t size, const char* key) {
        if (v.empty()) return false;
        if (v.size() != size) throw Refused(what + ": '" + key + "' has " + std::to_string(v.size()) + " values");
        for (double x : v)
            if (!std::isfinite(x)) throw Refused(what + ": '" + key + "' is not finite");
        return true;
    };
    if (finite(n.matrix, 16, "matrix")) {
        // Column-major; this engine keeps translation, rotation and scale, so the matrix is
        // taken apart (a skewed matrix loses its skew).
        auto col = [&](int c) { return Vec3{float(n.matrix[4 * c]), float(n.matrix[4 * c + 1]), float(n.matrix[4 * c + 2])}; };
        Vec3 x = col(0), y = col(1), z = col(2);
        out.translation = mirror(col(3));
        out.scale = {x.length(), y.length(), z.length()};
        // A negative determinant means the axes are reflected, which no rotation can express.
        // Turning one scale negative moves the reflection there and leaves a proper rotation.
        if (dot(cross(x, y), z) < 0) out.scale.x = -out.scale.x;
        // A column of length 0 is divided by 1 instead, which avoids NaN in the quaternion.
        x = x / (out.scale.x != 0 ? out.scale.x : 1);
        y = y / (out.scale.y != 0 ? out.scale.y : 1);
        z = z / (out.scale.z != 0 ? out.scale.z : 1);
        // Rotation matrix to quaternion (Shepperd's method).
        const float tr = x.x + y.y + z.z;
        Quat q;
        // Each branch divides by a component known not to be near zero. Identity has trace 3, so s
        // = 4 and q = (0, 0, 0, 1); a half turn about x has trace -1 and takes the next branch,
        // with s = 4 and x = 1.
        if (tr > 0) {
            float s = std::sqrt(tr + 1) * 2;
            q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, s / 4};
        } else if (x.x > y.y && x.x > z.z) {
            float s = std::sqrt(1 + x.x - y.y - z.z) * 2;
            q = {s / 4, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
        } else if (y.y > z.z) {
            float s = std::sqrt(1 + y.y - x.x - z.z) * 2;
            q = {(y.x + x.y) / s, s / 4, (z.y + y.z) / s, (z.x - x.z) / s};
        } else {
            float s = std::sqrt(1 + z.z - x.x - y.y) * 2;
            q = {(z.x + x.z) / s, (z.y + y.z) / s, s / 4, (x.y - y.x) / s};
        }
        out.rotation = mirror(q.normalized());
        return;
    }
    if (finite(n.translation, 3, "translation"))
        out.translation = mirror(Vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
    if (finite(n.rotation, 4, "rotation"))
        out.rotation = mirror(Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])}.normalized());
    // Scale needs no mirroring: flipping x before and after a diagonal scale cancels out.
    if (finite(n.scale, 3, "scale")) out.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
}

void read_animations(const tinygltf::Model& m, Model& out) {
    for (std::size_t ai = 0; ai < m.animations.size(); ++ai) {
        const auto& a = m.animations[ai];
        ModelAnimation anim;
        anim.name = a.name.empty() ? "animation" + std::to_string(ai) : a.name;
        const std::string what = "animation '" + anim.name + "'";
        for (const auto& c : a.channels) {
            AnimationChannel ch;
            if (c.target_path == "translation") ch.path = AnimationChannel::Path::translation;
            else if (c.target_path == "rotation") ch.path = AnimationChannel::Path::rotation;
            else if (c.target_path == "scale") ch.path = AnimationChannel::Path::scale;
            else continue;  // morph weights: not shown by this engine
            // Called only for its range check, so that ch.node can be used as an index later.
            at(m.nodes, c.target_node, what + " node");
            ch.node = c.target_node;
            const auto& s = at(a.samplers, c.sampler, what + " sampler");
            ch.step = s.interpolation == "STEP";
            ch.times = read_floats(m, s.input, 1, what + " times");
            const int width = ch.path == AnimationChannel::Path::rotation ? 4 : 3;
            auto values = read_floats(m, s.output, width, what + " values");
            const std::size_t keys = ch.times.size();
            if (s.interpolation == "CUBICSPLINE") {
                // In-tangent, value, out-tangent per key: the values alone, played linearly.
                if (values.size() != keys * 3 * width) throw Refused(what + ": key and value counts differ");
                // With width 3, key 0 fills floats 0 to 8 and its value is 3 to 5; key 1's value
                // is 12 to 14.
                for (std::size_t k = 0; k < keys; ++k)
                    ch.values.insert(ch.values.end(), values.begin() + (3 * k + 1) * width, values.begin() + (3 * k + 2) * width);
            } else {
                if (values.size() != keys * width) throw Refused(what + ": key and value counts differ");
                ch.values = std::move(values);
            }
            // Equal neighbouring times are allowed, only a step back is refused. The sign changes
            // are those of mirror(), done in place so that keys match the node transforms; scale
            // keys stay as they are.
            for (std::size_t k = 0; k < keys; ++k) {
                if (k > 0 && ch.times[k] < ch.times[k - 1]) throw Refused(what + ": key times go backwards");
                float* v = ch.values.data() + k * width;
                if (width == 3 && ch.path == AnimationChannel::Path::translation) v[0] = -v[0];
                if (width == 4) { v[1] = -v[1]; v[2] = -v[2]; }
            }
            // Must come before times.back(), which is undefined on an empty list.
            if (keys == 0) continue;
            anim.duration = std::max(anim.duration, ch.times.back());
            anim.channels.push_back(std::move(ch));
        }
        // Added even when no channel was kept, so animation indices still match the file's.
        out.animations.push_back(std::move(anim));
    }
}

}  // namespace engine::gltf
