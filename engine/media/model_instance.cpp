/*
 * Turns a loaded model into a tree of scene objects and later moves those objects by animation.
 * instantiate_model makes the materials, then build_node walks down from each root and records
 * each object under its model node index. That index ties the rest together: node() and pose()
 * both use it to get from model data to a live object. An instance that was not built here fills
 * the same table in awake() by looking its children up by path.
 */
#include "engine/media/model_instance.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/assets.h"
#include "engine/media/material.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"

namespace engine {

void ModelInstance::reflect(TypeBuilder<ModelInstance> t) {
    t.name("ModelInstance")
        .field("path", &ModelInstance::path);
}

Object* ModelInstance::node(std::string_view name) const {
    if (!model) return nullptr;
    int i = model->find_node(name);
    return i < 0 || static_cast<std::size_t>(i) >= nodes.size() ? nullptr : nodes[static_cast<std::size_t>(i)].get();
}

void ModelInstance::awake() {
    // bound_ is set before the load, so a model that fails to load is not tried again by a later
    // call. An instance made by instantiate_model arrives with it set and keeps the table it was
    // built with.
    if (bound_ || path.empty()) return;
    bound_ = true;
    model = Assets::of(engine()).model(path);
    if (!model) return;
    // Slots follow the model's node order, so one whose child is not found must stay in place as
    // null; dropping it would shift every later index.
    nodes.assign(model->nodes.size(), nullptr);
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = object().find_child(model->node_path(static_cast<int>(i)));
}

void ModelInstance::pose(const ModelAnimation& animation, float time) const {
    for (const AnimationChannel& ch : animation.channels) {
        // A channel whose node has no slot or no object is skipped, and the others still play.
        // Parts of a transform without a channel keep their current value.
        if (ch.node < 0 || static_cast<std::size_t>(ch.node) >= nodes.size()) continue;
        Object* o = nodes[static_cast<std::size_t>(ch.node)].get();
        if (!o) continue;
        switch (ch.path) {
            case AnimationChannel::Path::translation: o->set_local_position(ch.sample_vec3(time)); break;
            case AnimationChannel::Path::rotation: o->set_local_rotation(ch.sample_quat(time)); break;
            case AnimationChannel::Path::scale: o->set_local_scale(ch.sample_vec3(time)); break;
        }
    }
}

std::vector<std::shared_ptr<Material>> make_materials(Engine& engine, const Model& model) {
    std::vector<std::shared_ptr<Material>> out;
    for (const ModelMaterial& src : model.materials) {
        auto m = std::make_shared<Material>();
        m->name = src.name;
        m->color = src.base_color;
        m->metallic = src.metallic;
        m->roughness = src.roughness;
        m->emission = src.emissive;
        // An embedded picture wins over a path; with neither, the texture stays null and the
        // colour alone applies.
        m->main_texture = src.texture ? src.texture : !src.texture_path.empty() ? Assets::of(engine).texture(src.texture_path) : nullptr;
        out.push_back(std::move(m));
    }
    // Must stay last: build_node takes materials.back() for slot -1. A model with two materials
    // yields three entries, and -1 picks index 2.
    auto fallback = std::make_shared<Material>();
    fallback->name = "default";
    out.push_back(std::move(fallback));
    return out;
}

namespace {

// A component of type T under its registered name when there is a registry.
template <class T>
T* add(Object& o, const Registry* registry, const char* name) {
    // Falls through to a plain add_component when the registry gives nothing of type T.
    if (registry)
        if (auto* c = dynamic_cast<T*>(registry->create(name, o))) return c;
    return o.add_component<T>();
}

Object* make_object(Engine& e, std::string name, Object* parent, bool staged) {
    return staged ? e.create_staged_object(std::move(name), parent) : e.create_object(std::move(name), parent);
}

// Builds one node and then its children, depth first, so each parent object exists before anything
// is attached to it. inst.nodes must already have a slot for every model node, since the entry is
// written by index.
void build_node(Engine& e, const Model& model, int index, Object& parent, bool staged, ModelInstance& inst,
                const std::vector<std::shared_ptr<Material>>& materials, const Registry* registry) {
    const ModelNode& n = model.nodes[static_cast<std::size_t>(index)];
    Object* o = make_object(e, n.name, &parent, staged);
    o->set_local_position(n.translation);
    o->set_local_rotation(n.rotation);
    o->set_local_scale(n.scale);
    inst.nodes[static_cast<std::size_t>(index)] = o;
    if (n.mesh >= 0) {
        const ModelMesh& mesh = model.meshes[static_cast<std::size_t>(n.mesh)];
        auto* mr = add<MeshRenderer>(*o, registry, "MeshRenderer");
        // Gives names such as "models/pickup_1.gltf#Body", the form MeshRenderer uses for one mesh
        // of a model.
        mr->mesh = model.name + "#" + mesh.name;
        // Pushed in sub-mesh order, so material slot i belongs to part i. Nodes that name the same
        // model material share one Material within this instance.
        for (int slot : mesh.materials)
            mr->materials.push_back(slot >= 0 ? materials[static_cast<std::size_t>(slot)] : materials.back());
    }
    for (int c : n.children) build_node(e, model, c, *o, staged, inst, materials, registry);
}

}  // namespace

ModelInstance* instantiate_model(Engine& engine, Object& parent, const std::string& relative, bool staged,
                                 const Registry* registry) {
    auto model = Assets::of(engine).model(relative);  // logs the file and the reason on failure
    auto* inst = add<ModelInstance>(parent, registry, "ModelInstance");
    inst->path = relative;
    // With path now filled in, an awake() that comes later would load and search again; the flag
    // makes it return at once.
    inst->bound_ = true;
    if (!model) {
        Object* box = make_object(engine, std::string(missing_model_name), &parent, staged);
        auto* mr = add<MeshRenderer>(*box, registry, "MeshRenderer");
        auto magenta = std::make_shared<Material>();
        magenta->name = "missing model " + relative;
        magenta->color = {1, 0, 1, 1};
        magenta->emission = {0.4f, 0, 0.4f, 1};
        mr->materials = {magenta};
        // The caller still gets an instance, with a null model and no nodes, so node() returns
        // null and pose() does nothing.
        return inst;
    }
    inst->model = model;
    inst->nodes.resize(model->nodes.size());
    const auto materials = make_materials(engine, *model);
    for (int r : model->roots) build_node(engine, *model, r, parent, staged, *inst, materials, registry);
    return inst;
}

void add_model_key(JsonSceneLoader& loader) {
    const Registry* registry = &loader.registry();
    loader.add_expander("model", [registry](Engine& engine, Object& object, const json& value) {
        if (!value.is_string() || value.get<std::string>().empty()) throw SceneError("expected a model path");
        return instantiate_model(engine, object, value.get<std::string>(), true, registry)->model != nullptr;
    });
}

}  // namespace engine
