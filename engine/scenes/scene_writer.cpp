/*
 * Saving runs in two stages. First the object tree is walked depth first into a JSON value, with
 * one WriteContext passed down so that fields holding references can be written relative to the
 * roots set in it. Then text lays that value out, asking the registry for the key order of
 * components and breaking what doesn't fit the line width. Default components are made on demand
 * and kept in the writer, so later objects and later calls reuse them.
 */
#include "engine/scenes/scene_writer.h"

#include <algorithm>

namespace engine {

namespace {

constexpr size_t k_width = 100;  // a line of a written file

// Keys of an object entry, in the order a reader wants them; others come before "components".
const char* const k_object_order[] = {"name", "template", "tag", "active", "layer", "position", "rotation", "scale"};
// These go after keys that no list names, so the long nested parts end the entry.
const char* const k_object_tail[] = {"components", "set", "children"};

bool is_object_entry(const json& j) { return j.contains("name") || j.contains("components") || j.contains("children"); }

}  // namespace

// Creates the default on first use of a type. Map elements stay put when others are added, so the
// returned reference survives later calls.
const Component& SceneWriter::base_of(const TypeInfo& info) {
    auto it = bases_.find(info.name);
    if (it == bases_.end()) it = bases_.emplace(info.name, info.create()).first;
    return *it->second;
}

// Each field is written twice, once from the component and once from the default, and kept if the
// two JSON values differ. Equality is therefore that of the written form, not of the values in
// memory.
json SceneWriter::component(const Component& c, WriteContext& w) {
    const TypeInfo* info = registry_.find(c.type_name());
    if (!info) throw SceneError("component '" + c.type_name() + "' is not a registered type");
    const Component& base = base_of(*info);
    json fields = json::object();
    for (const std::string& name : info->field_order) {
        const FieldInfo& f = info->fields.find(name)->second;
        // Thrown outside the try below, so the type and field are not put in front of the message
        // twice.
        if (!f.write) throw SceneError(info->name + "." + name + " cannot be written");
        try {
            json value = f.write(c, base, w);
            if (value != f.write(base, base, w)) fields[name] = std::move(value);
        } catch (const SceneError& e) {
            throw SceneError(info->name + "." + name + ": " + e.what());
        }
    }
    // Runs before "type" and "enabled" are added, so it sees just the fields that differ from the
    // default.
    if (info->tidy) info->tidy(c, fields);
    fields["type"] = info->name;
    if (!c.enabled()) fields["enabled"] = false;
    return fields;
}

json SceneWriter::object(const Object& o, WriteContext& w) {
    json j = json::object();
    j["name"] = o.name();
    if (o.tag() != "Untagged") j["tag"] = o.tag();
    if (!o.active_self()) j["active"] = false;
    if (o.layer != 0) j["layer"] = o.layer;
    json position = FieldCodec<Vec3>::write(o.local_position(), {}, w);
    // JSON compares whole and fractional numbers by value, so a written 0.0 equals the 0 here and
    // the key is left out.
    if (position != json::array({0, 0, 0})) j["position"] = position;
    json rotation = FieldCodec<Quat>::write(o.local_rotation(), {}, w);
    if (rotation != json::array({0, 0, 0})) j["rotation"] = rotation;
    json scale = FieldCodec<Vec3>::write(o.local_scale(), {}, w);
    if (scale != json::array({1, 1, 1})) j["scale"] = scale;
    try {
        json components = json::array();
        for (const auto& c : o.components()) components.push_back(component(*c, w));
        if (!components.empty()) j["components"] = std::move(components);
    } catch (SceneError& e) {
        // Children are written outside this try, so the path names the object that holds the
        // failing component, not one of its ancestors. Catching by reference lets the bare throw
        // carry the added path.
        if (e.object_path.empty()) e.object_path = w.path_of(&o).value_or(o.name());
        throw;
    }
    json children = json::array();
    for (const Object* child : o.children()) children.push_back(object(*child, w));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

json SceneWriter::scene(const std::string& name, const std::vector<Object*>& roots) {
    WriteContext w(registry_, engine_);
    // The roots are all in the context before the first object is written, so a reference from the
    // first root to the last can already be resolved.
    w.roots.assign(roots.begin(), roots.end());
    json objects = json::array();
    for (const Object* r : roots) objects.push_back(object(*r, w));
    json file = json::object();
    if (!name.empty()) file["name"] = name;
    file["objects"] = std::move(objects);
    return file;
}

json SceneWriter::object_template(const Object& root) {
    WriteContext w(registry_, engine_);
    w.template_root = &root;
    return object(root, w);
}

// ------------------------------------------------------------------ text

namespace {

class Printer {
public:
    explicit Printer(const Registry& r) : registry_(r) {}

    // take moves a key out of all, so a key listed twice appears once and an absent one is
    // skipped. What is left goes between head and tail: "children", "extra", "name" in an object
    // entry come out as "name", "extra", "children".
    std::vector<std::string> keys(const json& j) const {
        std::vector<std::string> all;
        for (auto& [k, v] : j.items()) all.push_back(k);
        std::vector<std::string> head, tail;
        auto take = [&](std::vector<std::string>& to, std::string_view k) {
            auto it = std::find(all.begin(), all.end(), k);
            if (it != all.end()) {
                to.push_back(*it);
                all.erase(it);
            }
        };
        const TypeInfo* info = j.contains("type") && j["type"].is_string() ? registry_.find(j["type"].get<std::string>()) : nullptr;
        if (info) {
            take(head, "type");
            take(head, "enabled");
            for (auto& [name, f] : info->fields)
                if (f.preset) take(head, name);
            for (const std::string& name : info->field_order) take(head, name);
        } else if (j.contains("target") && j.contains("method")) {
            for (const char* k : {"target", "method", "arg"}) take(head, k);
        } else if (j.contains("objects")) {
            take(head, "name");
        } else if (is_object_entry(j)) {
            for (const char* k : k_object_order) take(head, k);
            for (const char* k : k_object_tail) take(tail, k);
        }
        head.insert(head.end(), all.begin(), all.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }

    std::string line(const json& j) const {
        if (j.is_object()) {
            std::string s = "{";
            bool first = true;
            for (const std::string& k : keys(j)) {
                s += (first ? "" : ", ") + json(k).dump() + ": " + line(j[k]);
                first = false;
            }
            return s + "}";
        }
        if (j.is_array()) {
            std::string s = "[";
            for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + line(j[i]);
            return s + "]";
        }
        return j.dump();
    }

    // Lines of `j` whose first line starts at column `col`; wrapped items and elements start at
    // column `wrap`; `tail` is what follows the last line (closing brackets, a comma), so it is
    // counted in the width.
    std::vector<std::string> lines(const json& j, size_t col, size_t wrap, size_t tail) const {
        // Sizes count bytes, so text beyond ASCII may wrap early. A single value is returned whole
        // even when too wide, as it has no place to break.
        std::string one = line(j);
        if ((!j.is_object() && !j.is_array()) || col + one.size() + tail <= k_width) return {one};
        const bool obj = j.is_object();
        std::vector<std::string> out{obj ? "{" : "["};
        const std::string pad(wrap, ' ');
        std::vector<std::string> ks = obj ? keys(j) : std::vector<std::string>{};
        const size_t n = obj ? ks.size() : j.size();
        // Objects in a list each get their own line; numbers and texts pack.
        const bool own_lines = !obj && std::any_of(j.begin(), j.end(), [](const json& e) { return e.is_object(); });
        bool must_break = own_lines;
        for (size_t i = 0; i < n; ++i) {
            const json& v = obj ? j[ks[i]] : j[i];
            std::string key = obj ? json(ks[i]).dump() + ": " : "";
            // The last item must leave room for this value's closing bracket and all that follows
            // it; the others need room for their comma.
            size_t item_tail = i + 1 == n ? tail + 1 : 1;
            std::string item = key + line(v);
            // The first line continues text the caller already has, so col is added to it; later
            // lines contain their own padding. With col 10 and just "[" written, the column is 11.
            auto column = [&] { return (out.size() == 1 ? col : 0) + out.back().size(); };
            bool at_start = out.size() == 1 && out.back().size() == 1;
            std::string sep = at_start ? "" : ", ";
            // At column 40 with a separator of 2 and a tail of 1, an item of 57 characters just
            // fits (100) and one of 58 wraps.
            if (!must_break && column() + sep.size() + item.size() + item_tail <= k_width) {
                out.back() += sep + item;
                continue;
            }
            if (!at_start || must_break) {
                if (!at_start) out.back() += ",";
                out.push_back(pad + item);
                // A break forced by a long value counts once, so numbers and texts pack again
                // after it, while a list with objects keeps breaking.
                must_break = own_lines;
                if (wrap + item.size() + item_tail <= k_width) continue;
                // Too wide even on a line of its own: the item is taken back to its key, and the
                // value is broken up behind it.
                out.back() = pad + key;
            } else {
                // The first item stays beside the opening bracket, since a new line would leave
                // the bracket alone.
                out.back() += key;
            }
            // Too long for one line: the value breaks, and the next item starts a line.
            auto sub = lines(v, column(), wrap + 1, item_tail);
            // The first piece has no padding because it continues the current line; the remaining
            // pieces bring their own.
            out.back() += sub[0];
            for (size_t l = 1; l < sub.size(); ++l) out.push_back(sub[l]);
            must_break = true;
        }
        out.back() += obj ? "}" : "]";
        return out;
    }

private:
    const Registry& registry_;
};

}  // namespace

std::string SceneWriter::text(const json& file) const {
    Printer p(registry_);
    std::string out;
    for (const std::string& l : p.lines(file, 0, 1, 0)) out += l + "\n";
    return out;
}

}  // namespace engine
