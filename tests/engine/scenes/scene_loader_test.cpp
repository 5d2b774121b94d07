/*
 * Loads JSON scene text into an engine and checks the objects, fields, references and event
 * bindings that come out of it, or the error message when the text must be refused. The small
 * component types act as a game's own and are registered by name before a scene may use them.
 * Fixture ties an engine, a registry and a loader together; scene text goes in through its load(),
 * while templates are looked up in the test assets directory. Tests then find objects by name,
 * invoke their events and read what the menu component recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scenes/scene_loader.h"

using namespace engine;

namespace {

// Has no reflect of its own, so its name and its one field are given where it is registered, in
// Fixture's constructor.
struct Label : Component {
    std::string text;
};

// A plain record, not a component: it needs no registered name, and a scene writes it as a nested
// object inside the component that holds it, as in "tuning": {"speed": 1.5, "gears": [1, 2, 3]}.
struct Tuning {
    float speed = 0;
    std::vector<int> gears;
    // The strings are the keys a scene file uses. A new member must be listed here as well before
    // a file can set it.
    static void reflect(FieldTable<Tuning>& t) { t.field("speed", &Tuning::speed).field("gears", &Tuning::gears); }
};

// Describes itself through reflect and covers the kinds of value a scene can fill: a number, a
// list of object references, a reference to a component, a nested record and a colour. Its methods
// leave traces in level, volume and calls, so a test can tell which binding ran and with what
// argument.
struct Menu : Component {
    static void reflect(TypeBuilder<Menu> t) {
        // Scene files and references must use this string exactly, as in "Menu#MianMenu"; the C++
        // class name plays no part in the lookup.
        t.name("MianMenu")
            .field("level", &Menu::level)
            .field("panels", &Menu::panels)
            .field("title", &Menu::title)
            .field("tuning", &Menu::tuning)
            .field("tint", &Menu::tint)
            .method("Select_Level", &Menu::Select_Level)
            .method("SetVolume", &Menu::SetVolume)
            .method("Back", &Menu::Back);
    }
    // Starts at -1, a value no scene here sets, so level 0 picked by a button can be told from a
    // menu nothing has touched.
    int level = -1;
    // Not listed in reflect, so a file cannot set it; the value arrives through SetVolume only,
    // which makes it proof that the method was called.
    float volume = 0;
    std::vector<Ref<Object>> panels;
    Ref<Label> title;
    Tuning tuning;
    Color tint;
    // Grows by one entry per Select_Level or Back call, so it also shows repeated calls that leave
    // level unchanged.
    std::vector<std::string> calls;
    // Set once in awake and kept, because looking at the references after the load could not tell
    // whether they were resolved before awake or after it.
    bool awoke_with_refs = false;
    // Checks for an empty list before reading panels[0], since a scene may leave panels out, and
    // awake would then index past the end.
    void awake() override { awoke_with_refs = title && !panels.empty() && panels[0]; }
    void Select_Level(int i) { level = i; calls.push_back("level" + std::to_string(i)); }
    void SetVolume(float v) { volume = v; }
    void Back() { calls.push_back("back"); }
};

// A reflect that forgets the type's name.
struct Nameless : Component {
    int n = 0;
    static void reflect(TypeBuilder<Nameless> t) { t.field("n", &Nameless::n); }
};

// Has one event without a value and one that carries a float, so bindings can be tested both with
// a fixed argument from the file and with the value passed to invoke.
struct Clicker : Component {
    Event onClick;
    EventOf<float> onValueChanged;
};

// GoogleTest builds a new fixture for each test, so a test starts with an empty engine and its own
// registry, and expanders or generators added to the loader do not carry over.
struct Fixture : ::testing::Test {
    Engine engine;
    Registry registry;
    // Members are constructed in the order they are declared, so registry must stay above loader,
    // which is built from it. The types are added later, in the constructor body, and the loader
    // still sees them.
    JsonSceneLoader loader{registry, TEST_ASSETS_DIR};
    Fixture() {
        registry.add<Label>("Label").field("text", &Label::text);
        // Needs no name or fields here: they come from Menu::reflect, unlike the two types
        // registered around it.
        registry.add<Menu>();
        registry.add<Clicker>("Clicker").field("onClick", &Clicker::onClick).field("onValueChanged", &Clicker::onValueChanged);
        // load() calls the loader directly, but engine.instantiate is given just a template name
        // and a parent, so the engine has to know a loader too.
        engine.set_scene_loader(&loader);
    }
    // "menu.json" is no file on disk, only the name the loader puts at the front of its messages,
    // which the malformed-file cases compare against.
    bool load(const std::string& text, std::string& error) { return loader.load_text(engine, text, "menu.json", error); }
};

}  // namespace

// A name registered twice would load as whichever class came last; a type without a name could
// never be loaded.
TEST(SelfDescribedTypes, NeedOneNameEach) {
    Registry registry;
    registry.add<Menu>();
    // An ASSERT, because the next line dereferences the result and a failed EXPECT would carry on
    // into a null pointer.
    ASSERT_NE(registry.find("MianMenu"), nullptr);
    EXPECT_TRUE(registry.find("MianMenu")->methods.contains("Select_Level"));
    EXPECT_THROW(registry.add<Menu>(), std::logic_error);
    EXPECT_THROW(registry.add<Nameless>(), std::logic_error);
}

TEST_F(Fixture, FieldsReferencesAndBindingsAreFilledBeforeAwake) {
    std::string error;
    // Play's bindings name the Menu object, which is written further down, so references can be
    // resolved only once the file's objects exist. A target with "#" means a component on the
    // object ("Menu#MianMenu"); one without means the object itself ("Canvas/Main"), whose
    // set_active is then called.
    ASSERT_TRUE(load(R"({"name": "Menu", "objects": [
      {"name": "Canvas", "children": [
        {"name": "Title", "components": [{"type": "Label", "text": "Garage"}]},
        {"name": "Main", "active": false},
        {"name": "Play", "components": [{"type": "Clicker",
            "onClick": [{"target": "Menu#MianMenu", "method": "Select_Level", "arg": 3},
                        {"target": "Canvas/Main", "method": "set_active", "arg": true}],
            "onValueChanged": [{"target": "Menu#MianMenu", "method": "SetVolume"}]}]}
      ]},
      {"name": "Menu", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [{"type": "MianMenu",
        "level": 2, "panels": ["Canvas/Main", "Canvas/Title"], "title": "Canvas/Title#Label",
        "tuning": {"speed": 1.5, "gears": [1, 2, 3]}, "tint": "#ff000080"}]}
    ]})", error)) << error;
    auto* menu = engine.find("Menu")->get_component<Menu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->awoke_with_refs);
    EXPECT_EQ(menu->level, 2);
    EXPECT_EQ(menu->title->text, "Garage");
    ASSERT_EQ(menu->panels.size(), 2u);
    EXPECT_EQ(menu->panels[0]->name(), "Main");
    EXPECT_FLOAT_EQ(menu->tuning.speed, 1.5f);
    EXPECT_EQ(menu->tuning.gears, (std::vector<int>{1, 2, 3}));
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(menu->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(engine.find("Menu")->euler_angles().y, 90, 1e-3);

    auto* play = engine.find("Play")->get_component<Clicker>();
    // Main was written with "active": false, yet the path to it resolved: references reach
    // inactive objects too.
    EXPECT_FALSE(menu->panels[0]->active_self());
    // Runs both bindings from the file: Select_Level gets the fixed argument 3, replacing the
    // loaded level 2, and set_active(true) switches Main on.
    play->onClick.invoke();
    EXPECT_EQ(menu->level, 3);
    EXPECT_TRUE(menu->panels[0]->active_self());
    // This binding has no "arg" in the file, so the method receives the event's own value, 0.25.
    play->onValueChanged.invoke(0.25f);
    EXPECT_FLOAT_EQ(menu->volume, 0.25f);
    // Run-time listeners come and go; scene bindings stay.
    int extra = 0;
    // The lambda refers to a local variable, while the engine belongs to the fixture and outlives
    // the test body, so the listener must be gone before the test ends.
    int id = play->onClick.add_listener([&] { ++extra; });
    play->onClick.invoke();
    play->onClick.remove_listener(id);
    // Called after the listener has already been removed by id, to show that even the sweeping
    // call leaves the bindings from the file in place.
    play->onClick.remove_all_listeners();
    play->onClick.invoke();
    EXPECT_EQ(extra, 1);
    // One "level3" for each of the three onClick invocations, the last of them after
    // remove_all_listeners; the run-time listener counted just the middle one.
    EXPECT_EQ(menu->calls.size(), 3u);
}

TEST_F(Fixture, TemplatesAreReusedInScenesAndInstantiatedAtRunTime) {
    std::string error;
    // An override key reads as child path, "#", component type, "." and field: "Label#Label.text"
    // sets the text on the child named Label. With nothing before the "#", as in
    // "#Clicker.onClick", it means the copy's own component.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Menu", "components": [{"type": "MianMenu"}]},
      {"name": "Levels", "children": [
        {"template": "level_button", "name": "L1", "set": {"Label#Label.text": "1",
           "#Clicker.onClick": [{"target": "Menu#MianMenu", "method": "Select_Level", "arg": 0}]}},
        {"template": "level_button", "name": "L2", "position": [100, 0, 0], "set": {"Label#Label.text": "2",
           "#Clicker.onClick": [{"target": "Menu#MianMenu", "method": "Select_Level", "arg": 1}]}}
      ]}
    ]})", error)) << error;
    Object* levels = engine.find("Levels");
    ASSERT_EQ(levels->child_count(), 2);
    EXPECT_EQ(levels->child(1)->name(), "L2");
    EXPECT_EQ(levels->child(1)->find_child("Label")->get_component<Label>()->text, "2");
    // Neither copy mentions Lock, so its inactive state comes from the template.
    EXPECT_FALSE(levels->child(1)->find_child("Lock")->active_self());
    levels->child(1)->get_component<Clicker>()->onClick.invoke();
    // The menu's entry sets no level, so it stood at -1. Getting 1 shows that L2 runs its own
    // binding; sharing L1's would have given 0.
    EXPECT_EQ(engine.find("Menu")->get_component<Menu>()->level, 1);

    Object* copy = engine.instantiate("level_button", levels);
    ASSERT_NE(copy, nullptr);
    // No scene entry renames this copy, so it keeps the name written in the template.
    EXPECT_EQ(copy->name(), "LevelButton");
    EXPECT_EQ(copy->parent(), levels);
    EXPECT_TRUE(copy->active_in_hierarchy());
    // Still the template's text: the overrides "1" and "2" went into the two copies and did not
    // alter the template they were made from.
    EXPECT_EQ(copy->find_child("Label")->get_component<Label>()->text, "?");
}

// A copy that sets a list of references its template already filled: the template's pending
// references into the replaced list must not land (they would write into freed elements).
TEST_F(Fixture, ACopyReplacesAListOfReferencesItsTemplateFilled) {
    std::string error;
    ASSERT_TRUE(load(R"({"objects": [
      {"template": "menu_panel", "name": "Own"},
      {"template": "menu_panel", "name": "Changed", "set": {"#MianMenu.panels": ["Changed/B", "Changed/B", "Changed/A"]}}
    ]})", error)) << error;
    Object* own = engine.find("Own");
    ASSERT_EQ(own->get_component<Menu>()->panels.size(), 2u);
    // Both copies come from one template and both have a child B, so this also checks that the
    // template's reference stays inside its own copy.
    EXPECT_EQ(own->get_component<Menu>()->panels[1].get(), own->find_child("B"));
    Object* changed = engine.find("Changed");
    const auto& panels = changed->get_component<Menu>()->panels;
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_EQ(panels[0].get(), changed->find_child("B"));
    EXPECT_EQ(panels[2].get(), changed->find_child("A"));
}

TEST_F(Fixture, MalformedFilesStopTheLoadWithFileObjectAndProblem) {
    struct Case {
        const char* text;
        // Only a part of the message, matched anywhere in it, so a case may leave out the file and
        // object prefix when that is not what it tests.
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [ {"name": "A", )", "menu.json:1:29: not valid JSON"},
        {"{\"objects\": [\n  {\"name\": \"A\",, \"tag\": \"x\"}]}", "menu.json:2:16: not valid JSON"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "menu.json: A/B: unknown component 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Label", "txt": "x"}]}]})",
         "menu.json: A: unknown field 'txt' of Label"},
        {R"({"objects": [{"name": "A", "components": [{"type": "MianMenu", "level": "two"}]}]})",
         "menu.json: A: MianMenu.level: expected an integer, got a text"},
        {R"({"objects": [{"name": "A", "components": [{"type": "MianMenu", "level": 99999999999}]}]})",
         "menu.json: A: MianMenu.level: integer 99999999999 is out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "MianMenu", "title": "Missing#Label"}]}]})",
         "menu.json: A: reference 'Missing#Label' names no object"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Clicker", "onClick": [{"target": "A#MianMenu", "method": "Select_Level"}]}]}]})",
         "names no component"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "menu.json: A: transform: expected a 3-vector of 3 numbers"},
        {R"({"objects": [{"name": "A", "position": {"x": 1, "q": 2}}]})", "menu.json: A: transform: a 3-vector has no member 'q'"},
        {R"({"objects": [{"name": "A", "template": "self_loop"}]})", "templates form a cycle: self_loop -> self_loop"},
        {R"({"objects": [{"name": "A", "template": "cycle_a"}]})", "templates form a cycle: cycle_a -> cycle_b -> cycle_a"},
        {R"({"objects": [{"name": "A", "template": "base_a"}]})", "templates form a cycle: base_a -> base_b -> base_a"},
        {R"({"objects": [{"name": "A", "template": "../secrets"}]})", "bad template name"},
        {R"({"objects": [{"name": "A", "template": "ui/../../secrets"}]})", "bad template name"},
        {R"({"objects": [{"name": "A", "template": "/etc/passwd"}]})", "bad template name"},
        {R"({"objects": [{"name": "A", "template": "ui//button"}]})", "bad template name"},
        {R"({"objects": [{"name": "A", "template": "ui\\button"}]})", "bad template name"},
        {R"({"objects": [{"name": "A", "template": "ui/nothing_here"}]})", "template 'ui/nothing_here' not found"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "menu.json: A: unknown key 'colour'"},
        {R"({"objects": [{"name": "A", "template": "ui/nope"}]})", "menu.json: A: template 'ui/nope' not found at"},
        {R"({"objects": [{"name": "A", "template": "/etc/passwd"}]})", "bad template name"},
        {R"({"objects": [{"name": "A", "template": "ui/button", "set": {"Lable#Label.text": "x"}}]})",
         "menu.json: A: override 'Lable#Label.text': no child 'Lable'"},
        {R"({"objects": [{"name": "A", "template": "ui/button", "set": {"Label#Label.txt": "x"}}]})",
         "menu.json: A: override 'Label#Label.txt': unknown field 'txt' of Label"},
        {R"({"objects": [{"name": "A", "template": "ui/button", "set": {"Label.colour": 1}}]})",
         "menu.json: A: override 'Label.colour' is not"},
        {R"({"objects": [{"name": "A", "template": "ui/bad_field"}]})",
         "menu.json: A: in template 'ui/bad_field': unknown field 'txt' of Label"},
        {R"({"objects": [{"name": "A", "template": "ui/bad_ref"}]})",
         "menu.json: A (template 'ui/bad_ref'): reference 'Nowhere#Label' names no object"},
        {R"({"objects": [{"name": "A", "template": "truck", "params": {"wheels": 4}}]})",
         "menu.json: A: template 'truck' has no parameter 'wheels' (it takes body, label, n, seat)"},
        {R"({"objects": [{"name": "A", "template": "ui/button", "params": {"n": 1}}]})",
         "template 'ui/button' has no parameter 'n' (it takes none)"},
        {R"({"objects": [{"name": "A", "params": {"n": 1}}]})", "menu.json: A: 'params' is only for template copies"},
        {R"({"objects": [{"name": "A", "template": "truck", "params": [1]}]})", "params: expected an object, got a list"},
        {R"({"objects": [{"name": "A", "template": "truck_typo"}]})",
         "template 'truck_typo': unknown parameter 'hron' in \"$hron\""},
        {R"({"objects": [{"name": "A", "template": "truck", "params": {"label": [1]}}]})",
         "parameter 'label' is a list, not a text or number"},
        {R"({"objects": [{"name": "A", "template": "truck", "params": {"body": "truck_nothing"}}]})",
         "template 'truck_nothing' not found"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(load(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        // One engine serves the whole table, so objects left over from a refused file would show
        // up here and spoil the cases after it.
        EXPECT_EQ(engine.object_count(), 0u) << "a failed load leaves nothing behind: " << c.text;
    }
}

TEST_F(Fixture, ATemplateBuildsOnAnotherAndOverridesReachChildrenKeysAndRecordMembers) {
    std::string error;
    ASSERT_TRUE(load(R"({"objects": [
      {"template": "ui/level_button", "name": "L3", "position": [0, 40, 0],
       "set": {"Label#Label.text": "3", "Lock.active": true, "Lock.position": [1, 2, 3], "#MianMenu.tuning.speed": 5}},
      {"template": "ui/level_button", "name": "L4"},
      {"template": "ui/button", "name": "Plain", "children": [{"template": "ui/button", "name": "Inner"}]}
    ]})", error)) << error << ": a copy may hold a copy of the same template (no cycle)";
    Object* l3 = engine.find("L3");
    ASSERT_NE(l3, nullptr);
    EXPECT_EQ(l3->local_position(), Vec3(0, 40, 0));
    ASSERT_NE(l3->get_component<Clicker>(), nullptr);  // from the base template
    EXPECT_EQ(l3->find_child("Label")->get_component<Label>()->text, "3");
    EXPECT_TRUE(l3->find_child("Lock")->active_self());
    EXPECT_EQ(l3->find_child("Lock")->local_position(), Vec3(1, 2, 3));
    auto* menu = l3->get_component<Menu>();
    EXPECT_FLOAT_EQ(menu->tuning.speed, 5);
    EXPECT_EQ(menu->tuning.gears, std::vector<int>{1});  // the member not named keeps the template's
    // The reference is written in a template, yet it points to the Label inside this copy, not to
    // the one in L4.
    EXPECT_EQ(menu->title.get(), l3->find_child("Label")->get_component<Label>());
    Object* l4 = engine.find("L4");
    // L4 comes from the same template right after L3 and has no overrides, so a change that leaked
    // from L3 into the template would show here.
    EXPECT_EQ(l4->find_child("Label")->get_component<Label>()->text, "?");
    EXPECT_FALSE(l4->find_child("Lock")->active_self());
    // The entry's own child Inner is added beside the template's children rather than replacing
    // them, so the template's Label is still found.
    EXPECT_EQ(engine.find("Plain")->find_child("Label")->get_component<Label>()->text, "OK");
}

// A template's parameters fill it and the template it builds on (even which one that is); a
// variant sets new defaults, a copy gives values, and a parameter a base declares (the seat of
// the body) serves the templates built on it.
TEST_F(Fixture, ParametersFillATemplateAndTheTemplatesItBuildsOn) {
    std::string error;
    ASSERT_TRUE(load(R"({"objects": [
      {"template": "truck"},
      {"template": "truck", "params": {"n": 2, "body": "truck_body_b"}},
      {"template": "truck_van", "params": {"n": 3.5}}
    ]})", error)) << error;
    struct Expect {
        const char* name;
        const char* text;
        Vec3 seat;
        const char* sign;
    };
    // The names contain n, as no entry gives a "name": without params it comes out as 1
    // ("Truck1"), and 3.5 is written as "Truck3.5". Choosing truck_body_b moves the seat to (5, 5,
    // 5), while the van changes the texts but keeps the usual body and its seat at (0, 1, 2).
    for (const Expect& e : {Expect{"Truck1", "Truck 1", {0, 1, 2}, "Truck"}, Expect{"Truck2", "Truck 2", {5, 5, 5}, "Truck"},
                            Expect{"Truck3.5", "Van 3.5", {0, 1, 2}, "Van"}}) {
        Object* t = engine.find(e.name);
        ASSERT_NE(t, nullptr) << e.name;
        ASSERT_EQ(t->components().size(), 1u) << e.name << ": the copy's Label is the body's";
        EXPECT_EQ(t->get_component<Label>()->text, e.text);
        EXPECT_EQ(t->find_child("Seat")->local_position(), e.seat) << e.name;
        EXPECT_EQ(t->find_child("Sign/Label")->get_component<Label>()->text, e.sign) << e.name;
    }
}

TEST_F(Fixture, CommentsInScenesAndTemplatesAreSkipped) {
    std::string error;
    ASSERT_TRUE(load(R"({"objects": [
      // The label sits behind the menu so the menu's reference has something to find.
      {"name": "Title", "components": [{"type": "Label", "text": "a // not a comment"}]},
      /* Level 4 is the first with a night drive. */
      {"name": "Menu", "components": [{"type": "MianMenu", "level": 4, "title": "Title#Label"}]}
    ]})", error)) << error;
    EXPECT_EQ(engine.find("Menu")->get_component<Menu>()->level, 4);
    // A "//" inside a quoted text belongs to the text, so comments cannot be stripped by a plain
    // search for the two slashes.
    EXPECT_EQ(engine.find("Title")->get_component<Label>()->text, "a // not a comment");
}

TEST_F(Fixture, AnExpanderBuildsChildrenThatReferencesAndOverridesReach) {
    // Stands in for a model file: "parts" names the children to make, each with a Label.
    loader.add_expander("parts", [this](Engine& e, Object& o, const json& v) {
        // The expander reports only what is wrong with its value; the loader puts the file, object
        // and key in front, giving "menu.json: Bad: parts: ..." as checked below.
        if (!v.is_array()) throw SceneError("expected a list of part names");
        for (auto& name : v) {
            Object* part = e.create_staged_object(name.get<std::string>(), &o);
            registry.create("Label", *part);
        }
        return true;
    });
    std::string error;
    // The part named Wheel appears nowhere as an object entry. Both the override and the title
    // reference need it, so the expander has to run before either of them is applied.
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Truck", "parts": ["Body", "Wheel"], "set": {"Wheel#Label.text": "round"},
         "components": [{"type": "MianMenu", "title": "Truck/Wheel#Label"}]}]})", error)) << error;
    Object* truck = engine.find("Truck");
    ASSERT_EQ(truck->child_count(), 2);
    EXPECT_EQ(truck->get_component<Menu>()->title.get(), truck->find_child("Wheel")->get_component<Label>());
    EXPECT_EQ(truck->find_child("Wheel")->get_component<Label>()->text, "round");

    EXPECT_FALSE(load(R"({"objects": [{"name": "Bad", "parts": 3}]})", error));
    EXPECT_NE(error.find("menu.json: Bad: parts: expected a list of part names"), std::string::npos) << error;
    EXPECT_THROW(loader.add_expander("children", {}), std::invalid_argument);
}

TEST_F(Fixture, AGeneratorWritesObjectEntriesThatAreBuiltAsIfWrittenInTheFile) {
    // "rows": N makes N labelled rows; their references start at the object carrying the key,
    // and "/" paths at the file's roots.
    loader.add_generator("rows", [](const json& v) {
        // Checked before get<int>() below, which would otherwise throw the JSON library's own type
        // error instead of a message for the scene's writer.
        if (!v.is_number_integer()) throw SceneError("expected a row count");
        // Starts as an explicit array because a default json value is null; with a count of 0 or
        // less the loop adds nothing and the result is still a list, only empty.
        json out = json::array();
        for (int i = 0; i < v.get<int>(); ++i)
            out.push_back({{"name", "Row" + std::to_string(i)},
                           {"components", json::array({{{"type", "Label"}, {"text", "row " + std::to_string(i)}},
                                                       {{"type", "MianMenu"}, {"title", "/Title#Label"},
                                                        {"panels", json::array({"Row0"})}}})}});
        return out;
    });
    std::string error;
    // "rows": 2 yields Row0 and Row1 under Table. The override then replaces the generated text
    // "row 1" with "last", so generated entries must be built before "set" is applied.
    ASSERT_TRUE(load(R"({"objects": [{"name": "Title", "components": [{"type": "Label"}]},
        {"name": "Table", "rows": 2, "set": {"Row1#Label.text": "last"}}]})", error)) << error;
    Object* table = engine.find("Table");
    ASSERT_EQ(table->child_count(), 2);
    Menu* row1 = table->child(1)->get_component<Menu>();
    EXPECT_EQ(row1->title.get(), engine.find("Title")->get_component<Label>());
    // "Row0" has no leading slash, so it is looked up from Table, the object carrying the key, and
    // finds Row1's sibling; "/Title#Label" above starts at the file's roots instead.
    EXPECT_EQ(row1->panels[0].get(), table->child(0));
    EXPECT_EQ(table->child(1)->get_component<Label>()->text, "last");

    EXPECT_FALSE(load(R"({"objects": [{"name": "Bad", "rows": "many"}]})", error));
    EXPECT_NE(error.find("Bad: rows: expected a row count"), std::string::npos) << error;
    EXPECT_THROW(loader.add_generator("name", {}), std::invalid_argument);
}
