#include "engine/scenes/scene_loader.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

bool read_text_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

struct JsonSceneLoader::Build {
    Engine& engine;
    LoadContext ctx;
    std::vector<Object*> created_roots;  // every staged root, for clean-up on failure
};

namespace {
constexpr int k_max_depth = 64;  // nesting of objects and templates
const char* const k_object_keys[] = {"name", "tag", "active", "layer", "position", "rotation",
                                     "scale", "components", "children", "template", "set"};
}  // namespace

JsonSceneLoader::JsonSceneLoader(const Registry& registry, std::string assets_dir)
    : registry_(registry), assets_dir_(std::move(assets_dir)) {}

std::string JsonSceneLoader::scene_name_of(const std::string& path) {
    std::string text;
    if (!read_text_file(path, text)) return {};
    json j = json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
    return {};
}

const json& JsonSceneLoader::template_json(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second;
    // Template names are plain names, never paths out of the templates folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        throw SceneError("bad template name '" + name + "'");
    std::string path = assets_dir_ + "/templates/" + name + ".json";
    std::string text;
    if (!read_text_file(path, text)) throw SceneError("template '" + name + "' not found at " + path);
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) throw SceneError("template '" + name + "' (" + path + ") is not valid JSON");
    if (!j.is_object()) throw SceneError("template '" + name + "' must hold one object");
    return templates_.emplace(name, std::move(j)).first->second;
}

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
        if (merge)
            for (auto& existing : o.components())
                if (existing->type_name() == type) c = existing.get();
        if (!c) c = o.attach(info->create(), info->hooks, info->name);
        for (auto& [key, value] : cj.items()) {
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

void JsonSceneLoader::apply_sets(Build& b, Object& root, const json& sets) {
    if (!sets.is_object()) field_type_error("an object of overrides", sets);
    for (auto& [key, value] : sets.items()) {
        size_t hash = key.find('#');
        size_t dot = key.rfind('.');
        if (hash == std::string::npos || dot == std::string::npos || dot < hash)
            throw SceneError("override '" + key + "' is not 'Child/Path#Type.field'");
        std::string path = key.substr(0, hash);
        std::string type = key.substr(hash + 1, dot - hash - 1);
        std::string field = key.substr(dot + 1);
        Object* target = path.empty() || path == "." ? &root : root.find_child(path);
        if (!target) throw SceneError("override '" + key + "': no child '" + path + "'");
        const TypeInfo* info = registry_.find(type);
        if (!info) throw SceneError("override '" + key + "': unknown component '" + type + "'");
        Component* c = nullptr;
        for (auto& existing : target->components())
            if (info->is_instance(existing.get())) c = existing.get();
        if (!c) throw SceneError("override '" + key + "': no " + type + " there");
        auto f = info->fields.find(field);
        if (f == info->fields.end()) throw SceneError("override '" + key + "': unknown field '" + field + "'");
        try {
            f->second(*c, value, b.ctx);
        } catch (const SceneError& e) {
            throw SceneError("override '" + key + "': " + e.what());
        }
    }
}

void JsonSceneLoader::add_expander(std::string key, Expander expander) {
    for (const char* k : k_object_keys)
        if (key == k) throw std::invalid_argument("'" + key + "' is a key of every object");
    expanders_[std::move(key)] = std::move(expander);
}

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
            expand(b.engine, o, j[key]);
        } catch (const SceneError& e) {
            throw SceneError(key + ": " + e.what());
        }
    }
    if (j.contains("components")) apply_components(b, o, j["components"], merge);
    if (j.contains("children")) {
        if (!j["children"].is_array()) throw SceneError("children: expected a list, got " + json_kind(j["children"]));
        for (auto& cj : j["children"]) build_object(b, cj, &o, depth + 1);
    }
}

Object* JsonSceneLoader::build_object(Build& b, const json& j, Object* parent, int depth) {
    if (depth > k_max_depth) throw SceneError("objects or templates nested too deep (a template that contains itself?)");
    if (!j.is_object()) throw SceneError("an object entry must be a JSON object, got " + json_kind(j));
    std::string saved_path = b.ctx.object_path;
    if (j.contains("name") && j["name"].is_string())
        b.ctx.object_path = saved_path.empty() ? j["name"].get<std::string>() : saved_path + "/" + j["name"].get<std::string>();
    for (auto& [key, value] : j.items()) {
        bool known = expanders_.count(key) != 0;
        for (const char* k : k_object_keys) known = known || key == k;
        if (!known) throw SceneError("unknown key '" + key + "'");
    }
    const json* tj = nullptr;
    if (j.contains("template")) {
        if (!j["template"].is_string()) throw SceneError("template: expected a text, got " + json_kind(j["template"]));
        tj = &template_json(j["template"].get<std::string>());
        if (tj->contains("template") || tj->contains("set"))
            throw SceneError("template '" + j["template"].get<std::string>() + "' cannot itself be a template copy");
    }
    std::string name = "Object";
    for (const json* src : {tj, &j}) {
        if (!src || !src->contains("name")) continue;
        if (!(*src)["name"].is_string()) throw SceneError("name: expected a text, got " + json_kind((*src)["name"]));
        name = (*src)["name"].get<std::string>();
    }
    b.ctx.object_path = saved_path.empty() ? name : saved_path + "/" + name;

    Object* o = b.engine.create_staged_object(name, parent);
    if (!parent) {
        b.created_roots.push_back(o);
        b.ctx.roots.push_back(o);
    }
    if (tj) {
        // The copy's own references resolve inside the copy.
        LoadContext::Scope inner{b.ctx, o};
        apply_keys(b, *o, *tj, depth + 1, false);
    }
    apply_keys(b, *o, j, depth, tj != nullptr);
    if (j.contains("set")) {
        bool expanded = false;
        for (auto& [key, expand] : expanders_) expanded = expanded || j.contains(key) || (tj && tj->contains(key));
        if (!tj && !expanded) throw SceneError("'set' is only for template copies and expanded objects");
        apply_sets(b, *o, j["set"]);
    }
    b.ctx.object_path = saved_path;
    return o;
}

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

bool JsonSceneLoader::load_text(Engine& engine, const std::string& text, const std::string& file, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = file + ": not valid JSON";
        return false;
    }
    Build b{engine, LoadContext(registry_, file), {}};
    try {
        if (!j.is_object()) throw SceneError("a scene file must hold an object");
        for (auto& [key, value] : j.items())
            if (key != "name" && key != "objects") throw SceneError("unknown key '" + key + "'");
        if (!j.contains("objects") || !j["objects"].is_array()) throw SceneError("needs an 'objects' list");
        // Every root is made first so references can point forwards.
        for (auto& oj : j["objects"]) build_object(b, oj, nullptr, 0);
        for (const SceneOverride& o : overrides_)
            for (Object* r : b.created_roots)
                if (r->name() == o.root) {
                    b.ctx.object_path = o.root;
                    apply_sets(b, *r, json{{o.key, o.value}});
                    break;
                }
    } catch (const SceneError& e) {
        error = file + ": " + (b.ctx.object_path.empty() ? std::string("(file)") : b.ctx.object_path) + ": " + e.what();
        for (Object* r : b.created_roots) engine.discard_staged(r);
        return false;
    }
    return finish(engine, b, b.created_roots, error);
}

void JsonSceneLoader::add_scene_override(std::string root, std::string key, json value) {
    overrides_.push_back({std::move(root), std::move(key), std::move(value)});
}

std::vector<std::string> JsonSceneLoader::root_names_of(const std::string& path) {
    std::vector<std::string> names;
    std::string text;
    if (!read_text_file(path, text)) return names;
    json j = json::parse(text, nullptr, false);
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
    Build b{engine, LoadContext(registry_, "template " + std::string(template_name)), {}};
    Object* o = nullptr;
    try {
        o = build_object(b, json{{"template", std::string(template_name)}}, nullptr, 0);
    } catch (const SceneError& e) {
        error = b.ctx.file() + ": " + b.ctx.object_path + ": " + e.what();
        for (Object* r : b.created_roots) engine.discard_staged(r);
        return nullptr;
    }
    if (!finish(engine, b, {}, error)) return nullptr;
    if (parent) o->set_parent(parent, false);
    engine.finish_staging(o);
    return o;
}

}  // namespace engine
