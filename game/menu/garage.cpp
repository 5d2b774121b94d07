// The garage's vehicle page: browsing the three pickups, their stats and prices, buying one
// with coins, and the coin balance with its rewarded video.
#include <climits>
#include <tuple>

#include "engine/core/engine.h"
#include "game/flow/coins.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/menu_util.h"
#include "game/menu/mian_menu.h"

using namespace engine;
using namespace menu_util;

namespace {

void set_fill(const Ref<Object>& bar, float amount) {
    if (!bar) return;
    if (auto* image = bar->get_component<Image>()) image->set_fill_amount(amount);
}
void set_text(const Ref<Text>& t, std::string s) {
    if (t) t->set_text(std::move(s));
}

}  // namespace

// The vehicle data file's stats: each a number out of 100 and a bar filled as far.
void MianMenu::ShowStats(int vehicle) {
    if (vehicle < 0 || size_t(vehicle) >= pickups_.size()) return;
    const kits::vehicle::PickupGarage& s = pickups_[size_t(vehicle)].garage;
    for (auto [text, bar, value] : {std::tuple{&SpeedText, &Speed_Bdry, s.speed},
                                    std::tuple{&AccelerationText, &Accleration_Bdry, s.acceleration},
                                    std::tuple{&BrakeText, &Brake_Bdry, s.brake}}) {
        set_text(*text, std::to_string(value));
        set_fill(*bar, float(value) / 100.0f);
    }
}

// Vehicle k's price is the field named after its scene object (Vehicle2_Price for `Vehicle2`),
// or the vehicle data file's when the scene sets none, both where it is shown and where it is
// charged, so the player pays what the garage shows. Without a price a truck is not for sale.
int MianMenu::PriceOf(int vehicle) const {
    const int field = vehicle == 1 ? Vehicle2_Price : vehicle == 2 ? Vehicle3_Price : Vehicle1_Price;
    if (field >= 0) return field;
    if (vehicle >= 0 && size_t(vehicle) < pickups_.size()) return pickups_[size_t(vehicle)].garage.price;
    return INT_MAX;
}

void MianMenu::ShowPlayable(bool on) {
    set_interactable(PlayButton, on);
    set_child_on(PlayButton, 0, on);
}

// The buy buttons' captions come from the price fields, so the garage asks what it charges.
void MianMenu::ShowPrices() {
    for (int k : {1, 2})
        if (const Ref<Object>& buy = k == 1 ? Buy2 : Buy3; buy)
            if (Object* label = buy->find_child("Label"))
                if (auto* text = label->get_component<Text>()) text->set_text("BUY  " + std::to_string(PriceOf(k)));
}

// Only truck `vehicle` stands on the turntable: the pickup enabled last, which the
// customization acts on.
void MianMenu::ShowVehicle(int vehicle) { show_only({&Vehicle1, &Vehicle2, &Vehicle3}, vehicle); }

// Garage truck `vehicle` with its stats, price and buy button, and the customization's name for
// it. Only a truck the player owns becomes the one the level uses: browsing one that is not
// owned leaves "Vehicle" as the player chose it.
void MianMenu::ShowGarageVehicle(int vehicle) {
    Prefs& p = engine().prefs();
    ShowVehicle(vehicle);
    ShowStats(vehicle);
    Vehicle = keys::vehicle_names[vehicle];
    const bool owned = vehicle_owned(p, vehicle);
    if (owned) keys::Vehicle.set(p, vehicle);
    set_on(Buy2, vehicle == 1 && !owned);
    set_on(Buy3, vehicle == 2 && !owned);
    ShowPlayable(owned);
    set_text(PriceText, owned ? "0" : std::to_string(PriceOf(vehicle)));
}

// The garage opens on the truck the player last chose, when it is theirs.
void MianMenu::GarageReset() {
    set_on(Vehicle_Pannel, true);
    set_on(Customize_Pannel, false);
    R_Num = saved_vehicle(engine().prefs());
    ShowGarageVehicle(R_Num);
}

void MianMenu::Next_Vehicle() {
    if (R_Num <= 1) {
        R_Num += 1;
        Click();
    }
    ShowGarageVehicle(R_Num);
    if (R_Num == 2) Click();
}

void MianMenu::Back_Vehicle() {
    if (R_Num <= 0) return;
    R_Num -= 1;
    Click();
    ShowGarageVehicle(R_Num);
    if (R_Num == 1) Click();
}

// A refused purchase says why, for a few seconds.
void MianMenu::ShowNotEnoughCoins() {
    set_on(NotEnoughCoins, true);
    cancel_invoke("HideNotEnoughCoins");
    invoke("HideNotEnoughCoins", 3.0f, [this] { set_on(NotEnoughCoins, false); });
}

void MianMenu::Buy_Vehicle(int a) {
    // Only the two garage vehicles that can be bought; any other argument buys nothing, so no
    // "Vehicle" without a garage pickup is ever stored.
    if (a == 1 || a == 2) {
        Prefs& p = engine().prefs();
        bool bought = false;
        // The coins, the truck and the choice of it together, or none of them.
        p.transaction([&] {
            const int price = PriceOf(a);
            if (price == INT_MAX || !(bought = coins::spend(p, price))) return;
            (a == 1 ? keys::R2_Buy : keys::R3_Buy).set(p, 1);
            keys::Vehicle.set(p, a);
        });
        if (bought) {
            set_on(a == 1 ? Buy2 : Buy3, false);
            ShowPlayable(true);
            if (R_Num == a) set_text(PriceText, "0");
            Update_CoinText();
        } else {
            ShowNotEnoughCoins();
        }
    }
    Click();
}

void MianMenu::Play_Sound() { Click(); }

void MianMenu::UpdtaeCoinsTex(int coin) {
    coins::add(engine().prefs(), coin);
    Update_CoinText();
}

void MianMenu::Add500Coins() { UpdtaeCoinsTex(500); }

void MianMenu::Watch_RewardedAD() {
    RewardNum = 0;
    start_routine("LoadReward", LoadReward());
}

Routine MianMenu::LoadReward() {
    // The video pays what the player asked for when they asked: a request for another reward
    // made meanwhile (RewardNum is the menu's one field) does not change it.
    const int asked = RewardNum;
    set_on(Loading_Pannel, true);
    if (ads()) ads()->LoadRewardedVideo();
    co_await wait_seconds(7.0f);
    set_on(Loading_Pannel, false);
    void (MianMenu::*pay)() = asked == 0   ? &MianMenu::Add500Coins
                            : asked == 1 ? &MianMenu::Unlock_Video_Wheels
                            : asked == 2 ? &MianMenu::Unlock_Video_Flag
                                         : nullptr;
    if (!pay) co_return;
    // Bound to this menu: a reward that arrives after the menu scene has gone pays nothing.
    Ref<MianMenu> self(this);
    MediationHandler::RewardUserDelegate reward = [self, pay] {
        if (MianMenu* m = self.get()) (m->*pay)();
    };
    if (ads()) ads()->ShowRewardedVideo(std::move(reward));
}
