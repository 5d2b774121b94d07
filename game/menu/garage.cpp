// The garage's vehicle page: browsing the three pickups, their stats and prices, buying one
// with coins, and the coin balance with its rewarded video.
#include "engine/core/engine.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/menu_util.h"
#include "game/menu/mian_menu.h"

using namespace engine;
using namespace menu_util;

namespace {

struct Stats {
    const char* speed;
    float speed_bar;
    const char* acceleration;
    float acceleration_bar;
    const char* brake;
    float brake_bar;
};
constexpr Stats stats[3] = {
    {"28", 0.28f, "35", 0.35f, "20", 0.2f},
    {"45", 0.45f, "32", 0.32f, "40", 0.4f},
    {"40", 0.4f, "50", 0.5f, "55", 0.55f},
};

void set_fill(const Ref<Object>& bar, float amount) {
    if (!bar) return;
    if (auto* image = bar->get_component<Image>()) image->set_fill_amount(amount);
}
void set_text(const Ref<Text>& t, std::string s) {
    if (t) t->set_text(std::move(s));
}

}  // namespace

void MianMenu::ShowStats(int vehicle) {
    const Stats& s = stats[vehicle];
    set_text(SpeedText, s.speed);
    set_fill(Speed_Bdry, s.speed_bar);
    set_text(AccelerationText, s.acceleration);
    set_fill(Accleration_Bdry, s.acceleration_bar);
    set_text(BrakeText, s.brake);
    set_fill(Brake_Bdry, s.brake_bar);
}

// Vehicle k's price is the field named after its scene object (Vehicle2_Price for `Vehicle2`),
// both where it is shown and where it is charged, so the player pays what the garage shows.
int MianMenu::PriceOf(int vehicle) const {
    switch (vehicle) {
        case 1: return Vehicle2_Price;
        case 2: return Vehicle3_Price;
        default: return Vehicle1_Price;
    }
}

void MianMenu::ShowPlayable(bool on) {
    set_interactable(PlayButton, on);
    set_child_on(PlayButton, 0, on);
}

void MianMenu::ShowOwnership(int vehicle) {
    const bool owned = (vehicle == 1 ? keys::R2_Buy : keys::R3_Buy).get(engine().prefs()) == 1;
    const Ref<Object>& buy = vehicle == 1 ? Buy2 : Buy3;
    const Ref<Object>& other = vehicle == 1 ? Buy3 : Buy2;
    set_on(buy, !owned);
    ShowPlayable(owned);
    set_text(PriceText, owned ? "0" : std::to_string(PriceOf(vehicle)));
    set_on(other, false);
}

void MianMenu::GarageReset() {
    set_on(Vehicle_Pannel, true);
    set_on(Customize_Pannel, false);
    set_on(Vehicle1, true);
    set_on(Vehicle2, false);
    set_on(Vehicle3, false);
    ShowStats(0);
    set_text(PriceText, "0");
    keys::Vehicle.set(engine().prefs(), 0);
    Vehicle = keys::vehicle_names[0];
    set_on(Buy2, false);
    set_on(Buy3, false);
    ShowPlayable(true);
    R_Num = 0;
}

void MianMenu::Next_Vehicle() {
    if (R_Num <= 1) {
        R_Num += 1;
        Click();
    }
    if (R_Num == 1) {
        set_on(Vehicle1, false);
        set_on(Vehicle2, true);
        ShowStats(1);
        keys::Vehicle.set(engine().prefs(), 1);
        ShowOwnership(1);
    }
    if (R_Num == 2) {
        set_on(Vehicle2, false);
        set_on(Vehicle3, true);
        ShowStats(2);
        keys::Vehicle.set(engine().prefs(), 2);
        ShowOwnership(2);
        Click();
    }
}

void MianMenu::Back_Vehicle() {
    if (R_Num <= 0) return;
    R_Num -= 1;
    Click();
    if (R_Num == 0) {
        set_on(Vehicle1, true);
        set_on(Vehicle2, false);
        ShowStats(0);
        keys::Vehicle.set(engine().prefs(), 0);
        set_text(PriceText, "0");
        set_on(Buy2, false);
        set_on(Buy3, false);
        ShowPlayable(true);
    }
    if (R_Num == 1) {
        set_on(Vehicle3, false);
        set_on(Vehicle2, true);
        ShowStats(1);
        keys::Vehicle.set(engine().prefs(), 1);
        ShowOwnership(1);
        Click();
    }
}

void MianMenu::Buy_Vehicle(int a) {
    // Only the two garage vehicles that can be bought; any other argument buys nothing, so no
    // "Vehicle" without a garage pickup is ever stored.
    if (a == 1 || a == 2) {
        Prefs& p = engine().prefs();
        const int coins = keys::TotalCoins.get(p);
        const int price = PriceOf(a);
        if (coins >= price) {
            keys::TotalCoins.set(p, coins - price);
            (a == 1 ? keys::R2_Buy : keys::R3_Buy).set(p, 1);
            set_on(a == 1 ? Buy2 : Buy3, false);
            ShowPlayable(true);
            keys::Vehicle.set(p, a);
            Update_CoinText();
        }
    }
    Click();
}

void MianMenu::Play_Sound() { Click(); }

void MianMenu::UpdtaeCoinsTex(int coin) {
    Prefs& p = engine().prefs();
    keys::TotalCoins.set(p, keys::TotalCoins.get(p) + coin);
    Update_CoinText();
}

void MianMenu::Add500Coins() { UpdtaeCoinsTex(500); }

void MianMenu::Watch_RewardedAD() {
    RewardNum = 0;
    start_routine("LoadReward", LoadReward());
}

Routine MianMenu::LoadReward() {
    set_on(Loading_Pannel, true);
    if (ads()) ads()->LoadRewardedVideo();
    co_await wait_seconds(7.0f);
    set_on(Loading_Pannel, false);
    void (MianMenu::*pay)() = RewardNum == 0   ? &MianMenu::Add500Coins
                            : RewardNum == 1 ? &MianMenu::Unlock_Video_Wheels
                            : RewardNum == 2 ? &MianMenu::Unlock_Video_Flag
                                             : nullptr;
    if (!pay) co_return;
    // Bound to this menu: a reward that arrives after the menu scene has gone pays nothing.
    Ref<MianMenu> self(this);
    MediationHandler::RewardUserDelegate reward = [self, pay] {
        if (MianMenu* m = self.get()) (m->*pay)();
    };
    if (ads()) ads()->ShowRewardedVideo(std::move(reward));
}
