// Saves objects as scene or template files the loader reads back to the same objects:
// vectors and colours on one line, values equal to the component's default left out,
// RectTransform layouts folded into presets, keys in reading order.
//
//   SceneWriter writer(registry, &engine);
//   std::string text = writer.text(writer.scene("Menu", engine.root_objects()));
//
// Template copies and expanded children are written out as plain objects.
// Throws SceneError (naming the object) for a component or field it cannot save.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scenes/registry.h"

namespace engine {

class SceneWriter {
public:
    explicit SceneWriter(const Registry& registry, Engine* engine = nullptr) : registry_(registry), engine_(engine) {}

    // {"name": NAME, "objects": [...]}; references between the roots are paths from them.
    json scene(const std::string& name, const std::vector<Object*>& roots);
    // One object; references inside it start at it ("." is the root).
    json object_template(const Object& root);
    // House-style text of a scene or template.
    std::string text(const json& file) const;

private:
    json object(const Object& o, WriteContext& w);
    json component(const Component& c, WriteContext& w);
    const Component& base_of(const TypeInfo& info);

    const Registry& registry_;
    Engine* engine_;
    std::map<std::string, std::unique_ptr<Component>, std::less<>> bases_;  // a default of each type
};

}  // namespace engine
