// The garage's customization page: option bars for flags, wheels and suspension, previews on
// the pickup enabled last, apply, purchases with coins or a rewarded video, and lock icons.
// Styles and flags are owned once for every pickup; the choice is saved per pickup.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/flow/coins.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/change_wheels.h"
#include "game/menu/menu_util.h"
#include "game/menu/mian_menu.h"
#include "kits/vehicle/vehicle_kit.h"

using namespace engine;
using namespace menu_util;
using kits::vehicle::VehicleController;

namespace {

constexpr int item_price = 500;  // coins, a wheel style or a flag

// One of the two kinds of item the page sells.
struct Kind {
    int count;
    keys::IntKey (*owned)(int);
    keys::IntKey (*saved)(std::string_view);
};
const Kind wheels{keys::wheel_sets, &keys::Wheel, &keys::WheelSetOf};
const Kind flags{keys::flags, &keys::Flag, &keys::FlagOf};

void show_unlocks(Prefs& p, const Kind& kind, const std::vector<Ref<Object>>& buttons) {
    for (int k = 0; k < kind.count && k < static_cast<int>(buttons.size()); ++k)
        if (kind.owned(k).get(p) == 1) set_child_on(buttons[k], 1, false);
}

}  // namespace

void MianMenu::Open_CustomizationPannel() {
    Click();
    set_on(Vehicle_Pannel, false);
    set_on(Customize_Pannel, true);
    set_on(Flag_Bar, false);
    set_on(Wheel_Bar, false);
    set_on(Suspension_Bar, false);
    set_on(Customization_WheelApply, false);
    set_on(Customization_FlagApply, false);
}

void MianMenu::Open_VehiclePannel() {
    Click();
    set_on(Vehicle_Pannel, true);
    set_on(Customize_Pannel, false);
    PreviewRevert();
}

// The name of the truck on show, whose saved wheel and flag the bars read and write.
void MianMenu::RefreshVehicleName() {
    if (R_Num >= 0 && R_Num < static_cast<int>(keys::vehicle_names.size())) Vehicle = keys::vehicle_names[R_Num];
    log_info("My Vehicle is " + Vehicle);
}

void MianMenu::Open_Option_FWS(int num) {
    // A bar brings its own offer and apply button: those of the bar it replaces would buy or
    // apply what is no longer on show. The truck wears its saved wheel and flag again.
    for (const ObjectRef* o : {&Flag_Bar, &Wheel_Bar, &Suspension_Bar, &Buy_WheelOption, &Buy_FlagOption,
                               &Customization_WheelApply, &Customization_FlagApply})
        set_on(*o, false);
    if (ChangeWheels* target = ChangeWheels::instance(engine()).get()) {
        target->Default_Wheels();
        target->Default_Flag();
    }
    Prefs& p = engine().prefs();
    if (num == 2) {
        set_on(Suspension_Bar, true);
    } else if (num == 1) {
        RefreshVehicleName();
        set_on(Customization_WheelApply, true);
        set_on(Wheel_Bar, true);
        Check_WheelUnlock();
        Change_Wheel(keys::WheelSetOf(Vehicle).get(p));
    } else if (num == 0) {
        RefreshVehicleName();
        set_on(Customization_FlagApply, true);
        set_on(Flag_Bar, true);
        Check_FlagUnlock();
        Change_Flag(keys::FlagOf(Vehicle).get(p));
    }
}

void MianMenu::Preview(int kind_index, int num) {
    const Kind& kind = kind_index == 0 ? wheels : flags;
    if (num < 0 || num >= kind.count) return;
    Prefs& p = engine().prefs();
    const Ref<Object>& apply = kind_index == 0 ? Customization_WheelApply : Customization_FlagApply;
    const Ref<Object>& buy = kind_index == 0 ? Buy_WheelOption : Buy_FlagOption;
    const std::vector<Ref<Object>>& buttons = kind_index == 0 ? Wheel_Buttons : Flag_Buttons;
    set_on(apply, kind.saved(Vehicle).get(p) != num);
    if (kind.owned(num).get(p) == 1) {
        set_interactable(apply, true);
        set_child_on(apply, 0, true);
        for (int k = 0; k < static_cast<int>(buttons.size()); ++k) set_child_on(buttons[k], 0, k == num);
        set_on(buy, false);
    } else {
        set_interactable(apply, false);
        set_child_on(apply, 0, false);
        set_on(buy, true);
    }
    ChangeWheels* target = ChangeWheels::instance(engine()).get();
    if (kind_index == 0) {
        Wheel_Number = num;
        if (target) target->Change_Wheel(num);
    } else {
        Flag_Number = num;
        if (target) target->Change_Flag(num);
    }
}

void MianMenu::Change_Wheel(int num) { Preview(0, num); }
void MianMenu::Change_Flag(int num) { Preview(1, num); }

void MianMenu::Apply_WheelChange() {
    if (ChangeWheels* target = ChangeWheels::instance(engine()).get()) target->Set_Wheel_Pref(Wheel_Number);
    set_on(Customization_WheelApply, false);
}

void MianMenu::Apply_FlagChange() {
    if (ChangeWheels* target = ChangeWheels::instance(engine()).get()) target->Set_Flag_Pref(Flag_Number);
    set_on(Customization_FlagApply, false);
}

// A coin purchase of the previewed wheel (kind 0) or flag (kind 1): saves no choice (the
// player still taps apply) and leaves the lock icons until the bar opens again.
void MianMenu::BuyItem(int kind_index) {
    Prefs& p = engine().prefs();
    const int num = kind_index == 0 ? Wheel_Number : Flag_Number;
    bool bought = false;
    // The coins and the item together, or neither.
    p.transaction([&] {
        if ((bought = coins::spend(p, item_price))) (kind_index == 0 ? wheels : flags).owned(num).set(p, 1);
    });
    if (!bought) {
        ShowNotEnoughCoins();
        return;
    }
    Update_CoinText();
    Preview(kind_index, num);
    set_on(kind_index == 0 ? Buy_WheelOption : Buy_FlagOption, false);
}

void MianMenu::Buy_Wheels() { BuyItem(0); }
void MianMenu::Buy_Flag() { BuyItem(1); }

void MianMenu::WatchVideo_BuyWheels() {
    RewardNum = 1;
    start_routine("LoadReward", LoadReward());
}

void MianMenu::WatchVideo_BuyFlag() {
    RewardNum = 2;
    start_routine("LoadReward", LoadReward());
}

// The reward of a video for the previewed wheel (kind 0) or flag (kind 1); no coins change.
void MianMenu::UnlockItem(int kind_index) {
    const Kind& kind = kind_index == 0 ? wheels : flags;
    const int num = kind_index == 0 ? Wheel_Number : Flag_Number;
    if (num < 0 || num >= kind.count) return;
    kind.owned(num).set(engine().prefs(), 1);
    Preview(kind_index, num);
    show_unlocks(engine().prefs(), kind, kind_index == 0 ? Wheel_Buttons : Flag_Buttons);
    set_on(kind_index == 0 ? Buy_WheelOption : Buy_FlagOption, false);
}

void MianMenu::Unlock_Video_Wheels() { UnlockItem(0); }
void MianMenu::Unlock_Video_Flag() { UnlockItem(1); }

void MianMenu::Check_WheelUnlock() { show_unlocks(engine().prefs(), wheels, Wheel_Buttons); }
void MianMenu::Check_FlagUnlock() { show_unlocks(engine().prefs(), flags, Flag_Buttons); }

void MianMenu::PreviewRevert() {
    Prefs& p = engine().prefs();
    Change_Flag(keys::FlagOf(Vehicle).get(p));
    Change_Wheel(keys::WheelSetOf(Vehicle).get(p));
}

// Saves a suspension slider's value for the pickup being customized and puts it on the kit's
// vehicle at once, without apply.
void MianMenu::SuspensionFromSlider(Object* slider, bool front) {
    auto* s = slider ? slider->get_component<Slider>() : nullptr;
    if (!s) return;
    using kits::vehicle::VehicleKit;
    VehicleController* car = VehicleKit::of(engine()).active_player_vehicle();
    ChangeWheels* target = ChangeWheels::instance(engine()).get();
    if (front) {
        if (target) target->Set_FrontSusp_Pref(s->value);
        VehicleKit::set_front_suspension_distance(car, s->value);
    } else {
        if (target) target->Set_RearSusp_Pref(s->value);
        VehicleKit::set_rear_suspension_distance(car, s->value);
    }
}

void MianMenu::SetFrontSuspensionDistancesBySlider(Object* slider) { SuspensionFromSlider(slider, true); }
void MianMenu::SetRearSuspensionDistancesBySlider(Object* slider) { SuspensionFromSlider(slider, false); }
