/*
 * Checks scene saving by loading JSON text into an engine as staged objects, writing them back and
 * comparing the result. The component and record types exist to give the writer one field of each
 * kind it must handle: plain values, a nested record, a list, references and events. The fixture
 * registers them under the names used in the JSON, and the same registry serves both loader and
 * writer. The tests cover a full scene, a template cut from one root, and a field whose type can
 * be read but not written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scenes/scene_loader.h"
#include "engine/scenes/scene_writer.h"

using namespace engine;

namespace {

// A plain record, not a component: it describes its own fields through reflect, and the strings
// given there are its JSON keys. As a list element it is compared with its own defaults, so ratio
// 1 and teeth 20 are saved as {"teeth": 20}.
struct Gear {
    float ratio = 1;
    int teeth = 12;
    static void reflect(FieldTable<Gear>& t) { t.field("ratio", &Gear::ratio).field("teeth", &Gear::teeth); }
};

struct Truck : Component {
    float speed = 10;
    Vec3 offset{0, 1, 0};
    Color paint = Color::white();
    std::string label = "truck";
    Gear first{2.5f, 12};  // not the record's own default: the writer must compare with this
    std::vector<Gear> gears;
    Ref<Object> target;
    // Written as an object path plus a component type, such as "Lead#Truck", where the plain
    // object reference above is written as a path alone, such as "Yard/Gate".
    Ref<Truck> leader;
    Event on_honk;
    EventOf<float> on_throttle;
    // Not registered with the fixture, so it has no JSON key. It gives set_throttle something to
    // store.
    float throttle = 0;
    void honk() {}
    void set_throttle(float t) { throttle = t; }
};

struct Opaque {
    int x = 0;
};

struct Sealed : Component {
    Opaque data;
};

}  // namespace

namespace engine {
// A type the writer cannot save: it can read, but has no write.
template <>
struct FieldCodec<Opaque> {
    // Supplies the load half alone, so "data": 3 loads normally and the failure appears when the
    // scene is written. The specialization has to sit in the engine namespace and come before the
    // code that registers Sealed, which is why the unnamed namespace is closed and opened again
    // around it.
    static void read(const json& j, Opaque& v, LoadContext&) { v.x = j.get<int>(); }
};
}  // namespace engine

namespace {

// Shared setup for the tests below. The registry is declared before the loader because members are
// built in declaration order and the loader is constructed from it.
struct Writer : ::testing::Test {
    Registry registry;
    JsonSceneLoader loader{registry, "."};
    Writer() {
        registry.add<Truck>("Truck")
            .field("speed", &Truck::speed)
            .field("offset", &Truck::offset)
            .field("paint", &Truck::paint)
            .field("label", &Truck::label)
            .field("first", &Truck::first)
            .field("gears", &Truck::gears)
            .field("target", &Truck::target)
            .field("leader", &Truck::leader)
            .field("on_honk", &Truck::on_honk)
            .field("on_throttle", &Truck::on_throttle)
            .method("honk", &Truck::honk)
            .method("set_throttle", &Truck::set_throttle);
        registry.add<Sealed>("Sealed").field("data", &Sealed::data);
    }
    // Loads `text` staged (no hook runs) into `engine` and writes it back.
    std::string round(Engine& engine, const std::string& text) {
        std::vector<Object*> roots;
        std::string error;
        // An EXPECT because this function returns a value, and gtest's ASSERT macros work only in
        // functions returning void. After a failed load it therefore carries on and writes
        // whatever roots were filled in.
        EXPECT_TRUE(loader.stage_text(engine, text, "t.json", roots, error)) << error;
        SceneWriter writer(registry, &engine);
        return writer.text(writer.scene("T", roots));
    }
};

}  // namespace

TEST_F(Writer, WritesOnlyWhatDiffersFromDefaultsAndReadsBackTheSame) {
    // The source deliberately spells out values equal to the defaults, such as speed 10 and offset
    // [0, 1, 0], to see them dropped. The bindings cover a target object, a component method
    // without an argument, and the same method with and without a fixed one.
    const std::string source = R"({"name": "T", "objects": [
      {"name": "Yard", "tag": "Depot", "active": false, "position": [1, 0.1, -3], "rotation": [0, -90, 0],
       "children": [{"name": "Gate", "scale": [2, 2, 2]}]},
      {"name": "Lead", "components": [{"type": "Truck", "speed": 10, "label": "truck", "first": {"ratio": 1}}]},
      {"name": "Mine", "components": [{"type": "Truck", "enabled": false, "speed": 12.5, "paint": [1, 0.5, 0, 0.25],
        "offset": [0, 1, 0], "gears": [{"ratio": 1, "teeth": 20}, {}], "target": "Yard/Gate", "leader": "Lead#Truck",
        "on_honk": [{"target": "Yard", "method": "set_active", "arg": true}, {"target": "Lead#Truck", "method": "honk"}],
        "on_throttle": [{"target": "Lead#Truck", "method": "set_throttle"},
                        {"target": "Lead#Truck", "method": "set_throttle", "arg": 0.3}]}]}
    ]})";
    Engine a;
    // Compared as exact text, so key order, line breaks and number format count too: 0.1 must come
    // back as 0.1, not as the longer decimal expansion of the float. The empty {} in gears stays,
    // since dropping it would change the length of the list.
    const std::string text = round(a, source);
    // Defaults (speed 10, label, offset, Mine's first) are left out; a record field set to the
    // record's own default but not the component's (Lead's first.ratio 1 vs 2.5) is kept.
    EXPECT_EQ(text, R"({"name": "T",
 "objects": [
  {"name": "Yard", "tag": "Depot", "active": false, "position": [1, 0.1, -3],
   "rotation": [0, -90, 0], "children": [{"name": "Gate", "scale": [2, 2, 2]}]},
  {"name": "Lead", "components": [{"type": "Truck", "first": {"ratio": 1}}]},
  {"name": "Mine",
   "components": [
    {"type": "Truck", "enabled": false, "speed": 12.5, "paint": [1, 0.5, 0, 0.25],
     "gears": [{"teeth": 20}, {}], "target": "Yard/Gate", "leader": "Lead#Truck",
     "on_honk": [
      {"target": "Yard", "method": "set_active", "arg": true},
      {"target": "Lead#Truck", "method": "honk"}],
     "on_throttle": [
      {"target": "Lead#Truck", "method": "set_throttle"},
      {"target": "Lead#Truck", "method": "set_throttle", "arg": 0.3}]}]}]}
)");
    // A second engine keeps the objects of the first load out of the way when paths such as
    // "Yard/Gate" are resolved. The shortened text must then write out unchanged, which shows that
    // leaving out defaults lost nothing.
    Engine b;
    EXPECT_EQ(round(b, text), text);
}

// A reference cannot name what is not written: a binding to an object outside the template
// is left out, like listeners added by code.
TEST_F(Writer, TemplateReferencesStartAtItsRootAndOutsideTargetsAreLeftOut) {
    Engine engine;
    std::vector<Object*> roots;
    std::string error;
    ASSERT_TRUE(loader.stage_text(engine, R"({"objects": [
      {"name": "Other"},
      {"name": "Button", "components": [{"type": "Truck", "target": "Button/Label", "leader": "Button#Truck",
        "on_honk": [{"target": "Other", "method": "set_active", "arg": false}]}],
       "children": [{"name": "Label"}]}]})",
                                  "t.json", roots, error))
        << error;
    // Listeners added by code are not the file's.
    roots[1]->get_component<Truck>()->on_honk.add_persistent([] {});
    SceneWriter writer(registry, &engine);
    // Paths are rewritten relative to the template's root: "Button/Label" becomes "Label", and
    // "Button#Truck" becomes ".#Truck", with the dot standing for the root itself. With its one
    // loaded binding aimed at Other and its other listener added by code, on_honk has nothing left
    // to save and its key disappears. Comparing parsed JSON leaves the text layout out of this
    // test.
    EXPECT_EQ(writer.object_template(*roots[1]),
              json::parse(R"({"name": "Button", "children": [{"name": "Label"}],
                 "components": [{"type": "Truck", "target": "Label", "leader": ".#Truck"}]})"));
    for (Object* r : roots) engine.discard_staged(r);
}

TEST_F(Writer, AFieldItCannotSaveIsAnErrorNamingTheObject) {
    Engine engine;
    std::vector<Object*> roots;
    std::string error;
    ASSERT_TRUE(loader.stage_text(engine, R"({"objects": [{"name": "A", "children": [
      {"name": "B", "components": [{"type": "Sealed", "data": 3}]}]}]})", "t.json", roots, error)) << error;
    SceneWriter writer(registry, &engine);
    // A try block rather than EXPECT_THROW, because the contents of the exception are checked as
    // well. ADD_FAILURE does not end the test, so the staged roots are still discarded below.
    try {
        writer.scene("T", roots);
        ADD_FAILURE() << "no error";
    } catch (const SceneError& e) {
        // The path runs from the root down to the failing object, while the message names the
        // component type and field.
        EXPECT_EQ(e.object_path, "A/B");
        EXPECT_STREQ(e.what(), "Sealed.data cannot be written");
    }
    for (Object* r : roots) engine.discard_staged(r);
}
