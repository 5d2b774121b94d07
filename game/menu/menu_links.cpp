/*
 * Lets the menu pick a level set, load a scene from a button and hold a showroom truck still.
 * LevelSets::show fits the grid to a set and hands the visible buttons to MianMenu::Levels; awake
 * calls it for the saved set, Select_Set for a new one. Select_Set must call show before
 * Select_Mode, because Select_Mode locks and opens whatever Levels holds at that moment.
 */
#include "game/menu/menu_links.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scenes/registry.h"
#include "game/flow/level_set.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/menu_util.h"
#include "game/menu/mian_menu.h"
#include "kits/vehicle/vehicle_controller.h"

using namespace engine;

void LevelSets::reflect(TypeBuilder<LevelSets> t) {
    t.name("LevelSets")
        .field("Menu", &LevelSets::Menu)
        .field("Grid", &LevelSets::Grid)
        .field("Titles", &LevelSets::Titles)
        .method("Select_Set", &LevelSets::Select_Set);
}

// The buttons start as the saved set's, so the menu's level list is that set's before any choice.
void LevelSets::awake() { show(keys::LevelSet.get(engine().prefs())); }

void LevelSets::Select_Set(int set) {
    // Checked before saving, so a bad argument from a scene does not reach the store.
    if (set < 0 || set >= static_cast<int>(level_sets.size())) {
        log_error("LevelSets: no level set " + std::to_string(set));
        return;
    }
    keys::LevelSet.set(engine().prefs(), set);
    show(set);
    if (MianMenu* menu = Menu.get()) {
        // One mode's title at a time: Select_Mode shows its own and leaves the others as they are.
        if (menu->Level_Img)
            for (Object* title : menu->Level_Img->children()) title->set_active(false);
        menu->Select_Mode(level_sets[static_cast<size_t>(set)].mode);
    }
}

// A saved index outside the list returns quietly and leaves the grid, the titles and Levels
// untouched.
void LevelSets::show(int set) {
    if (set < 0 || set >= static_cast<int>(level_sets.size())) return;
    std::string error;
    const int count = level_count(engine().assets_dir(), level_sets[static_cast<size_t>(set)].name, error);
    if (!error.empty()) log_error("LevelSets: " + error);
    std::vector<Ref<Object>> buttons;
    if (Grid)
        for (int i = 0; i < Grid->child_count(); ++i) {
            // With 20 children and a set of 12 levels, children 0 to 11 are shown and listed and
            // the other 8 go off.
            Object* b = Grid->child(i);
            b->set_active(i < count);
            if (i < count) buttons.push_back(b->ref());
        }
    for (int i = 0; i < static_cast<int>(Titles.size()); ++i) menu_util::set_on(Titles[i], i == set);
    // Levels gets only the shown buttons, so the frontier mark in Select_Mode cannot land on a
    // hidden one. Without a Grid the list becomes empty.
    if (MianMenu* menu = Menu.get()) menu->Levels = std::move(buttons);
}

void SceneLink::reflect(TypeBuilder<SceneLink> t) { t.name("SceneLink").method("Load", &SceneLink::Load); }

void SceneLink::Load(std::string scene) { engine().load_scene(scene); }

void ShowroomVehicle::reflect(TypeBuilder<ShowroomVehicle> t) { t.name("ShowroomVehicle"); }

// The input is given again at each fixed step; a truck without a VehicleController is skipped.
void ShowroomVehicle::fixed_update() {
    if (auto* car = get_component<kits::vehicle::VehicleController>()) car->set_external_input({.handbrake = true});
}
