/*
 * Dresses a pickup from the preferences stored under its Vehicle name. Enabling it puts on the
 * wheels and flag at once, makes it the engine's current instance and schedules the suspension for
 * half a second later. Change_Wheel and Change_Flag alter only what is shown, while the
 * Set_..._Pref methods only save, so a preview can be dropped by calling Default_Wheels and
 * Default_Flag. The suspension goes to whichever vehicle the kit reports as the active player's.
 */
#include "game/menu/change_wheels.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"
#include "engine/ui/widgets.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/mian_menu.h"
#include "kits/vehicle/vehicle_kit.h"

using namespace engine;

void ChangeWheels::reflect(TypeBuilder<ChangeWheels> t) {
    t.name("ChangeWheels")
        .field("Fl_Wheels", &ChangeWheels::Fl_Wheels)
        .field("Fr_Wheels", &ChangeWheels::Fr_Wheels)
        .field("Rl_Wheels", &ChangeWheels::Rl_Wheels)
        .field("Rr_Wheels", &ChangeWheels::Rr_Wheels)
        .field("Vehicle", &ChangeWheels::Vehicle)
        .field("Flag", &ChangeWheels::Flag)
        .field("Flag_Material", &ChangeWheels::Flag_Material);
}

void ChangeWheels::on_enable() {
    Default_Wheels();
    Default_Flag();
    instance(engine()) = Ref<ChangeWheels>(this);
    invoke("SetFront_RearSuspensionDistances", 0.5f, [this] { SetFront_RearSuspensionDistances(); });
}

void ChangeWheels::Default_Wheels() { Change_Wheel(keys::WheelSetOf(Vehicle).get(engine().prefs())); }

void ChangeWheels::Default_Flag() { Change_Flag(keys::FlagOf(Vehicle).get(engine().prefs())); }

void ChangeWheels::Change_Wheel(int num) {
    // The front left list alone decides which styles exist: with three models there, style 3 is
    // logged and becomes 0.
    if (num < 0 || num >= static_cast<int>(Fl_Wheels.size())) {
        // A stored style this pickup has no model for: show the first one rather than none.
        log_error("ChangeWheels: " + Vehicle + " has no wheel style " + std::to_string(num) + "; showing style 0");
        num = 0;
    }
    // Each corner is cleared before one model is shown, so two styles never overlap whatever was
    // on before.
    for (auto* list : {&Fl_Wheels, &Fr_Wheels, &Rl_Wheels, &Rr_Wheels}) {
        for (auto& w : *list)
            if (w) w->set_active(false);
        // The other lists may be shorter or have empty slots, hence a check per list; such a
        // corner is left without a wheel. This also covers style 0 when the lists are empty.
        if (num < static_cast<int>(list->size()) && (*list)[num]) (*list)[num]->set_active(true);
    }
    log_info("name is " + object().name());
}

void ChangeWheels::Change_Flag(int num) {
    // 0 means no flag. Numbers outside 0..5 leave the current flag as it is.
    if (num == 0) {
        if (Flag) Flag->set_active(false);
        return;
    }
    if (num < 1 || num > 5) return;
    if (Flag) Flag->set_active(true);
    // Flags count from 1 and the offsets from 0, so flag 3 uses flag_offsets[2], which is 0.38.
    if (Flag_Material) Flag_Material->set_texture_offset(Material::main_texture_name, {flag_offsets[num - 1], 0});
}

void ChangeWheels::SetFront_RearSuspensionDistances() {
    using kits::vehicle::VehicleKit;
    VehicleKit& kit = VehicleKit::of(engine());
    // Never saved (a level started before the menu ever ran): the truck keeps its own
    // suspension instead of dropping onto its bump stops at 0.
    const Prefs& prefs = engine().prefs();
    if (prefs.has_key(keys::RearSusp(Vehicle).name()))
        VehicleKit::set_rear_suspension_distance(kit.active_player_vehicle(), Get_RearSusp_Pref());
    if (prefs.has_key(keys::FrontSusp(Vehicle).name()))
        VehicleKit::set_front_suspension_distance(kit.active_player_vehicle(), Get_FrontSusp_Pref());
    // When a menu exists, its sliders follow the stored values. Unlike the truck above, they are
    // set even if nothing was saved, to whatever the key returns then.
    if (MianMenu* menu = MianMenu::ins.get()) {
        if (menu->FrontSusp_Slider) menu->FrontSusp_Slider->set_value(Get_FrontSusp_Pref());
        if (menu->RearSusp_Slider) menu->RearSusp_Slider->set_value(Get_RearSusp_Pref());
    }
}

void ChangeWheels::Set_Wheel_Pref(int num) { keys::WheelSetOf(Vehicle).set(engine().prefs(), num); }
void ChangeWheels::Set_Flag_Pref(int num) { keys::FlagOf(Vehicle).set(engine().prefs(), num); }
void ChangeWheels::Set_FrontSusp_Pref(float num) { keys::FrontSusp(Vehicle).set(engine().prefs(), num); }
void ChangeWheels::Set_RearSusp_Pref(float num) { keys::RearSusp(Vehicle).set(engine().prefs(), num); }
float ChangeWheels::Get_FrontSusp_Pref() const { return keys::FrontSusp(Vehicle).get(engine().prefs()); }
float ChangeWheels::Get_RearSusp_Pref() const { return keys::RearSusp(Vehicle).get(engine().prefs()); }
