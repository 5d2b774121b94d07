// A model placed in a scene: its node tree built as child objects (names and local transforms
// from the file; a MeshRenderer with the model's materials on each node with a mesh), so game
// code and scene data address a truck's "WheelFL" or "Flag" like any child.
//
// Scene files use the "model" key: {"name": "Truck", "model": "models/pickup_1.gltf"}. The
// children exist before the object's components and "set" entries are read, so references
// such as "Truck/Flag#MeshRenderer" reach them.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/model.h"
#include "engine/scenes/reflect.h"

namespace engine {

class JsonSceneLoader;
class Registry;
struct Material;

class ModelInstance : public Component {
public:
    static void reflect(TypeBuilder<ModelInstance> t);

    std::string path;                     // the model's asset path (scene data)
    std::shared_ptr<const Model> model;   // empty when the stand-in is shown
    std::vector<Ref<Object>> nodes;       // the object made for each model node, by node index

    // An instance read back from a written scene (its nodes already plain children) finds
    // its model and nodes by path.
    void awake() override;

    // The object of the first node called `name`, or null.
    Object* node(std::string_view name) const;
    // Sets the animated nodes' local transforms to `animation` at `time` seconds (held at the
    // ends; callers loop by wrapping the time).
    void pose(const ModelAnimation& animation, float time) const;

private:
    friend ModelInstance* instantiate_model(Engine&, Object&, const std::string&, bool, const Registry*);
    bool bound_ = false;
};

// Name of the box shown in place of a model that cannot be loaded.
inline constexpr std::string_view missing_model_name = "MissingModel";

// Builds the model at `relative` (asset path) under `parent` and gives `parent` a ModelInstance.
// A model that cannot be loaded writes an error line naming the file and the reason, and a
// magenta box stands in for it so the gap is plain to see. Each instance gets its own
// materials (textures are shared), so recolouring one truck leaves the others alone.
// `staged` is for scene loaders: the objects get no hooks until the load finishes. With a
// `registry` the components carry their registered type names, so a scene writer can save them.
ModelInstance* instantiate_model(Engine& engine, Object& parent, const std::string& relative, bool staged = false,
                                 const Registry* registry = nullptr);

// The materials an instance draws with: one per model material, plus a white one for parts
// that name none (glTF's default material), last.
std::vector<std::shared_ptr<Material>> make_materials(Engine& engine, const Model& model);

// Lets scene objects carry "model": "<asset path>".
void add_model_key(JsonSceneLoader& loader);

}  // namespace engine
