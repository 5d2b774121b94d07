// A menu built in code for handler tests: every panel and widget the menu reaches, three
// pickups with ChangeWheels on a ground, and the real ad manager over a manual-clock SDK.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/media/audio.h"
#include "engine/physics/colliders.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/change_wheels.h"
#include "game/menu/mian_menu.h"
#include "kits/analytics/analytics.h"
#include "tests/ads/ads_world.h"
#include "tests/kits/vehicle/pickup_numbers.h"

namespace menu_test {

using engine::Object;
using engine::Ref;

// Reads the object's own flag, so a panel that is on still counts as on while a parent is hidden.
inline bool on(const Ref<Object>& o) { return o->active_self(); }

// Construction leaves the menu asleep, which gives a test the chance to store preferences or go
// offline first; start or start_in_garage then wakes it with those values in place. The menu, root
// and events pointers are borrowed from the engine, so they must not be deleted or used after the
// rig is gone.
struct Rig {
    // Must stay the first member: the two references below bind to parts of it.
    ads_test::World world;
    engine::Engine& engine = world.engine;
    engine::Prefs& prefs = *world.prefs;
    MianMenu* menu = nullptr;
    Object* root = nullptr;
    analytics::Analytics* events = nullptr;

    explicit Rig(int level_buttons = 5) {
        engine.set_assets_dir(PICKUP_ASSETS_DIR);  // the vehicle data file
        // Added before the menu wakes, so that events sent during start-up are recorded.
        events = engine.add_system(std::make_unique<analytics::Analytics>());
        Object* ground = engine.create_object("Ground");
        // With a height of 1 and a centre at -0.5 the top face lies at y = 0. The box reaches 50
        // to each side, enough for trucks at x = 0, 6 and 12.
        ground->set_position({0, -0.5f, 0});
        ground->add_component<engine::BoxCollider>()->size = {100, 1, 100};
        root = engine.create_object("MenuRoot");
        root->set_active(false);  // filled first, then woken as a loaded scene would be
        menu = root->add_component<MianMenu>();
        build(level_buttons);
    }
    // Wakes the menu and runs its first frame.
    void start() {
        root->set_active(true);
        // A zero-length frame comes first and lets start-up run with no time passing; an ordinary
        // 0.02 s frame follows.
        engine.tick(0);
        engine.tick(0.02f);
    }
    void run(double seconds) { world.run(seconds); }
    // Started, with the garage open on vehicle 0 once its ad sequence is over.
    void start_in_garage() {
        start();
        menu->OpenGarage_4m_Main();
        // The garage appears about 2.5 s after the request, so 2.6 s is just enough to find it
        // open.
        run(2.6);
    }

    // Makes a named object under the root, or under parent when one is given, and hides it unless
    // told otherwise. Children are created in order, so child(i) is the one named with i, and
    // tests and menu reach them by that index.
    Ref<Object> obj(const std::string& name, bool active = false, int children = 0, Object* parent = nullptr) {
        Object* o = engine.create_object(name, parent ? parent : root);
        o->set_active(active);
        for (int i = 0; i < children; ++i) engine.create_object(name + "/" + std::to_string(i), o);
        return o->ref();
    }
    Ref<Object> button(const std::string& name, bool active = true, int children = 0) {
        Ref<Object> o = obj(name, active, children);
        o->add_component<engine::Button>();
        return o;
    }
    // The index decides three things: the place in the row, the name under which preferences are
    // saved, and whether the truck is shown at first, which only index 0 is.
    Ref<Object> pickup(const char* name, int index) {
        Object* truck = kits::vehicle::build_pickup(engine, name, {6.0f * index, 1, 0}, {}, mid_size_pickup());
        // The root is still inactive here, so even truck 0 does not wake, and the component below
        // gets its lists, flag and material before it is enabled.
        truck->set_parent(root);
        truck->set_active(index == 0);
        auto* cw = truck->add_component<ChangeWheels>();
        // The saved keys go by this name and not by the object's name, which is Truck1 and so on.
        cw->Vehicle = keys::vehicle_names[index];
        // Each corner gets models of its own, with style 0 on from the start.
        for (auto* list : {&cw->Fl_Wheels, &cw->Fr_Wheels, &cw->Rl_Wheels, &cw->Rr_Wheels})
            for (int s = 0; s < 5; ++s) list->push_back(obj("Style" + std::to_string(s), s == 0, 0, truck));
        cw->Flag = obj("Flag", false, 0, truck);
        // One material per truck, so shifting the flag on one leaves the other two unchanged.
        cw->Flag_Material = std::make_shared<engine::Material>();
        return truck->ref();
    }
    // The value is set before a listener is attached, so building the rig calls none of the menu's
    // handlers.
    Ref<engine::Slider> slider(const std::string& name, float min, float max, float value) {
        auto* s = obj(name, true)->add_component<engine::Slider>();
        s->min_value = min;
        s->max_value = max;
        s->value = value;
        return Ref<engine::Slider>(s);
    }
    Ref<engine::Text> text(const std::string& name) { return Ref<engine::Text>(obj(name, true)->add_component<engine::Text>()); }

    // Fills the fields of the menu while it is asleep. The numbers of children matter, because
    // widgets such as locks, markers and highlights are found by child index; adding or reordering
    // them shifts what the tests look at.
    void build(int level_buttons) {
        MianMenu& m = *menu;
        m.Main_Pannel = obj("Main", true);
        m.Mode_Pannel = obj("Mode");
        m.Weather_Pannel = obj("Weather");
        m.Time_Pannel = obj("Time");
        m.Setting_Pannel = obj("Setting");
        m.LevelSelection_Pannel = obj("LevelPanel");
        m.Level_Img = obj("LevelImg", true, 3);
        // One header picture per mode, all off, so that a picture found on was turned on by a mode
        // choice.
        for (int i = 0; i < 3; ++i) m.Level_Img->child(i)->set_active(false);
        m.Garage_Pannel = obj("Garage");
        m.Vehicle_Pannel = obj("VehiclePage", true);
        m.Customize_Pannel = obj("CustomizePage");
        m.Exit_Pannel = obj("Exit");
        m.Loading_Pannel = obj("Loading");
        m.LeftDrive = button("LeftDrive");
        m.RightDrive = button("RightDrive");
        m.Vehicle1 = pickup("Truck1", 0);
        m.Vehicle2 = pickup("Truck2", 1);
        m.Vehicle3 = pickup("Truck3", 2);
        m.PlayButton = button("Play", true, 1);
        m.Buy2 = obj("Buy2");
        m.Buy3 = obj("Buy3");
        m.Control_Btn = obj("ControlTab", true, 2);
        m.Sound_Btn = obj("SoundTab", true, 2);
        m.Drive_Btn = obj("DriveTab", true, 2);
        m.Control_Optn = obj("ControlOptions");
        m.Sound_Optn = obj("SoundOptions");
        m.Drive_Optn = obj("DriveOptions");
        m.Tilt_Btn = button("Tilt");
        m.Arrow_Btn = button("Arrow");
        m.Steer_Btn = button("Steer");
        for (auto* bar : {&m.Accleration_Bdry, &m.Speed_Bdry, &m.Brake_Bdry}) {
            *bar = obj("Bar", true);
            (*bar)->add_component<engine::Image>();
        }
        m.Customization_WheelApply = button("WheelApply", false, 1);
        m.Customization_FlagApply = button("FlagApply", false, 1);
        m.Buy_WheelOption = obj("BuyWheel");
        m.Buy_FlagOption = obj("BuyFlag");
        m.Wheel_Bar = obj("WheelBar");
        m.Flag_Bar = obj("FlagBar");
        m.Suspension_Bar = obj("SuspensionBar");
        // Each level button has three children; the tests read child 0 as the marker of the
        // current level and child 2 as the lock.
        for (int i = 0; i < level_buttons; ++i) m.Levels.push_back(button("Level" + std::to_string(i), true, 3));
        // Five buttons, one for each wheel style built on the pickups.
        for (int i = 0; i < 5; ++i) m.Wheel_Buttons.push_back(button("WheelBtn" + std::to_string(i), true, 2));
        for (int i = 0; i < 6; ++i) m.Flag_Buttons.push_back(button("FlagBtn" + std::to_string(i), true, 2));
        m.TotalCoin = {text("Coins1"), text("Coins2")};
        m.Click_Sound = std::make_shared<engine::AudioClip>();
        // Only the length is given; the tests count how many sounds start and do not listen to
        // them.
        m.Click_Sound->length = 0.1f;
        m.Sound_Source = Ref<engine::AudioSource>(obj("Source", true)->add_component<engine::AudioSource>());
        m.SpeedText = text("Speed");
        m.AccelerationText = text("Acceleration");
        m.BrakeText = text("Brake");
        m.PriceText = text("Price");
        m.SoundSlider = slider("SoundSlider", 0, 1, 0.5f);
        m.SoundSlider->on_value_changed.add_persistent([&m](float v) { m.SoundSet(v); });
        m.FrontSusp_Slider = slider("FrontSlider", 0.1f, 0.6f, 0.35f);
        // The handler takes the slider's object and not the new value, so the lambda keeps its own
        // reference to the slider and ignores the number it is passed.
        m.FrontSusp_Slider->on_value_changed.add_persistent(
            [&m, s = m.FrontSusp_Slider](float) { m.SetFrontSuspensionDistancesBySlider(&s->object()); });
        m.RearSusp_Slider = slider("RearSlider", 0.1f, 0.6f, 0.3f);
        m.RearSusp_Slider->on_value_changed.add_persistent(
            [&m, s = m.RearSusp_Slider](float) { m.SetRearSuspensionDistancesBySlider(&s->object()); });
        // The garage tests rely on these prices, both in the label and in the coins left: 1000 -
        // 800 = 200.
        m.Vehicle2_Price = 800;
        m.Vehicle3_Price = 2500;
    }

    // Counts each sound started in the engine so far, so a test notes the count before an action
    // and compares afterwards.
    int clicks() const { return engine::AudioSystem::of(engine).total_started(); }
    // Looks for the base type, which finds the Button that button() adds; a plain obj() has none
    // to find.
    bool interactable(const Ref<Object>& o) const { return o->get_component<engine::Selectable>()->interactable; }
    // A separate state from interactable: locked levels have the component disabled, while the
    // selected option in the settings stays enabled but not interactable.
    bool button_enabled(const Ref<Object>& o) const { return o->get_component<engine::Button>()->enabled(); }
    static bool child_on(const Ref<Object>& o, int i) { return o->child(i)->active_self(); }
    ChangeWheels* wheels_of(const Ref<Object>& truck) const { return truck->get_component<ChangeWheels>(); }
    // The wheel style the pickup shows (its front-left model that is on).
    int shown_style(const Ref<Object>& truck) const {
        auto* cw = wheels_of(truck);
        // Looks at the front-left corner alone and returns the first model that is on, so it would
        // not notice corners that differ.
        for (int s = 0; s < static_cast<int>(cw->Fl_Wheels.size()); ++s)
            if (cw->Fl_Wheels[s]->active_self()) return s;
        return -1;
    }
};

}  // namespace menu_test
