// Loads scene files and templates (JSON) into an Engine through a Registry.
//
// Scene file:    {"name": "Menu", "objects": [OBJECT, ...]}
// Template file: OBJECT            (assets/templates/NAME.json; NAME may name a subfolder, "ui/button")
// Both may hold // and /* */ comments.
// OBJECT:        {"name", "tag", "active", "layer", "position", "rotation" (Euler degrees),
//                 "scale", "components": [{"type": "ClassName", <field>: <value>, ...}],
//                 "children": [OBJECT, ...],
//                 "template": "NAME", "set": {"Child/Path#Type.field": <value>, ...},
//                 <expander key>: <value>}
// An object with "template" is a copy of that template; its own keys override the copy's
// root, its "components" set fields of the copy's components of the same type (or add new
// ones), its "children" are added, and "set" reaches fields anywhere inside the copy.
// A template declares parameters with defaults ("params": {"truck": 1}); a copy gives values
// ("params": {"truck": 2}). A text "$truck" in the template becomes the value, "${truck}"
// inside a text its text. The templates a copy builds on share one set of parameters: a
// template's defaults override those of the template it builds on, even the one it names.
// References are paths from a root object of the file ("Canvas/Panel#Image"); inside a
// template they start at the template's root ("." is the root, "Label#Text" a child); a path
// that starts with "/" starts at the file's roots wherever it is written.
// An expander key (add_expander) builds children from an outside source, such as the nodes of
// a model file, before the object's own components and children: references and "set" then
// reach them like any child. A generator key (add_generator) does the same with object entries
// it writes from a compact description.
// Nothing of a file that fails to load is left behind and no hook has run for it.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scenes/registry.h"

namespace engine {

class JsonSceneLoader : public SceneLoader {
public:
    JsonSceneLoader(const Registry& registry, std::string assets_dir);
    const Registry& registry() const { return registry_; }

    bool load(Engine& engine, const SceneInfo& scene, std::string& error) override;
    Object* instantiate(Engine& engine, std::string_view template_name, Object* parent,
                        std::string& error) override;
    // Loads objects from JSON text (tests, tools); `file` names the source in errors.
    bool load_text(Engine& engine, const std::string& text, const std::string& file, std::string& error);
    // Builds the objects of `text` but leaves them staged (no hook has run) and gives their
    // roots, for tools that read a file without playing it; the caller ends each root with
    // Engine::finish_staging or Engine::discard_staged.
    bool stage_text(Engine& engine, const std::string& text, const std::string& file, std::vector<Object*>& roots,
                    std::string& error);
    // The scene file's "name", or "" (for build lists made from a folder).
    static std::string scene_name_of(const std::string& path);

    // Makes staged children of `object` (Engine::create_staged_object) from the key's value;
    // throws SceneError when the value is wrong. It returns false when it made a stand-in
    // instead, the source being unreadable (it reports why): "set" entries that reach into
    // the missing children are then skipped with an error line rather than failing the file.
    using Expander = std::function<bool(Engine& engine, Object& object, const json& value)>;
    // Lets objects carry `key` (for example "model"); a key the loader already knows is refused.
    void add_expander(std::string key, Expander expander);

    // Sets a field whenever a scene file with `root` among its objects loads, after the file's
    // own values: `key` is "Child/Path#Type.field" below that root ("#Type.field" for the root
    // itself), as in "set". A path, type or field that the loaded scene lacks fails its load.
    void add_scene_override(std::string root, std::string key, json value);
    // The names of a scene file's objects (its roots); empty when it cannot be read.
    static std::vector<std::string> root_names_of(const std::string& path);

    // Turns the key's value into object entries (a JSON list) that are built as the object's
    // children exactly as if the file listed them there: templates, components, references.
    // References inside them start at the object that carries the key ("." names it). For
    // content written in a compact form of its own (a level record). Throws SceneError.
    using Generator = std::function<json(const json& value)>;
    void add_generator(std::string key, Generator generator);

private:
    struct Build;
    struct SceneOverride {
        std::string root;
        std::string key;
        json value;
    };
    const json& template_json(const std::string& name);
    bool known_extra_key(const std::string& key) const;
    Object* build_object(Build& b, const json& j, Object* parent, int depth);
    void check_keys(const json& j) const;
    void apply_keys(Build& b, Object& o, const json& j, int depth, bool merge);
    void apply_components(Build& b, Object& o, const json& list, bool merge);
    void apply_sets(Build& b, Object& root, const json& sets, bool stand_in);
    bool finish(Engine& engine, Build& b, const std::vector<Object*>& roots, std::string& error);
    bool build_file(Build& b, const std::string& text, std::string& error);

    const Registry& registry_;
    std::string assets_dir_;
    std::map<std::string, json, std::less<>> templates_;
    std::map<std::string, Expander, std::less<>> expanders_;
    std::vector<SceneOverride> overrides_;
    std::map<std::string, Generator, std::less<>> generators_;
};

// Reads a file into `out`; false when it cannot be read.
bool read_text_file(const std::string& path, std::string& out);
// Parses scene or template text, skipping // and /* */ comments; throws SceneError naming
// `file`, line and column when the text is not JSON.
json parse_scene_json(const std::string& text, const std::string& file);

}  // namespace engine
