#include "game/menu/menu_links.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scenes/registry.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/menu_util.h"
#include "game/menu/mian_menu.h"
#include "kits/vehicle/vehicle_controller.h"

using namespace engine;

void LevelSets::reflect(TypeBuilder<LevelSets> t) {
    t.name("LevelSets")
        .field("Menu", &LevelSets::Menu)
        .field("Buttons", &LevelSets::Buttons)
        .field("Counts", &LevelSets::Counts)
        .field("Titles", &LevelSets::Titles)
        .method("Select_Set", &LevelSets::Select_Set);
}

void LevelSets::Select_Set(int set) {
    if (set < 0 || set >= static_cast<int>(Counts.size())) {
        log_error("LevelSets: no level set " + std::to_string(set));
        return;
    }
    keys::LevelSet.set(engine().prefs(), set);
    const int count = std::clamp(Counts[set], 0, static_cast<int>(Buttons.size()));
    for (int i = 0; i < static_cast<int>(Buttons.size()); ++i) menu_util::set_on(Buttons[i], i < count);
    for (int i = 0; i < static_cast<int>(Titles.size()); ++i) menu_util::set_on(Titles[i], i == set);
    if (MianMenu* menu = Menu.get()) {
        menu->Levels.assign(Buttons.begin(), Buttons.begin() + count);
        menu->Select_Mode(0);
    }
}

void SceneLink::reflect(TypeBuilder<SceneLink> t) { t.name("SceneLink").method("Load", &SceneLink::Load); }

void SceneLink::Load(std::string scene) { engine().load_scene(scene); }

void ShowroomVehicle::reflect(TypeBuilder<ShowroomVehicle> t) { t.name("ShowroomVehicle"); }

void ShowroomVehicle::fixed_update() {
    if (auto* car = get_component<kits::vehicle::VehicleController>()) car->set_external_input({.handbrake = true});
}
