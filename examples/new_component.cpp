// examples/new_component.cpp: a new component, from its class to a scene that uses it.
//
// A Blinker shows and hides a lamp (a warning light on a level's barrier, say) every
// `interval` seconds. The steps are the ones every component of the game takes:
//
//   1. the class: a Component with public fields (each saying its unit) and the hooks it needs;
//   2. `reflect`: its scene-file name and the name of each field, written once, beside it;
//   3. registration: the type added to the Registry the scene loader reads with (the game's
//      own components are listed in each library's register.cpp);
//   4. a scene that uses it: {"type": "Blinker", ...}, with a reference to another object;
//   5. play: the engine runs the scene, and the writer saves it back by the same names.
//
// Built by the build (build/examples/new_component) and run by the test `example_new_component`.
// Run it yourself: build/examples/new_component
#include <cstdio>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"
#include "engine/scenes/scene_writer.h"

using namespace engine;

// 1. The class. In the game this part is the header (game/missions/<family>.h).
class Blinker : public Component {
public:
    static void reflect(TypeBuilder<Blinker> t);

    Ref<Object> lamp;     // the object shown and hidden
    float interval = 1;   // seconds between a change and the next, above 0
    int blinks = -1;      // changes before it stops; -1: it never does

    int changes() const { return changes_; }
    void update() override;

private:
    float since_ = 0;
    int changes_ = 0;
};

// 2. `reflect`, in the game beside the class in its .cpp: the name a scene file writes for
// the type, then each field's. A field left out here is not read from or written to scenes.
void Blinker::reflect(TypeBuilder<Blinker> t) {
    t.name("Blinker").field("lamp", &Blinker::lamp).field("interval", &Blinker::interval).field("blinks", &Blinker::blinks);
}

void Blinker::update() {
    if (!lamp || interval <= 0 || changes_ == blinks) return;
    since_ += engine().time().delta_time;
    // Each change is counted from the last one's due time, so frames that end late never add up.
    while (since_ >= interval && changes_ != blinks) {
        since_ -= interval;
        lamp->set_active(!lamp->active_self());
        ++changes_;
    }
}

// 4. A scene that uses it. In the game it is a file in assets/scenes/ (or a template in
// assets/templates/); "Barrier/Lamp" is a path from the file's root objects.
constexpr const char* scene = R"({"name": "Example", "objects": [
  {"name": "Barrier", "position": [0, 0, 12],
   "components": [{"type": "Blinker", "lamp": "Barrier/Lamp", "interval": 0.5, "blinks": 3}],
   "children": [{"name": "Lamp", "position": [0, 1.2, 0]}]}]})";

int main() {
    // 3. Registration: the loader knows only the types it is given.
    Registry registry;
    registry.add<Blinker>();

    Engine engine;
    JsonSceneLoader loader(registry, "");
    std::string error;
    if (!loader.load_text(engine, scene, "example.json", error)) {
        std::printf("the scene did not load: %s\n", error.c_str());
        return 1;
    }

    // 5. Play two seconds at 60 frames a second: the lamp goes off at 0.5 s, on at 1 s, off at
    // 1.5 s, and then stays as it is: three blinks.
    Object* lamp = engine.find("Barrier/Lamp");
    auto* blinker = engine.find("Barrier")->get_component<Blinker>();
    for (double t : {0.4, 0.2, 0.5, 0.5, 0.4}) {
        engine.run_for(t);
        std::printf("%.1f s: lamp %s after %d changes\n", engine.time().time, lamp->active_self() ? "on" : "off",
                    blinker->changes());
    }

    // The scene saved again: the fields come back under the names `reflect` gave them.
    SceneWriter writer(registry, &engine);
    std::printf("%s", writer.text(writer.scene("Example", engine.root_objects())).c_str());
    return blinker->changes() == 3 && !lamp->active_self() ? 0 : 1;
}
