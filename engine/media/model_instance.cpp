#include "engine/media/model_instance.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/assets.h"
#include "engine/media/material.h"
#include "engine/scenes/scene_loader.h"

namespace engine {

Object* ModelInstance::node(std::string_view name) const {
    if (!model) return nullptr;
    int i = model->find_node(name);
    return i < 0 || static_cast<std::size_t>(i) >= nodes.size() ? nullptr : nodes[static_cast<std::size_t>(i)].get();
}

void ModelInstance::pose(const ModelAnimation& animation, float time) const {
    for (const AnimationChannel& ch : animation.channels) {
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
        m->main_texture = src.texture ? src.texture : !src.texture_path.empty() ? Assets::of(engine).texture(src.texture_path) : nullptr;
        out.push_back(std::move(m));
    }
    auto fallback = std::make_shared<Material>();
    fallback->name = "default";
    out.push_back(std::move(fallback));
    return out;
}

namespace {

// Under their registered names, so a scene holding a model can be written out and read back.
template <class T>
T* add_named(Object& o, const char* type_name) {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    o.attach(std::move(c), hooks_of<T>(), type_name);
    return raw;
}

Object* make_object(Engine& e, std::string name, Object* parent, bool staged) {
    return staged ? e.create_staged_object(std::move(name), parent) : e.create_object(std::move(name), parent);
}

void build_node(Engine& e, const Model& model, int index, Object& parent, bool staged, ModelInstance& inst,
                const std::vector<std::shared_ptr<Material>>& materials) {
    const ModelNode& n = model.nodes[static_cast<std::size_t>(index)];
    Object* o = make_object(e, n.name, &parent, staged);
    o->set_local_position(n.translation);
    o->set_local_rotation(n.rotation);
    o->set_local_scale(n.scale);
    inst.nodes[static_cast<std::size_t>(index)] = o;
    if (n.mesh >= 0) {
        const ModelMesh& mesh = model.meshes[static_cast<std::size_t>(n.mesh)];
        auto* mr = add_named<MeshRenderer>(*o, "MeshRenderer");
        mr->mesh = model.name + "#" + mesh.name;
        for (int slot : mesh.materials)
            mr->materials.push_back(slot >= 0 ? materials[static_cast<std::size_t>(slot)] : materials.back());
    }
    for (int c : n.children) build_node(e, model, c, *o, staged, inst, materials);
}

}  // namespace

ModelInstance* instantiate_model(Engine& engine, Object& parent, const std::string& relative, bool staged) {
    auto model = Assets::of(engine).model(relative);  // logs the file and the reason on failure
    auto* inst = add_named<ModelInstance>(parent, "ModelInstance");
    inst->path = relative;
    if (!model) {
        Object* box = make_object(engine, std::string(missing_model_name), &parent, staged);
        auto* mr = add_named<MeshRenderer>(*box, "MeshRenderer");
        auto magenta = std::make_shared<Material>();
        magenta->name = "missing model " + relative;
        magenta->color = {1, 0, 1, 1};
        magenta->emission = {0.4f, 0, 0.4f, 1};
        mr->materials = {magenta};
        return inst;
    }
    inst->model = model;
    inst->nodes.resize(model->nodes.size());
    const auto materials = make_materials(engine, *model);
    for (int r : model->roots) build_node(engine, *model, r, parent, staged, *inst, materials);
    return inst;
}

void add_model_key(JsonSceneLoader& loader) {
    loader.add_expander("model", [](Engine& engine, Object& object, const json& value) {
        if (!value.is_string() || value.get<std::string>().empty()) throw SceneError("expected a model path");
        return instantiate_model(engine, object, value.get<std::string>(), true)->model != nullptr;
    });
}

}  // namespace engine
