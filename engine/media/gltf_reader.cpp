// glTF 2.0 through tinygltf, turned into the engine's Model. tinygltf parses the JSON and
// fetches buffers; everything it hands back is checked here before a byte of it is read,
// because tinygltf leaves most index and range checks to its caller.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/media/gltf_access.h"

namespace engine::gltf {
namespace fs = std::filesystem;
namespace {

// What the file callbacks may reach: files under the assets folder, and no image files
// (textures load through the asset cache by their asset path instead).
struct FileAccess {
    fs::path root;       // as given, for asset paths
    fs::path real_root;  // with its links resolved
    // Judged where the file really is: a link inside the folder may point out of it.
    bool inside(const fs::path& path) const {
        std::error_code ec;
        // Unlike canonical(), this also works when the last parts of the path do not exist, so a
        // missing file can still be judged by its folder.
        const fs::path p = fs::weakly_canonical(path, ec);
        // Compares whole path components: for the root /game/assets, /game/assets/a.bin matches to
        // the end, while /game/assets2/a.bin stops at the third component. A path that cannot be
        // resolved counts as outside.
        return !ec && std::mismatch(real_root.begin(), real_root.end(), p.begin(), p.end()).first == real_root.end();
    }
    bool allowed(const std::string& path) const {
        const std::string ext = fs::path(path).extension().string();
        // A picture with one of these endings never reaches decode_image through a file, so
        // texture_of finds no decoded entry and hands out its asset path.
        return ext != ".png" && ext != ".jpg" && ext != ".jpeg" && inside(path);
    }
};

// `user` is the FileAccess that parse_model registers with the callbacks. A path that is not
// allowed looks the same as a missing file.
bool file_exists(const std::string& path, void* user) {
    std::error_code ec;
    return static_cast<FileAccess*>(user)->allowed(path) && fs::is_regular_file(path, ec);
}

// Returns the path unchanged, with no home folder or variables filled in, so the path that is
// checked is also the one that is opened.
std::string expand_path(const std::string& path, void*) { return path; }

bool read_file(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    // Checked here as well, so that reading does not depend on file_exists having been asked
    // first.
    if (!static_cast<FileAccess*>(user)->allowed(path)) {
        if (err) *err += "refused file '" + path + "'\n";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (err) *err += "cannot read '" + path + "'\n";
        return false;
    }
    unsigned char chunk[65536];
    // Appends in pieces of up to 64 KiB, so the size need not be known beforehand; an empty file
    // adds nothing and still succeeds.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out->insert(out->end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

bool write_file(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are read-only\n";
    return false;
}

// Embedded pictures are decoded with the engine's own decoder (and its size limit).
struct Images {
    // Keyed by the image's index in the file, the same number a glTF texture has as its source.
    std::map<int, std::shared_ptr<Texture>> decoded;
    std::string name;
};

// Leaves tinygltf's own image untouched and puts the texture in Images, where texture_of looks it
// up. On failure it returns false and, if the decoder gave a reason, adds it to `err`.
bool decode_image(tinygltf::Image*, const int index, std::string* err, std::string*, int, int,
                  const unsigned char* bytes, int size, void* user) {
    auto* images = static_cast<Images*>(user);
    if (!bytes || size <= 0) return false;
    auto r = decode_texture({bytes, static_cast<std::size_t>(size)}, images->name + " image " + std::to_string(index));
    if (!r.texture) {
        if (err) *err += r.error + "\n";
        return false;
    }
    images->decoded[index] = std::move(r.texture);
    return true;
}

// The first of an accessor's `count` elements of `size` bytes, after checking that all of them
// lie inside its buffer view and buffer; `stride` gets the distance between elements.
const unsigned char* elements(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t size,
                              const std::string& what, std::size_t& stride) {
    // at() throws for an index of -1 too, so an accessor without a buffer view is refused here.
    const auto& view = at(m.bufferViews, a.bufferView, what + " buffer view");
    const auto& buffer = at(m.buffers, view.buffer, what + " buffer");
    // A stride of 0 in the file means the elements are tightly packed.
    stride = view.byteStride ? view.byteStride : size;
    if (stride < size) throw Refused(what + ": byte stride smaller than an element");
    // The order matters: each subtraction comes after the comparison that keeps it from wrapping,
    // and the division bounds `count` before it is multiplied. Three elements of 12 bytes at
    // stride 16 need 2 * 16 + 12 = 44 bytes from the accessor's offset. `count` must be at least
    // 1, or count - 1 would wrap; both callers return earlier for 0.
    if (view.byteOffset > buffer.data.size() || view.byteLength > buffer.data.size() - view.byteOffset ||
        a.byteOffset > view.byteLength || a.count > (std::numeric_limits<std::size_t>::max() - size) / stride ||
        (a.count - 1) * stride + size > view.byteLength - a.byteOffset)
        throw Refused(what + ": accessor reaches past its buffer");
    return buffer.data.data() + view.byteOffset + a.byteOffset;
}

}  // namespace

// The result is flat: element i starts at i * width. Floats and normalised 8- and 16-bit integers
// are accepted; the other component types are refused.
std::vector<float> read_floats(const tinygltf::Model& m, int index, int width, const std::string& what) {
    const auto& a = at(m.accessors, index, what + " accessor");
    if (a.sparse.isSparse) throw Refused(what + ": sparse accessors are not supported");
    const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (comps != width) throw Refused(what + ": expected " + std::to_string(width) + " values per element");
    const int csize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (csize <= 0 || a.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE || a.componentType == TINYGLTF_COMPONENT_TYPE_INT ||
        a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT || (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !a.normalized))
        throw Refused(what + ": unsupported component type " + std::to_string(a.componentType));
    std::vector<float> out;
    if (a.count == 0) return out;
    std::size_t stride = 0;
    const unsigned char* base = elements(m, a, static_cast<std::size_t>(comps) * static_cast<std::size_t>(csize), what, stride);
    // Sized only after elements() has shown that the data exists, so a false count in the file
    // cannot ask for more memory than its buffer justifies.
    out.resize(a.count * static_cast<std::size_t>(comps));
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = base + i * stride;
        for (int c = 0; c < comps; ++c) {
            const unsigned char* q = p + c * csize;
            float v = 0;
            switch (a.componentType) {
                // Copied rather than read through a cast pointer, because the file's offsets need
                // not be aligned for the type.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *q / 255.0f; break;
                // Signed bytes run from -128 to 127, and -128 / 127 is about -1.008, so the low
                // end is clamped to -1. Shorts get the same treatment below.
                case TINYGLTF_COMPONENT_TYPE_BYTE: v = std::max(static_cast<signed char>(*q) / 127.0f, -1.0f); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { std::uint16_t s; std::memcpy(&s, q, 2); v = s / 65535.0f; break; }
                case TINYGLTF_COMPONENT_TYPE_SHORT: { std::int16_t s; std::memcpy(&s, q, 2); v = std::max(s / 32767.0f, -1.0f); break; }
                default: break;
            }
            // Only float components can fail this; NaN or infinity would otherwise spread into
            // positions, normals and bounds worked out from them.
            if (!std::isfinite(v)) throw Refused(what + ": a value is not a finite number");
            out[i * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

namespace {

// Widens 8-, 16- and 32-bit indices to 32 bits and checks each against the primitive's own vertex
// count. add_primitive then uses them to reach into the vertex list without another check.
std::vector<std::uint32_t> read_indices(const tinygltf::Model& m, int index, std::size_t vertex_count, const std::string& what) {
    const auto& a = at(m.accessors, index, what + " accessor");
    if (a.sparse.isSparse) throw Refused(what + ": sparse accessors are not supported");
    if (a.type != TINYGLTF_TYPE_SCALAR) throw Refused(what + ": indices must be scalars");
    std::size_t csize = 0;
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: csize = 1; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: csize = 2; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: csize = 4; break;
        default: throw Refused(what + ": unsupported index type " + std::to_string(a.componentType));
    }
    std::vector<std::uint32_t> out;
    if (a.count == 0) return out;
    std::size_t stride = 0;
    const unsigned char* base = elements(m, a, csize, what, stride);
    out.resize(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        std::uint32_t v = 0;
        if (csize == 1) v = base[i * stride];
        else if (csize == 2) { std::uint16_t s; std::memcpy(&s, base + i * stride, 2); v = s; }
        else std::memcpy(&v, base + i * stride, 4);
        if (v >= vertex_count) throw Refused(what + ": index " + std::to_string(v) + " past the last vertex");
        out[i] = v;
    }
    return out;
}

// Appends one primitive to the mesh's shared vertex and index lists and adds a submesh for its
// range. A mesh of several primitives therefore becomes one MeshData with several submeshes.
void add_primitive(const tinygltf::Model& m, const tinygltf::Primitive& p, ModelMesh& mesh, const std::string& what) {
    auto attr = [&](const char* key) { auto it = p.attributes.find(key); return it == p.attributes.end() ? -1 : it->second; };
    if (attr("POSITION") < 0) throw Refused(what + ": no POSITION attribute");
    const auto pos = read_floats(m, attr("POSITION"), 3, what + " POSITION");
    const std::size_t n = pos.size() / 3;
    std::vector<float> nor, uv;
    if (attr("NORMAL") >= 0) nor = read_floats(m, attr("NORMAL"), 3, what + " NORMAL");
    if (attr("TEXCOORD_0") >= 0) uv = read_floats(m, attr("TEXCOORD_0"), 2, what + " TEXCOORD_0");
    // An attribute with no elements counts as absent; otherwise there must be one for each
    // position, because the loop below reads them side by side.
    if ((!nor.empty() && nor.size() != pos.size()) || (!uv.empty() && uv.size() / 2 != n))
        throw Refused(what + ": attributes of different lengths");
    std::vector<std::uint32_t> idx;
    if (p.indices >= 0) {
        idx = read_indices(m, p.indices, n, what + " indices");
    } else {
        // Without indices the vertices are taken in order, three to a triangle, as if the file had
        // listed 0, 1, 2 and so on.
        idx.resize(n);
        for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<std::uint32_t>(i);
    }
    if (idx.size() % 3) throw Refused(what + ": index count is not a multiple of 3");
    MeshData& d = mesh.data;
    if (d.vertices.size() + n > std::numeric_limits<std::uint32_t>::max()) throw Refused(what + ": too many vertices");
    // The file numbers each primitive's vertices from 0, so indices are shifted by what the mesh
    // already holds: index 5 after 100 earlier vertices becomes 105.
    const auto first_vertex = static_cast<std::uint32_t>(d.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        MeshVertex v;
        Vec3 q = mirror(Vec3{pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]});
        v.position = {q.x, q.y, q.z};
        if (!nor.empty()) {
            Vec3 k = mirror(Vec3{nor[3 * i], nor[3 * i + 1], nor[3 * i + 2]}).normalized();
            v.normal = {k.x, k.y, k.z};
        }
        if (!uv.empty()) v.uv = {uv[2 * i], uv[2 * i + 1]};
        d.vertices.push_back(v);
    }
    // The start is taken before the loop adds this primitive's indices; taken later, it would
    // point past them.
    SubMesh sub{static_cast<std::uint32_t>(d.indices.size()), static_cast<std::uint32_t>(idx.size())};
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        // Mirroring turns the winding round; swapping two corners turns it back.
        d.indices.insert(d.indices.end(), {first_vertex + idx[t], first_vertex + idx[t + 2], first_vertex + idx[t + 1]});
        if (nor.empty()) {
            // No normals in the file: each corner gets its face's, a flat-shaded look.
            auto P = [&](std::uint32_t k) { auto& a = d.vertices[first_vertex + k].position; return Vec3{a[0], a[1], a[2]}; };
            // The corners are crossed in their swapped order to match the mirrored positions. A
            // glTF triangle (0,0,0), (1,0,0), (0,1,0) faces +z; after mirroring, (0,1,0) x
            // (-1,0,0) gives (0,0,1), which is still +z.
            Vec3 f = cross(P(idx[t + 2]) - P(idx[t]), P(idx[t + 1]) - P(idx[t])).normalized();
            for (int c = 0; c < 3; ++c) d.vertices[first_vertex + idx[t + c]].normal = {f.x, f.y, f.z};
        }
    }
    d.submeshes.push_back(sub);
    // Runs parallel to `submeshes`: entry k is the material of submesh k, or -1 for none.
    mesh.materials.push_back(p.material >= 0 && static_cast<std::size_t>(p.material) < m.materials.size() ? p.material : -1);
    if (p.material >= 0 && static_cast<std::size_t>(p.material) >= m.materials.size())
        throw Refused(what + ": material " + std::to_string(p.material) + " does not exist");
}

// A texture's picture: the asset path of an image file beside the model, or the decoded
// embedded one.
void texture_of(const tinygltf::Model& m, int texture, const Images& images, const FileAccess& access, const fs::path& folder, ModelMaterial& out) {
    // -1 means the material names no texture; neither the texture nor the path is then set.
    if (texture < 0) return;
    const auto& t = at(m.textures, texture, "texture");
    if (t.source < 0) return;
    const auto& img = at(m.images, t.source, "image");
    if (auto it = images.decoded.find(t.source); it != images.decoded.end()) {
        out.texture = it->second;
        return;
    }
    // What is left must be a plain file path. A colon marks a data: address or another scheme,
    // which should have arrived decoded if it could be used.
    if (img.uri.empty() || img.uri.find(':') != std::string::npos) throw Refused("image " + std::to_string(t.source) + " cannot be decoded");
    // Works on the text of the path: with the root `assets` and the folder `assets/models`,
    // `../tex/a.png` becomes `assets/tex/a.png` and then `tex/a.png` relative to the root.
    const fs::path full = (folder / img.uri).lexically_normal();
    const fs::path relative = full.lexically_relative(access.root);
    // An absolute address would replace the folder when joined. An empty or `..` relative path
    // lies outside the root by its text, and inside() then catches links that lead out.
    if (fs::path(img.uri).is_absolute() || relative.empty() || *relative.begin() == ".." || !access.inside(full))
        throw Refused("image '" + img.uri + "' is outside the assets folder");
    // Forward slashes on every platform, so the asset path is the same everywhere.
    out.texture_path = relative.generic_string();
}

// tinygltf reads a reference given as -1 as one not given, which glTF forbids: a node with
// "mesh": -1 would quietly show nothing. References are checked in the file's own JSON (the
// extensions and extras, which may hold any numbers, are left out).
void check_references(const nlohmann::json& j, const std::string& where) {
    // Keys that hold one index each; `lists` below names those that hold an array of them.
    static const std::set<std::string, std::less<>> single = {
        "bufferView", "buffer", "camera", "index", "indices", "input", "inverseBindMatrices", "material",
        "mesh", "node", "output", "sampler", "scene", "skeleton", "skin", "source"};
    static const std::set<std::string, std::less<>> lists = {"children", "joints", "nodes"};
    // Refuses negative integers only. Indices that are too large are left to at(), and values of
    // other types pass through.
    auto refuse = [&](const std::string& key, const nlohmann::json& v) {
        if (v.is_number_integer() && v.get<long long>() < 0)
            throw Refused(where + key + " " + std::to_string(v.get<long long>()) + " does not exist");
    };
    if (j.is_array()) {
        // `where` grows into the path shown in the message, as in "meshes 0 primitives 1 indices
        // -1 does not exist".
        for (std::size_t i = 0; i < j.size(); ++i) check_references(j[i], where + std::to_string(i) + " ");
        return;
    }
    if (!j.is_object()) return;
    for (const auto& [key, v] : j.items()) {
        if (key == "extensions" || key == "extras") continue;
        if (single.contains(key)) refuse(key, v);
        else if (lists.contains(key) && v.is_array())
            for (std::size_t i = 0; i < v.size(); ++i) {
                // "nodes" holds numbers in a scene but objects at the top level. Each call ignores
                // the kind it is not meant for, so both can run on every entry.
                refuse(key, v[i]);
                check_references(v[i], where + key + " " + std::to_string(i) + " ");  // the file's list of nodes
            }
        else if ((key == "attributes" || key == "targets") && v.is_object())
            for (const auto& [name, e] : v.items()) refuse(name, e);
        else check_references(v, where + key + " ");
    }
}

// The JSON text of a .gltf, or of a .glb's first chunk (tinygltf has checked its layout).
nlohmann::json model_json(std::span<const std::uint8_t> bytes, bool binary) {
    const char* text = reinterpret_cast<const char*>(bytes.data());
    std::size_t size = bytes.size();
    if (binary) {
        std::uint32_t length = 0;
        // A .glb starts with a 12-byte header; the JSON chunk's length is at 12, its type at 16
        // and its text at 20. The length is capped at what follows byte 20.
        std::memcpy(&length, bytes.data() + 12, 4);
        text += 20;
        size = std::min<std::size_t>(length, size - 20);
    }
    // With exceptions off, bad text gives a discarded value, which is neither array nor object, so
    // check_references passes over it.
    return nlohmann::json::parse(text, text + size, nullptr, false);
}

// A reason fit for one log line. The parser quotes what it could not read, a whole data:
// address among it, which can be megabytes.
std::string short_reason(std::string err) {
    // "data:..." is 8 characters long and itself begins with "data:", so the search steps past it;
    // otherwise it would find the same place for ever.
    for (std::size_t at = 0; (at = err.find("data:", at)) != std::string::npos; at += 8) {
        const std::size_t end = err.find_first_of(" \n\t'\"", at);
        err.replace(at, (end == std::string::npos ? err.size() : end) - at, "data:...");
    }
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    // Done after the trailing newlines are removed, so the line does not end in a semicolon.
    for (char& c : err)
        if (c == '\n') c = ';';
    constexpr std::size_t limit = 200;
    if (err.size() > limit) err = err.substr(0, limit) + "...";
    return err;
}

// Keeps materials, meshes and nodes at their indices in the file, so references between them are
// copied as they are. Throws Refused part way through on bad input, leaving `out` half filled for
// the caller to discard.
void convert(const tinygltf::Model& m, const Images& images, const FileAccess& access, const fs::path& folder, Model& out) {
    for (std::size_t i = 0; i < m.materials.size(); ++i) {
        const auto& src = m.materials[i];
        ModelMaterial mat;
        mat.name = src.name.empty() ? "material" + std::to_string(i) : src.name;
        const auto& pbr = src.pbrMetallicRoughness;
        // Factors of any other length leave the material's default colour in place.
        if (pbr.baseColorFactor.size() == 4)
            mat.base_color = {float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]), float(pbr.baseColorFactor[2]),
                              float(pbr.baseColorFactor[3])};
        if (src.emissiveFactor.size() == 3)
            mat.emissive = {float(src.emissiveFactor[0]), float(src.emissiveFactor[1]), float(src.emissiveFactor[2]), 1};
        mat.metallic = static_cast<float>(pbr.metallicFactor);
        mat.roughness = static_cast<float>(pbr.roughnessFactor);
        mat.blend = src.alphaMode == "BLEND";
        texture_of(m, pbr.baseColorTexture.index, images, access, folder, mat);
        out.materials.push_back(std::move(mat));
    }
    for (std::size_t i = 0; i < m.meshes.size(); ++i) {
        ModelMesh mesh;
        mesh.name = m.meshes[i].name;
        // A mesh whose name is empty, contains '#' or is already used by an earlier mesh is
        // renamed after its index, such as "mesh3".
        bool taken = mesh.name.empty() || mesh.name.find('#') != std::string::npos;
        for (const auto& other : out.meshes) taken = taken || other.name == mesh.name;
        if (taken) mesh.name = "mesh" + std::to_string(i);
        for (std::size_t p = 0; p < m.meshes[i].primitives.size(); ++p) {
            const auto& prim = m.meshes[i].primitives[p];
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;  // points and lines are not drawn
            add_primitive(m, prim, mesh, "mesh '" + mesh.name + "' primitive " + std::to_string(p));
        }
        // Added even when all its primitives were skipped, because leaving it out would shift the
        // indices that nodes use.
        out.meshes.push_back(std::move(mesh));
    }
    // Sized up front because a node may name children that come later in the file, and their
    // `parent` is written before their own turn. It also keeps the references into the list valid.
    out.nodes.resize(m.nodes.size());
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& n = m.nodes[i];
        ModelNode& node = out.nodes[i];
        node.name = n.name.empty() ? "node" + std::to_string(i) : n.name;
        const std::string what = "node '" + node.name + "'";
        // Called only for its check; it throws when the mesh does not exist.
        if (n.mesh >= 0) at(m.meshes, n.mesh, what + " mesh");
        node.mesh = n.mesh;
        read_node_transform(n, node, what);
        for (int c : n.children) {
            at(m.nodes, c, what + " child");
            ModelNode& child = out.nodes[static_cast<std::size_t>(c)];
            if (child.parent >= 0 || c == static_cast<int>(i)) throw Refused(what + ": node " + std::to_string(c) + " has two parents");
            child.parent = static_cast<int>(i);
            node.children.push_back(c);
        }
    }
    // Two-parent nodes are refused above, so a loop can only be a ring with no root.
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
        int k = static_cast<int>(i);
        // A chain without a loop has at most as many nodes as the model. In a ring of two among 3
        // nodes, the walk never reaches -1 and is refused when `steps` gets to 4.
        for (std::size_t steps = 0; k >= 0; ++steps) {
            if (steps > out.nodes.size()) throw Refused("node '" + out.nodes[i].name + "' is its own ancestor");
            k = out.nodes[static_cast<std::size_t>(k)].parent;
        }
    }
    if (!m.scenes.empty()) {
        // With no default scene given, the first one is used. Nodes that the scene does not reach
        // stay in `out.nodes` but get no root.
        const auto& scene = at(m.scenes, m.defaultScene >= 0 ? m.defaultScene : 0, "scene");
        for (int r : scene.nodes) {
            at(m.nodes, r, "scene node");
            // A root that is also a child would be reached twice when the tree is walked from the
            // roots.
            if (out.nodes[static_cast<std::size_t>(r)].parent >= 0) throw Refused("scene node " + std::to_string(r) + " is also a child");
            out.roots.push_back(r);
        }
    } else {
        // Without scenes, every node that has no parent becomes a root.
        for (std::size_t i = 0; i < out.nodes.size(); ++i)
            if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
    }
    read_animations(m, out);
}

}  // namespace
}  // namespace engine::gltf

namespace engine {

// Returns either a model or an error that starts with `name`. `root` is the assets folder that
// bounds file access, and `folder` is where the model's relative addresses start.
ModelResult parse_model(std::span<const std::uint8_t> bytes, const std::string& name, const std::string& root,
                        const std::string& folder) {
    ModelResult result;
    using namespace gltf;
    FileAccess access{fs::path(root).lexically_normal(), {}};
    // A trailing slash gives the path an empty last component, which would match no file's path in
    // inside(), so `assets/` is cut to `assets`. The resolved root below needs the same.
    if (!access.root.has_filename()) access.root = access.root.parent_path();
    std::error_code ec;
    access.real_root = fs::weakly_canonical(access.root, ec);
    if (!access.real_root.has_filename()) access.real_root = access.real_root.parent_path();
    Images images{{}, name};
    tinygltf::TinyGLTF reader;
    // The reader keeps plain pointers to `access` and `images`, so both must outlive the loading
    // below.
    reader.SetFsCallbacks({&file_exists, &expand_path, &read_file, &write_file, &access});
    reader.SetImageLoader(&decode_image, &images);
    tinygltf::Model m;
    std::string err, warn;
    // The format is told by the first four bytes, not by the file's name; the size is tested first
    // so that memcmp has four bytes to read.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    // tinygltf takes the length as an unsigned int; a larger size would be cut down by the casts
    // below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        result.error = name + ": file too large";
        return result;
    }
    bool ok = false;
    try {
        ok = binary ? reader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), folder)
                    : reader.LoadASCIIFromString(&m, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<unsigned int>(bytes.size()), folder);
    } catch (const std::exception& e) {
        // `ok` is still false here, so an exception is reported the same way as an ordinary parse
        // failure.
        err = e.what();
    }
    if (!ok) {
        err = short_reason(std::move(err));
        result.error = name + ": " + (err.empty() ? std::string("not a glTF model") : err);
        return result;
    }
    auto model = std::make_shared<Model>();
    model->name = name;
    try {
        // Comes before convert because, once parsed, a reference written as -1 looks the same as
        // one left out.
        check_references(model_json(bytes, binary), "");
        convert(m, images, access, fs::path(folder), *model);
    } catch (const Refused& e) {
        result.error = name + ": " + short_reason(e.what());
        return result;
    }
    // Set only after everything has passed, so a refused file never hands out a partly filled
    // model.
    result.model = std::move(model);
    return result;
}

}  // namespace engine
