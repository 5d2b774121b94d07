/*
 * Turns JSON scene text into engine objects that stay staged until the whole text has been built.
 * Loading goes through build_file, which calls build_object on each root; that resolves templates,
 * creates the object and hands its keys to apply_keys, which recurses into children. A Build
 * carries the state of one call, while cached templates, expanders, generators and scene overrides
 * live in the loader and carry over between calls. Deferred work in the LoadContext runs after the
 * objects exist and before staging is finished. A SceneError on the way discards the created roots
 * and comes back to the caller as an error text.
 */
#include "engine/scenes/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/log.h"

namespace engine {

// Binary mode keeps the bytes as they are on disk, so parse offsets match the file. An empty file
// is a success with empty text: inserting nothing marks ss as failed, but the result depends on
// in. If the file can't be opened, out is left untouched.
bool read_text_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

json parse_scene_json(const std::string& text, const std::string& file) {
    try {
        // Designers explain values in // and /* */ comments; the reader skips them.
        return json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        // Name the line and column: a byte offset means nothing to someone reading the file.
        size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') { ++line; column = 1; } else { ++column; }
        }
        std::string what = e.what();
        // Drops the library's own prefix, which holds its exception id and a second position, and
        // keeps the part that says what was wrong.
        size_t cut = what.find("syntax error");
        throw SceneError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not valid JSON" +
                         (cut == std::string::npos ? std::string() : " (" + what.substr(cut) + ")"));
    }
}

// State of one load, stage or instantiate call. When a SceneError escapes, fields such as
// expanding and ctx.in_template aren't unwound, so a Build must not be reused after a failure.
struct JsonSceneLoader::Build {
    Engine& engine;
    LoadContext ctx;
    std::vector<Object*> created_roots;  // every staged root, for clean-up on failure
    std::set<const Object*> stand_ins;    // expanded objects whose source was missing
    std::vector<std::string> expanding;   // the templates whose contents are being built, outermost first
    // build_object keeps pointers to these elements while nested calls append more. A deque leaves
    // existing elements in place on emplace_back; a vector could move them and leave those
    // pointers dangling.
    std::deque<json> with_params;         // template contents with their parameters filled in
};

namespace {
// The limit is inclusive: depth 64 is still built and 65 is refused.
constexpr int k_max_depth = 64;  // nesting of objects and templates
// check_keys rejects keys that are neither here nor registered, and add_expander and add_generator
// refuse the names listed here. A new built-in key has to be added to this list as well as handled
// in the code.
const char* const k_object_keys[] = {"name", "tag", "active", "layer", "position", "rotation",
                                     "scale", "components", "children", "template", "set", "params"};
// Object keys an override may set on a child of a copy.
const char* const k_override_keys[] = {"active", "tag", "layer", "position", "rotation", "scale"};
// "button" or "ui/button": segments of letters, digits, '_' and '-' joined by single slashes.
bool plain_template_name(const std::string& name) {
    // These tests rule out empty segments. Since '.' isn't an accepted character below, a ".."
    // segment is refused too.
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/')) return false;
    return true;
}

// "$name" or "${name}" inside a text: the parameter's name, or empty.
bool parameter_at(const std::string& text, size_t at, std::string& name, size_t& end) {
    // Sets name and end only when it returns true. In "${hp} left" at 0, first is 2, the scan
    // stops at 4, name becomes "hp" and end is 5, just past the brace. An empty text is fine with
    // at 0, because indexing a string at its size yields a null character.
    if (text[at] != '$' || at + 1 >= text.size()) return false;
    const bool braced = text[at + 1] == '{';
    size_t i = at + (braced ? 2 : 1);
    const size_t first = i;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    // A name can't start with a digit, so a text like "$5" stays plain text.
    if (i == first || std::isdigit(static_cast<unsigned char>(text[first]))) return false;
    if (braced && (i >= text.size() || text[i] != '}')) return false;
    name = text.substr(first, i - first);
    end = braced ? i + 1 : i;
    return true;
}

// A template's contents with its parameters filled in: a text that is one "$name" becomes the
// value (a number, a list...), a "${name}" inside a text becomes the value's text.
// The template's own "params" (its declarations) are left out.
json fill_parameters(const json& j, const json& values, bool top = true) {
    if (j.is_object()) {
        json out = json::object();
        // Only the outermost "params" is a declaration. Deeper ones are values handed to nested
        // template copies, so they are kept and filled in like other content.
        for (auto& [key, v] : j.items())
            if (!top || key != "params") out[key] = fill_parameters(v, values, false);
        return out;
    }
    if (j.is_array()) {
        json out = json::array();
        for (const json& v : j) out.push_back(fill_parameters(v, values, false));
        return out;
    }
    if (!j.is_string()) return j;
    const std::string& text = j.get_ref<const std::string&>();
    std::string name, out;
    size_t end = 0;
    auto value_of = [&](const std::string& n) -> const json& {
        if (!values.contains(n)) throw SceneError("unknown parameter '" + n + "' in \"" + text + "\"");
        return values[n];
    };
    // A text that is one whole parameter keeps the value's JSON type: with hp = 5, both "$hp" and
    // "${hp}" become the number 5, not the text "5".
    if (parameter_at(text, 0, name, end) && end == text.size()) return value_of(name);
    bool any = false;
    for (size_t i = 0; i < text.size();) {
        // Inside a longer text only the braced form is replaced: with hp = 5, "HP ${hp}/$max"
        // becomes "HP 5/$max".
        if (text[i] == '$' && parameter_at(text, i, name, end) && text[i + 1] == '{') {
            const json& v = value_of(name);
            if (v.is_string()) out += v.get<std::string>();
            else if (v.is_number()) out += v.dump();
            else throw SceneError("parameter '" + name + "' is " + json_kind(v) + ", not a text or number, in \"" + text + "\"");
            // Continues after the placeholder, so a "$" within the inserted value is not expanded
            // again.
            i = end;
            any = true;
        } else {
            out += text[i++];
        }
    }
    return any ? json(out) : j;
}
}  // namespace

JsonSceneLoader::JsonSceneLoader(const Registry& registry, std::string assets_dir)
    : registry_(registry), assets_dir_(std::move(assets_dir)) {}

std::string JsonSceneLoader::scene_name_of(const std::string& path) {
    std::string text;
    if (!read_text_file(path, text)) return {};
    // With exceptions off, malformed text gives a discarded value, which is not an object. It
    // therefore ends in the same empty result as an unreadable file or a missing name.
    json j = json::parse(text, nullptr, false, /*ignore_comments=*/true);
    if (j.is_object() && j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
    return {};
}

// Returns a reference into the templates_ cache, holding the contents with parameters still
// unfilled, because different copies may fill them differently. Failures throw before the emplace,
// so a name that failed is tried again on the next request.
const json& JsonSceneLoader::template_json(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second;
    // Template names are plain names, or plain names in subfolders ("ui/button"): never paths
    // out of the templates folder.
    if (!plain_template_name(name)) throw SceneError("bad template name '" + name + "'");
    std::string path = assets_dir_ + "/templates/" + name + ".json";
    std::string text;
    if (!read_text_file(path, text)) throw SceneError("template '" + name + "' not found at " + path);
    json j = parse_scene_json(text, path);
    if (!j.is_object()) throw SceneError("template '" + name + "' must hold one object");
    return templates_.emplace(name, std::move(j)).first->second;
}

// With merge false, each entry attaches a new component, even when two entries share a type. With
// merge true, an entry adjusts an existing component of that type and touches just the fields it
// lists, which is how a copy refines what its template made.
void JsonSceneLoader::apply_components(Build& b, Object& o, const json& list, bool merge) {
    if (!list.is_array()) field_type_error("a list of components", list);
    for (size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw SceneError("component " + std::to_string(i) + " needs a text 'type'");
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = registry_.find(type);
        if (!info) throw SceneError("unknown component '" + type + "'");
        Component* c = nullptr;
        // Compares exact type names. The loop doesn't stop at a hit, so with several components of
        // the type the last one is adjusted.
        if (merge)
            for (auto& existing : o.components())
                if (existing->type_name() == type) c = existing.get();
        if (!c) c = o.attach(info->create(), info->hooks, info->name);
        // Presets first, whatever the key order, so the entry's own fields adjust them.
        std::vector<std::pair<std::string, const json*>> keys;
        for (auto& [key, value] : cj.items()) {
            auto f = info->fields.find(key);
            bool preset = f != info->fields.end() && f->second.preset;
            // Presets go to the front and the rest keep their order: keys a, p, b with p a preset
            // are applied as p, a, b. Several presets end up in reverse order among themselves.
            keys.insert(preset ? keys.begin() : keys.end(), {key, &value});
        }
        for (auto& [key, value_ptr] : keys) {
            const json& value = *value_ptr;
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) throw SceneError(type + ".enabled: expected a boolean, got " + json_kind(value));
                c->set_enabled(value.get<bool>());
                continue;
            }
            auto f = info->fields.find(key);
            if (f == info->fields.end()) throw SceneError("unknown field '" + key + "' of " + type);
            try {
                f->second(*c, value, b.ctx);
            } catch (const SceneError& e) {
                throw SceneError(type + "." + key + ": " + e.what());
            }
        }
    }
}

// A '#' in the key selects a component field; without one the key names a property of the object
// itself. With stand_in set, a missing child is logged and skipped instead of failing the load,
// but an unknown component or field is still an error.
void JsonSceneLoader::apply_sets(Build& b, Object& root, const json& sets, bool stand_in) {
    if (!sets.is_object()) field_type_error("an object of overrides", sets);
    for (auto& [key, value] : sets.items()) {
        const std::string where = "override '" + key + "'";
        size_t hash = key.find('#');
        if (hash == std::string::npos) {
            // "Child/Path.active" and the other keys every object has.
            size_t dot = key.rfind('.');
            // Splitting at the last dot lets child names contain dots: "Lamp.001.active" gives
            // path "Lamp.001" and key "active". For the root itself the key is ".active"; a bare
            // "active" has no dot, leaves prop empty and is rejected.
            std::string path = dot == std::string::npos ? std::string() : key.substr(0, dot);
            std::string prop = dot == std::string::npos ? std::string() : key.substr(dot + 1);
            bool known = false;
            for (const char* k : k_override_keys) known = known || prop == k;
            if (!known)
                throw SceneError(where + " is not 'Child/Path#Type.field' or 'Child/Path.key' (key: active, tag, "
                                         "layer, position, rotation, scale)");
            Object* target = path.empty() || path == "." ? &root : root.find_child(path);
            if (!target && stand_in) {
                log_error(b.ctx.file() + ": " + b.ctx.object_path + ": " + where + " skipped: a stand-in has no '" + path +
                          "'");
                continue;
            }
            if (!target) throw SceneError(where + ": no child '" + path + "'");
            try {
                // Reuses apply_keys so that an override is read just like the same key in an
                // entry. prop is limited to k_override_keys, so no children, components or
                // expanders are reached and the depth of 0 has no effect.
                apply_keys(b, *target, json{{prop, value}}, 0, true);
            } catch (const SceneError& e) {
                throw SceneError(where + ": " + e.what());
            }
            continue;
        }
        // Searches from the '#', so dots in the child path don't matter. "Arm#Light.color.r" gives
        // path "Arm", type "Light" and field "color.r".
        size_t dot = key.find('.', hash);
        if (dot == std::string::npos) throw SceneError(where + " is not 'Child/Path#Type.field'");
        std::string path = key.substr(0, hash);
        std::string type = key.substr(hash + 1, dot - hash - 1);
        // "field.member.member" reaches into a record: the value is wrapped to that depth.
        std::string field = key.substr(dot + 1);
        json wrapped = value;
        // Peels members off from the right: field "a.b.c" with value 5 wraps to {"c": 5}, then
        // {"b": {"c": 5}}, and leaves "a" as the field to look up.
        for (size_t d; (d = field.rfind('.')) != std::string::npos; field.erase(d))
            wrapped = json{{field.substr(d + 1), std::move(wrapped)}};
        Object* target = path.empty() || path == "." ? &root : root.find_child(path);
        if (!target && stand_in) {
            // The source already reported why it is missing; the rest of the scene still loads.
            log_error(b.ctx.file() + ": " + b.ctx.object_path + ": " + where + " skipped: a stand-in has no '" + path + "'");
            continue;
        }
        if (!target) throw SceneError(where + ": no child '" + path + "'");
        const TypeInfo* info = registry_.find(type);
        if (!info) throw SceneError(where + ": unknown component '" + type + "'");
        Component* c = nullptr;
        // Matches through is_instance rather than by the exact type name that apply_components
        // compares. The last match wins.
        for (auto& existing : target->components())
            if (info->is_instance(existing.get())) c = existing.get();
        if (!c) throw SceneError(where + ": no " + type + " there");
        auto f = info->fields.find(field);
        if (f == info->fields.end()) throw SceneError(where + ": unknown field '" + field + "' of " + type);
        try {
            f->second.read(*c, wrapped, b.ctx);
        } catch (const SceneError& e) {
            throw SceneError(where + ": " + e.what());
        }
    }
}

// Refuses built-in keys, which apply_keys and build_object already read themselves. Registering
// the same key again replaces the earlier expander.
void JsonSceneLoader::add_expander(std::string key, Expander expander) {
    for (const char* k : k_object_keys)
        if (key == k) throw std::invalid_argument("'" + key + "' is a key of every object");
    expanders_[std::move(key)] = std::move(expander);
}

void JsonSceneLoader::add_generator(std::string key, Generator generator) {
    for (const char* k : k_object_keys)
        if (key == k) throw std::invalid_argument("'" + key + "' is a key of every object");
    generators_[std::move(key)] = std::move(generator);
}

bool JsonSceneLoader::known_extra_key(const std::string& key) const {
    return expanders_.count(key) != 0 || generators_.count(key) != 0;
}

// Applies one layer of keys to an object. Absent keys leave the object as it is, so build_object
// can call this once per template and once for the entry, with later layers overriding earlier
// ones. Children are the exception: each layer adds its own to those already there.
void JsonSceneLoader::apply_keys(Build& b, Object& o, const json& j, int depth, bool merge) {
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) throw SceneError("tag: expected a text, got " + json_kind(j["tag"]));
        o.set_tag(j["tag"].get<std::string>());
    }
    if (j.contains("active")) {
        bool a = true;
        FieldCodec<bool>::read(j["active"], a, b.ctx);
        o.set_active(a);  // staged: no hooks yet
    }
    if (j.contains("layer")) FieldCodec<int>::read(j["layer"], o.layer, b.ctx);
    try {
        Vec3 v;
        Quat q;
        if (j.contains("position")) { FieldCodec<Vec3>::read(j["position"], v, b.ctx); o.set_local_position(v); }
        if (j.contains("rotation")) { FieldCodec<Quat>::read(j["rotation"], q, b.ctx); o.set_local_rotation(q); }
        if (j.contains("scale")) { FieldCodec<Vec3>::read(j["scale"], v, b.ctx); o.set_local_scale(v); }
    } catch (const SceneError& e) {
        throw SceneError(std::string("transform: ") + e.what());
    }
    for (auto& [key, expand] : expanders_) {
        if (!j.contains(key)) continue;
        try {
            if (!expand(b.engine, o, j[key])) b.stand_ins.insert(&o);
        } catch (const SceneError& e) {
            throw SceneError(key + ": " + e.what());
        }
    }
    // A generator returns ordinary object entries, built here as children, so they get the same
    // key checks, templates and depth limit as written ones. Their references resolve within this
    // object, whereas plain children below keep the surrounding scope.
    for (auto& [key, generate] : generators_) {
        if (!j.contains(key)) continue;
        json list;
        try {
            list = generate(j[key]);
        } catch (const SceneError& e) {
            throw SceneError(key + ": " + e.what());
        }
        if (!list.is_array()) throw SceneError(key + ": the generator gave no list of objects");
        LoadContext::Scope inner{b.ctx, &o};
        for (auto& cj : list) build_object(b, cj, &o, depth + 1);
    }
    if (j.contains("components")) apply_components(b, o, j["components"], merge);
    if (j.contains("children")) {
        if (!j["children"].is_array()) throw SceneError("children: expected a list, got " + json_kind(j["children"]));
        for (auto& cj : j["children"]) build_object(b, cj, &o, depth + 1);
    }
}

// Makes a misspelt key an error instead of silently ignoring it. build_object applies this to
// entries and to each template in their chain.
void JsonSceneLoader::check_keys(const json& j) const {
    if (!j.is_object()) throw SceneError("an object entry must be a JSON object, got " + json_kind(j));
    for (auto& [key, value] : j.items()) {
        bool known = known_extra_key(key);
        for (const char* k : k_object_keys) known = known || key == k;
        if (!known) throw SceneError("unknown key '" + key + "'");
    }
}

// Builds one entry and, through apply_keys, its whole subtree. It gathers the chain of templates,
// fills in their parameters, settles the name and creates the staged object. Then it applies the
// layers from the deepest template up to the entry itself, so whatever is nearer to the entry
// wins.
Object* JsonSceneLoader::build_object(Build& b, const json& j, Object* parent, int depth) {
    if (depth > k_max_depth) throw SceneError("objects or templates nested too deep (a template that contains itself?)");
    if (!j.is_object()) throw SceneError("an object entry must be a JSON object, got " + json_kind(j));
    // Put back only on success. When a SceneError escapes, ctx.object_path still names the object
    // that failed, and the callers use it in their message.
    std::string saved_path = b.ctx.object_path;
    if (j.contains("name") && j["name"].is_string())
        b.ctx.object_path = saved_path.empty() ? j["name"].get<std::string>() : saved_path + "/" + j["name"].get<std::string>();
    check_keys(j);
    // The templates this entry builds on: its own, then the one that template builds on, ...
    // Their parameters are one set: a template declares its own with defaults ("params"), which
    // override those of the template it builds on, and the entry gives values for any of them.
    std::vector<const json*> chain;
    // names[i] belongs to chain[i], where index 0 is the entry's own template and the last is the
    // deepest base. During the cycle check names is one longer than chain.
    std::vector<std::string> names;
    json declared = json::object();
    const json given = j.contains("params") ? j["params"] : json::object();
    if (!given.is_object()) throw SceneError("params: expected an object, got " + json_kind(given));
    if (j.contains("params") && !j.contains("template")) throw SceneError("'params' is only for template copies");
    // Values given by the entry win over declared defaults. If a base declares hp 10 and color
    // "red", the nearer template hp 20 and the entry gives hp 30, the result is hp 30 and color
    // "red".
    auto values = [&] {
        json v = declared;
        for (auto& [k, x] : given.items()) v[k] = x;
        return v;
    };
    for (const json* at = &j; at->contains("template");) {
        json t = (*at)["template"];
        // A template may choose its own base through a parameter. The base isn't loaded yet at
        // this point, so defaults that it declares can't be used in its name.
        if (t.is_string() && !chain.empty() && !declared.empty()) t = fill_parameters(t, values());
        if (!t.is_string()) throw SceneError("template: expected a text, got " + json_kind(t));
        names.push_back(t.get<std::string>());
        // A template that builds on itself, or holds a copy of one whose contents are being built.
        auto inside = std::find(b.expanding.begin(), b.expanding.end(), names.back());
        auto below = std::find(names.begin(), names.end() - 1, names.back());
        if (inside != b.expanding.end() || below != names.end() - 1) {
            // Lists the cycle from its first repeated name. While a and then b are being built, an
            // entry in b that copies a gives "a -> b -> a"; a chain x, y, x gives "x -> y -> x".
            std::vector<std::string> cycle(inside, b.expanding.end());
            cycle.insert(cycle.end(), inside != b.expanding.end() ? names.begin() : below, names.end());
            std::string text = cycle.front();
            for (std::size_t k = 1; k < cycle.size(); ++k) text += " -> " + cycle[k];
            throw SceneError("templates form a cycle: " + text);
        }
        if (depth + static_cast<int>(chain.size()) > k_max_depth)
            throw SceneError("objects or templates nested too deep (a template that builds on itself?)");
        try {
            at = &template_json(t.get<std::string>());
            check_keys(*at);
            if (at->contains("params")) {
                const json& own = (*at)["params"];
                if (!own.is_object()) throw SceneError("params: expected an object, got " + json_kind(own));
                // The walk goes from the nearest template to the base, so the first declaration of
                // a parameter is kept and a base can't override it.
                for (auto& [k, x] : own.items())
                    if (!declared.contains(k)) declared[k] = x;
            }
        } catch (const SceneError& e) {
            throw SceneError(chain.empty() ? std::string(e.what()) : "template '" + t.get<std::string>() + "': " + e.what());
        }
        chain.push_back(at);
    }
    // Catches misspelt parameters. A non-empty given implies that a template is present, as
    // checked above, so names.front() exists.
    for (auto& [k, x] : given.items())
        if (!declared.contains(k)) {
            std::string known;
            for (auto& [d, v] : declared.items()) known += (known.empty() ? "" : ", ") + d;
            throw SceneError("template '" + names.front() + "' has no parameter '" + k + "'" +
                             (known.empty() ? std::string(" (it takes none)") : " (it takes " + known + ")"));
        }
    // Points the chain at filled copies and leaves the cached templates unchanged. When nothing in
    // the chain declares parameters this is skipped, and a "$name" in the contents stays literal.
    if (!declared.empty()) {
        const json v = values();
        for (size_t i = 0; i < chain.size(); ++i) {
            try {
                chain[i] = &b.with_params.emplace_back(fill_parameters(*chain[i], v));
            } catch (const SceneError& e) {
                throw SceneError("template '" + names[i] + "': " + e.what());
            }
        }
    }
    std::string name = "Object";
    // Runs from the base to the nearest template, so the nearest text name wins. A name in a
    // template that isn't a text is passed over, while one in the entry itself is an error.
    for (auto src = chain.rbegin(); src != chain.rend(); ++src)
        if ((*src)->contains("name")) name = (**src)["name"].is_string() ? (**src)["name"].get<std::string>() : name;
    if (j.contains("name")) {
        if (!j["name"].is_string()) throw SceneError("name: expected a text, got " + json_kind(j["name"]));
        name = j["name"].get<std::string>();
    }
    b.ctx.object_path = saved_path.empty() ? name : saved_path + "/" + name;

    Object* o = b.engine.create_staged_object(name, parent);
    // Only roots are recorded, and clean-up after a failure calls discard_staged on these alone.
    if (!parent) {
        b.created_roots.push_back(o);
        b.ctx.roots.push_back(o);
    }
    bool expanded = false;
    // Counts down from the base to the entry's own template; testing before the decrement keeps
    // the unsigned index from wrapping.
    for (size_t i = chain.size(); i-- > 0;) {
        // The copy's own references resolve inside the copy.
        LoadContext::Scope inner{b.ctx, o};
        const json& t = *chain[i];
        const std::string tname = (i == 0 ? j : *chain[i - 1])["template"].get<std::string>();
        const std::string outer = std::exchange(b.ctx.in_template, tname);
        // On the list only while this template's contents are built, so a nested entry that copies
        // it is reported as a cycle, while two copies side by side are allowed.
        b.expanding.push_back(tname);
        try {
            // merge is false just for the base, the first layer applied. With two templates, i = 1
            // attaches the components and i = 0 adjusts them.
            apply_keys(b, *o, t, depth + 1 + static_cast<int>(i), i + 1 != chain.size());
            // Applied before the next layer, so a nearer template or the entry can still change
            // what this "set" wrote.
            if (t.contains("set")) apply_sets(b, *o, t["set"], b.stand_ins.count(o) != 0);
        } catch (const SceneError& e) {
            throw SceneError("in template '" + tname + "': " + e.what());
        }
        b.expanding.pop_back();
        b.ctx.in_template = outer;
        for (auto& [key, v] : t.items()) expanded = expanded || known_extra_key(key);
    }
    // Runs after the template's Scope has closed, so references written in the entry resolve where
    // the entry stands, not inside the copy.
    apply_keys(b, *o, j, depth, !chain.empty());
    if (j.contains("set")) {
        for (auto& [key, v] : j.items()) expanded = expanded || known_extra_key(key);
        if (chain.empty() && !expanded) throw SceneError("'set' is only for template copies and expanded objects");
        apply_sets(b, *o, j["set"], b.stand_ins.count(o) != 0);
    }
    b.ctx.object_path = saved_path;
    return o;
}

// Runs the deferred work and then finishes the given roots. On failure it has already discarded
// the created roots, so the caller must not touch them again.
bool JsonSceneLoader::finish(Engine& engine, Build& b, const std::vector<Object*>& roots, std::string& error) {
    try {
        b.ctx.run_deferred();
    } catch (const SceneError& e) {
        error = b.ctx.file() + ": " + (e.object_path.empty() ? b.ctx.object_path : e.object_path) + ": " + e.what();
        for (Object* r : b.created_roots) engine.discard_staged(r);
        return false;
    }
    for (Object* r : roots) engine.finish_staging(r);
    return true;
}

// On success the roots are built and their deferred work is done, but they are still staged: the
// caller has to finish them. On failure they are discarded and error is filled in.
bool JsonSceneLoader::build_file(Build& b, const std::string& text, std::string& error) {
    const std::string& file = b.ctx.file();
    json j;
    try {
        j = parse_scene_json(text, file);
    } catch (const SceneError& e) {
        error = e.what();
        return false;
    }
    try {
        if (!j.is_object()) throw SceneError("a scene file must hold an object");
        for (auto& [key, value] : j.items())
            if (key != "name" && key != "objects") throw SceneError("unknown key '" + key + "'");
        if (!j.contains("objects") || !j["objects"].is_array()) throw SceneError("needs an 'objects' list");
        // Every root is made first so references can point forwards.
        for (auto& oj : j["objects"]) build_object(b, oj, nullptr, 0);
        // Runs once all roots exist and before the deferred work. An override goes to the first
        // root with its name; if no root has that name, it has no effect on this file.
        for (const SceneOverride& o : overrides_)
            for (Object* r : b.created_roots)
                if (r->name() == o.root) {
                    b.ctx.object_path = o.root;
                    apply_sets(b, *r, json{{o.key, o.value}}, false);
                    break;
                }
        // Otherwise a deferred error without a path of its own would be blamed on the last object
        // handled; now it is reported as "(file)".
        b.ctx.object_path.clear();
        b.ctx.run_deferred();
    } catch (const SceneError& e) {
        std::string where = e.object_path.empty() ? b.ctx.object_path : e.object_path;
        error = file + ": " + (where.empty() ? std::string("(file)") : where) + ": " + e.what();
        for (Object* r : b.created_roots) b.engine.discard_staged(r);
        return false;
    }
    return true;
}

bool JsonSceneLoader::load_text(Engine& engine, const std::string& text, const std::string& file, std::string& error) {
    Build b{engine, LoadContext(registry_, file), {}, {}, {}, {}};
    if (!build_file(b, text, error)) return false;
    for (Object* r : b.created_roots) engine.finish_staging(r);
    return true;
}

// Hands over roots that are still staged, so the caller must call finish_staging or discard_staged
// on them. roots is assigned only on success.
bool JsonSceneLoader::stage_text(Engine& engine, const std::string& text, const std::string& file,
                                 std::vector<Object*>& roots, std::string& error) {
    Build b{engine, LoadContext(registry_, file), {}, {}, {}, {}};
    if (!build_file(b, text, error)) return false;
    roots = b.created_roots;
    return true;
}

// Stays with the loader and applies to each file built afterwards, but not to instantiate. The key
// has the form used in "set", relative to the root. Overrides run in the order added, so the last
// one for a field wins.
void JsonSceneLoader::add_scene_override(std::string root, std::string key, json value) {
    overrides_.push_back({std::move(root), std::move(key), std::move(value)});
}

// Lists names written directly on root entries, duplicates included. A root that takes its name
// from a template is left out, and an unreadable or malformed file gives an empty list.
std::vector<std::string> JsonSceneLoader::root_names_of(const std::string& path) {
    std::vector<std::string> names;
    std::string text;
    if (!read_text_file(path, text)) return names;
    json j;
    try {
        j = parse_scene_json(text, path);  // comments and all, as the loader reads it
    } catch (const SceneError&) {
        return names;
    }
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) return names;
    for (const json& o : j["objects"])
        if (o.is_object() && o.contains("name") && o["name"].is_string()) names.push_back(o["name"].get<std::string>());
    return names;
}

bool JsonSceneLoader::load(Engine& engine, const SceneInfo& scene, std::string& error) {
    std::string text;
    if (!read_text_file(scene.path, text)) {
        error = scene.path + ": cannot be read";
        return false;
    }
    return load_text(engine, text, scene.path, error);
}

Object* JsonSceneLoader::instantiate(Engine& engine, std::string_view template_name, Object* parent,
                                     std::string& error) {
    Build b{engine, LoadContext(registry_, "template " + std::string(template_name)), {}, {}, {}, {}};
    Object* o = nullptr;
    try {
        // Wraps the name in a one-key entry so that the usual template path does the work. It is
        // built without a parent, which puts it in created_roots and lets a failure discard it.
        o = build_object(b, json{{"template", std::string(template_name)}}, nullptr, 0);
    } catch (const SceneError& e) {
        error = b.ctx.file() + ": " + b.ctx.object_path + ": " + e.what();
        for (Object* r : b.created_roots) engine.discard_staged(r);
        return nullptr;
    }
    // The empty list makes finish run just the deferred work. Staging is finished below, after the
    // object has been placed under its parent; with a null parent it stays a root.
    if (!finish(engine, b, {}, error)) return nullptr;
    if (parent) o->set_parent(parent, false);
    engine.finish_staging(o);
    return o;
}

}  // namespace engine
