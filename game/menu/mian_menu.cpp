// The menu's panels, settings, level choice and the advertisement sequences around them.
#include "game/menu/mian_menu.h"

#include "ads/admob_ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/asset_codecs.h"
#include "engine/media/assets.h"
#include "engine/net/net_system.h"
#include "engine/scenes/registry.h"
#include "game/flow/level_set.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "game/menu/best_time_buttons.h"
#include "game/menu/change_wheels.h"
#include "game/menu/menu_util.h"
#include "kits/analytics/analytics.h"

using namespace engine;
using namespace menu_util;

// Registers fields and handlers under the names that scenes use. Member pointers of different
// types cannot share one initializer list, so there is a table for each field type and each
// handler signature; a new member goes into the table of its type. A string must stay as it is
// when its member is renamed, or the scene bindings to it stop matching.
void MianMenu::reflect(TypeBuilder<MianMenu> t) {
    using M = MianMenu;
    t.name("MianMenu");
    for (auto [name, field] : std::initializer_list<std::pair<const char*, Ref<Object> M::*>>{
             {"Main_Pannel", &M::Main_Pannel}, {"Mode_Pannel", &M::Mode_Pannel},
             {"Weather_Pannel", &M::Weather_Pannel}, {"Time_Pannel", &M::Time_Pannel},
             {"Setting_Pannel", &M::Setting_Pannel}, {"LevelSelection_Pannel", &M::LevelSelection_Pannel},
             {"Level_Img", &M::Level_Img}, {"Garage_Pannel", &M::Garage_Pannel},
             {"Vehicle_Pannel", &M::Vehicle_Pannel}, {"Customize_Pannel", &M::Customize_Pannel},
             {"Exit_Pannel", &M::Exit_Pannel}, {"Loading_Pannel", &M::Loading_Pannel},
             {"LeftDrive", &M::LeftDrive}, {"RightDrive", &M::RightDrive},
             {"Vehicle1", &M::Vehicle1}, {"Vehicle2", &M::Vehicle2}, {"Vehicle3", &M::Vehicle3},
             {"PlayButton", &M::PlayButton}, {"Buy2", &M::Buy2}, {"Buy3", &M::Buy3},
             {"Control_Btn", &M::Control_Btn}, {"Sound_Btn", &M::Sound_Btn}, {"Drive_Btn", &M::Drive_Btn},
             {"Control_Optn", &M::Control_Optn}, {"Sound_Optn", &M::Sound_Optn}, {"Drive_Optn", &M::Drive_Optn},
             {"Tilt_Btn", &M::Tilt_Btn}, {"Arrow_Btn", &M::Arrow_Btn}, {"Steer_Btn", &M::Steer_Btn},
             {"Accleration_Bdry", &M::Accleration_Bdry}, {"Speed_Bdry", &M::Speed_Bdry},
             {"Brake_Bdry", &M::Brake_Bdry}, {"Customization_WheelApply", &M::Customization_WheelApply},
             {"Customization_FlagApply", &M::Customization_FlagApply}, {"Buy_WheelOption", &M::Buy_WheelOption},
             {"Buy_FlagOption", &M::Buy_FlagOption}, {"Wheel_Bar", &M::Wheel_Bar}, {"Flag_Bar", &M::Flag_Bar},
             {"Suspension_Bar", &M::Suspension_Bar}, {"NotEnoughCoins", &M::NotEnoughCoins}})
        t.field(name, field);
    for (auto [name, field] : std::initializer_list<std::pair<const char*, Ref<Text> M::*>>{
             {"SpeedText", &M::SpeedText}, {"AccelerationText", &M::AccelerationText},
             {"BrakeText", &M::BrakeText}, {"PriceText", &M::PriceText}})
        t.field(name, field);
    for (auto [name, field] : std::initializer_list<std::pair<const char*, Ref<Slider> M::*>>{
             {"SoundSlider", &M::SoundSlider}, {"FrontSusp_Slider", &M::FrontSusp_Slider},
             {"RearSusp_Slider", &M::RearSusp_Slider}})
        t.field(name, field);
    for (auto [name, field] : std::initializer_list<std::pair<const char*, int M::*>>{
             {"Vehicle1_Price", &M::Vehicle1_Price}, {"Vehicle2_Price", &M::Vehicle2_Price},
             {"Vehicle3_Price", &M::Vehicle3_Price}})
        t.field(name, field);
    t.field("Levels", &M::Levels)
        .field("Wheel_Buttons", &M::Wheel_Buttons)
        .field("Flag_Buttons", &M::Flag_Buttons)
        .field("TotalCoin", &M::TotalCoin)
        .field("Click_Sound", &M::Click_Sound)
        .field("Sound_Source", &M::Sound_Source);
    // Handlers without an argument.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (M::*)()>>{
             {"OpenGarage_4m_Main", &M::OpenGarage_4m_Main}, {"OpenMain_4m_Garage", &M::OpenMain_4m_Garage},
             {"OpenMode_4m_Garage", &M::OpenMode_4m_Garage}, {"OpenGarage_4m_Mode", &M::OpenGarage_4m_Mode},
             {"OpenMode_4m_Level", &M::OpenMode_4m_Level}, {"OpenLevel_4m_Main", &M::OpenLevel_4m_Main},
             {"BackMain_4m_Level", &M::BackMain_4m_Level}, {"BackLevel_4m_Garage", &M::BackLevel_4m_Garage},
             {"OpenLevel_4m_TimePannel", &M::OpenLevel_4m_TimePannel},
             {"OpenTimePannel_4m_WeatherPannel", &M::OpenTimePannel_4m_WeatherPannel},
             {"PlayGame", &M::PlayGame}, {"OpenSetting_4m_Main", &M::OpenSetting_4m_Main},
             {"OpenMain_4m_Setting", &M::OpenMain_4m_Setting}, {"Close_GaragePannel", &M::Close_GaragePannel},
             {"OpenExitPannel_4m_Main", &M::OpenExitPannel_4m_Main},
             {"BackMain_4m_ExitPannel", &M::BackMain_4m_ExitPannel}, {"Exit", &M::Exit}, {"Show_Ads", &M::Show_Ads},
             {"OpenControl_Optn", &M::OpenControl_Optn}, {"OpenDrive_Optn", &M::OpenDrive_Optn},
             {"OpenSound_Optn", &M::OpenSound_Optn}, {"Left_Drive", &M::Left_Drive}, {"Right_Drive", &M::Right_Drive},
             {"Steer", &M::Steer}, {"Tilt", &M::Tilt}, {"Arrow", &M::Arrow}, {"Update_CoinText", &M::Update_CoinText},
             {"Next_Vehicle", &M::Next_Vehicle}, {"Back_Vehicle", &M::Back_Vehicle}, {"Play_Sound", &M::Play_Sound},
             {"Add500Coins", &M::Add500Coins}, {"Watch_RewardedAD", &M::Watch_RewardedAD},
             {"Open_CustomizationPannel", &M::Open_CustomizationPannel},
             {"Open_VehiclePannel", &M::Open_VehiclePannel}, {"Apply_WheelChange", &M::Apply_WheelChange},
             {"Apply_FlagChange", &M::Apply_FlagChange}, {"Buy_Wheels", &M::Buy_Wheels}, {"Buy_Flag", &M::Buy_Flag},
             {"WatchVideo_BuyWheels", &M::WatchVideo_BuyWheels}, {"WatchVideo_BuyFlag", &M::WatchVideo_BuyFlag},
             {"Unlock_Video_Wheels", &M::Unlock_Video_Wheels}, {"Unlock_Video_Flag", &M::Unlock_Video_Flag},
             {"Check_WheelUnlock", &M::Check_WheelUnlock}, {"Check_FlagUnlock", &M::Check_FlagUnlock}})
        t.method(name, fn);
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (M::*)(int)>>{
             {"Select_Mode", &M::Select_Mode}, {"Select_Level", &M::Select_Level}, {"SelectTime", &M::SelectTime},
             {"SelectWeather", &M::SelectWeather}, {"Buy_Vehicle", &M::Buy_Vehicle},
             {"UpdtaeCoinsTex", &M::UpdtaeCoinsTex}, {"Open_Option_FWS", &M::Open_Option_FWS},
             {"Change_Wheel", &M::Change_Wheel}, {"Change_Flag", &M::Change_Flag}})
        t.method(name, fn);
    t.method("SoundSet", &M::SoundSet)
        .method("OpenUrl", &M::OpenUrl)
        .method("SetFrontSuspensionDistancesBySlider", &M::SetFrontSuspensionDistancesBySlider)
        .method("SetRearSuspensionDistancesBySlider", &M::SetRearSuspensionDistancesBySlider);
}

void MianMenu::awake() {
    ins = Ref<MianMenu>(this);
    // A failed read is caught here so that the rest of the menu still runs; only the garage
    // depends on pickups_.
    try {
        pickups_ = kits::vehicle::read_pickups(Assets::of(engine()).root());
    } catch (const std::exception& e) {
        log_error(std::string("MianMenu: ") + e.what() + "; the garage shows no stats and sells nothing");
    }
}

// Brings the menu into line with the preferences: first-run defaults, then settings, coins, prices
// and the truck on show. Two separate flags mark a first run, FirstN for the garage fittings and
// First for the settings, so either block can run without the other.
void MianMenu::start() {
    Prefs& p = engine().prefs();
    engine().set_time_scale(1);
    if (keys::FirstN.get(p) == 0) {
        keys::FirstN.set(p, 1);
        // Wheel 0 and flag 0 are marked with 1 so that the player begins with one of each.
        keys::Wheel(0).set(p, 1);
        keys::Flag(0).set(p, 1);
        // The sliders' scene values become each truck's first suspension settings. This stands
        // before ShowVehicle below, so the truck is shown after its settings exist.
        const Ref<Object>* vehicles[] = {&Vehicle1, &Vehicle2, &Vehicle3};
        for (auto* v : vehicles)
            if (*v && FrontSusp_Slider)
                if (auto* cw = (*v)->get_component<ChangeWheels>()) cw->Set_FrontSusp_Pref(FrontSusp_Slider->value);
        for (auto* v : vehicles)
            if (*v && RearSusp_Slider)
                if (auto* cw = (*v)->get_component<ChangeWheels>()) cw->Set_RearSusp_Pref(RearSusp_Slider->value);
    }
    if (keys::First.get(p) != 0) {
        AudioListener::set_volume(engine(), keys::Sound.get(p));
        if (SoundSlider) SoundSlider->set_value(keys::Sound.get(p));
        // Saved choices are restored through the same handlers the buttons use, so the stored
        // value and the greyed-out button cannot disagree. The handlers write the same value back,
        // which changes nothing.
        switch (keys::DriveSide.get(p)) {
            case 0: Left_Drive(); break;
            case 1: Right_Drive(); break;
            default: break;  // the buttons keep their scene state
        }
        switch (keys::Control.get(p)) {
            case 0: Steer(); break;
            case 1: Tilt(); break;
            case 2: Arrow(); break;
            default: break;
        }
    } else {
        // On a first run the settings are full volume, left-hand drive and steering wheel;
        // Left_Drive and Steer save their own keys.
        keys::First.set(p, 1);
        keys::Sound.set(p, 1.0f);
        if (SoundSlider) SoundSlider->set_value(keys::Sound.get(p));
        Left_Drive();
        Steer();
    }
    Update_CoinText();
    ShowPrices();
    // The turntable shows the truck the player will drive, as they last fitted it.
    ShowVehicle(saved_vehicle(p));
    // An interstitial is requested this early because Load_AD shows one without requesting it.
    if (ads()) {
        ads()->ShowTopAdaptiveBanner();
        ads()->RequestLowInterstitial();
    }
    // Both systems are optional, and the start events are logged only when the network is
    // reachable at this moment; they are not kept for later.
    auto* net = engine().system<net::Net>();
    auto* events = engine().system<analytics::Analytics>();
    if (net && events && net->reachability.reachable()) {
        events->log_event(analytics::event_app_open);
        events->log_event("GameStart");
    }
}

// Silent when either the source or the clip is not set, so handlers call it without a check.
void MianMenu::Click() {
    if (Sound_Source && Click_Sound) Sound_Source->play_one_shot(Click_Sound);
}

// ------------------------------------------------------------------ panels

void MianMenu::OpenGarage_4m_Main() {
    set_on(Main_Pannel, false);
    Click();
    // The garage is reset while it is still hidden; Load_AD switches the panel on about 2.5 s
    // later.
    GarageReset();
    start_routine("Load_AD", Load_AD(Garage_Pannel, true));
}

void MianMenu::OpenMain_4m_Garage() {
    set_on(Main_Pannel, true);
    set_on(Garage_Pannel, false);
    PreviewRevert();
    ShowVehicle(saved_vehicle(engine().prefs()));  // not a truck only browsed
    if (ads()) ads()->showSAdaptiveBanner(MediationHandler::AdPosition::top);
    Click();
}

// The large banner shown here stays up on the mode panel. It is hidden by OpenGarage_4m_Mode on
// the way back, or by Load_AD once a mode is chosen.
void MianMenu::OpenMode_4m_Garage() {
    set_on(Garage_Pannel, false);
    set_on(Mode_Pannel, true);
    Click();
    if (ads()) ads()->ShowBottomRightLargeBanner();
}

void MianMenu::OpenGarage_4m_Mode() {
    if (ads()) ads()->HideBottomRightLargeBanner();
    set_on(Garage_Pannel, true);
    set_on(Mode_Pannel, false);
    Click();
    GarageReset();
}

// Saves the mode, rebuilds the lock state of every button in Levels and opens the level panel
// after an advertisement. It can be called again at any time, since the state is built from the
// preferences and not from what the buttons showed before.
void MianMenu::Select_Mode(int ModeNum) {
    Prefs& p = engine().prefs();
    keys::Mode.set(p, ModeNum);
    set_on(Mode_Pannel, false);
    set_child_on(Level_Img, ModeNum, true);
    Click();
    // All buttons are locked first, because the mode chosen before may have opened more of them.
    // Child 2 is on while a level is locked; child 0 marks the furthest open level.
    for (auto& level : Levels) {
        if (!level) continue;
        if (auto* b = level->get_component<Button>()) b->set_enabled(false);
        set_child_on(level, 2, true);
        set_child_on(level, 0, false);
    }
    // Mode 0 plays the level set the mode panel chose, with that set's own frontier.
    const keys::IntKey* progress = ModeNum == 0 ? &keys::FrontierOf(keys::LevelSet.get(p))
                                 : ModeNum == 1 ? &keys::MissionPark
                                 : ModeNum == 2 ? &keys::MissionStunt
                                                : nullptr;
    // A mode other than 0, 1 or 2 has no progress key, so its buttons all stay locked. An empty
    // Levels is left out too, as the mark below needs a last button to fall back on.
    const int n = static_cast<int>(Levels.size());
    if (progress && n > 0) {
        const int frontier = progress->get(p);
        // With 10 buttons, a frontier of 3 opens buttons 0 to 3 and marks button 3; a frontier of
        // 12 opens all ten and marks button 9.
        for (int i = 0; i < n && i <= frontier; ++i) {
            if (!Levels[i]) continue;
            if (auto* b = Levels[i]->get_component<Button>()) b->set_enabled(true);
            set_child_on(Levels[i], 2, false);
        }
        // A frontier below 0 (never written so by the game) marks nothing rather than reading
        // before the first button.
        if (frontier >= 0) set_child_on(Levels[frontier < n ? frontier : n - 1], 0, true);
    }
    // Each button's best time and stars, of the set the level scene will load.
    best_time_buttons::show_records(engine(), Levels, chosen_level_set(p).name);
    // hide is true, so the large banner left by the mode panel is gone when the level panel
    // appears.
    start_routine("Load_AD", Load_AD(LevelSelection_Pannel, true));
}

// Brings back the large banner that Load_AD hid when the level panel was opened.
void MianMenu::OpenMode_4m_Level() {
    if (ads()) ads()->ShowBottomRightLargeBanner();
    set_on(Mode_Pannel, true);
    set_on(LevelSelection_Pannel, false);
    Click();
}

void MianMenu::OpenLevel_4m_Main() {
    set_on(Main_Pannel, false);
    set_on(LevelSelection_Pannel, true);
    Click();
    if (ads()) ads()->showSAdaptiveBanner(MediationHandler::AdPosition::top);
}

void MianMenu::BackMain_4m_Level() {
    set_on(Main_Pannel, true);
    set_on(LevelSelection_Pannel, false);
    Click();
}

void MianMenu::BackLevel_4m_Garage() {
    set_on(LevelSelection_Pannel, true);
    set_on(Garage_Pannel, false);
    Click();
}

// The number is stored as the level's index, counted from 0 as the generated buttons pass it. The
// level is not started yet: time and weather are chosen first.
void MianMenu::Select_Level(int no) {
    Click();
    keys::Level.set(engine().prefs(), no);
    set_on(LevelSelection_Pannel, false);
    set_on(Time_Pannel, true);
    if (ads()) ads()->ShowBottomRightLargeBanner();
}

// Goes back from the time panel to the levels, so the banner that Select_Level put up has to come
// down.
void MianMenu::OpenLevel_4m_TimePannel() {
    set_on(Time_Pannel, false);
    set_on(LevelSelection_Pannel, true);
    Click();
    if (ads()) ads()->HideBottomRightLargeBanner();
}

// The banner asked for here stays through the weather panel until Load_Game hides it.
void MianMenu::SelectTime(int time) {
    keys::Time.set(engine().prefs(), time);
    Click();
    set_on(Time_Pannel, false);
    set_on(Weather_Pannel, true);
    if (ads()) ads()->ShowBottomRightLargeBanner();
}

void MianMenu::OpenTimePannel_4m_WeatherPannel() {
    set_on(Weather_Pannel, false);
    set_on(Time_Pannel, true);
    Click();
}

// The last choice before play: the weather must be saved before PlayGame, whose routine ends by
// loading the level scene.
void MianMenu::SelectWeather(int weather) {
    keys::Weather.set(engine().prefs(), weather);
    Click();
    set_on(Weather_Pannel, false);
    PlayGame();
}

void MianMenu::PlayGame() {
    Click();
    start_routine("Load_Game", Load_Game());
}

void MianMenu::OpenSetting_4m_Main() {
    set_on(Main_Pannel, false);
    Click();
    // Picks the tab while the panel is still hidden, so that it appears with the control options
    // open.
    OpenControl_Optn();
    // hide is false, so the large banner stays beside the settings until OpenMain_4m_Setting hides
    // it.
    start_routine("Load_AD", Load_AD(Setting_Pannel, false));
}

void MianMenu::OpenMain_4m_Setting() {
    set_on(Main_Pannel, true);
    set_on(Setting_Pannel, false);
    ShowVehicle(saved_vehicle(engine().prefs()));  // the garage's gear button took them off
    Click();
    if (ads()) ads()->HideBottomRightLargeBanner();
}

// Goes from the garage straight to the settings, without the loading overlay or an advertisement.
// All three trucks go off, whichever was on show; OpenMain_4m_Setting puts the saved one back.
void MianMenu::Close_GaragePannel() {
    set_on(Garage_Pannel, false);
    set_on(Vehicle1, false);
    set_on(Setting_Pannel, true);
    set_on(Vehicle2, false);
    set_on(Vehicle3, false);
    OpenControl_Optn();  // a tab open, as from the main panel
    Click();
}

// The exit panel appears only after the 7.5 s of InterstitialBreak. Load_AD2 leaves the banner up,
// so BackMain_4m_ExitPannel is the one that hides it.
void MianMenu::OpenExitPannel_4m_Main() {
    set_on(Main_Pannel, false);
    if (ads()) ads()->ShowBottomRightLargeBanner();
    start_routine("Load_AD2", Load_AD2(Exit_Pannel));
}

void MianMenu::BackMain_4m_ExitPannel() {
    set_on(Exit_Pannel, false);
    set_on(Main_Pannel, true);
    if (ads()) ads()->HideBottomRightLargeBanner();
}

void MianMenu::Exit() {
    Click();
    engine().request_quit();
}

void MianMenu::OpenUrl(std::string url) {
    net::install_net(engine()).opener.open(url);
    Click();
}

void MianMenu::Show_Ads() { start_routine("Load_PannelAD", Load_PannelAD()); }

// ------------------------------------------------------------------ settings

// Highlights one settings tab (0 control, 1 drive, 2 sound) and shows its contents.
void MianMenu::OpenTab(int chosen) {
    // The two arrays are matched by index, so a new tab needs its button and its contents at the
    // same position, and the loop limit raised.
    const Ref<Object>* tabs[] = {&Control_Btn, &Drive_Btn, &Sound_Btn};
    const Ref<Object>* contents[] = {&Control_Optn, &Drive_Optn, &Sound_Optn};
    for (int i = 0; i < 3; ++i) {
        // Child 1 of a tab button is its highlight. The tabs not chosen are switched off in the
        // same pass, so exactly one is open for a value of 0 to 2.
        set_child_on(*tabs[i], 1, i == chosen);
        set_on(*contents[i], i == chosen);
    }
}

void MianMenu::OpenControl_Optn() { OpenTab(0); }
void MianMenu::OpenDrive_Optn() { OpenTab(1); }
void MianMenu::OpenSound_Optn() { OpenTab(2); }

// The listener gets the value read back from the store, so what is heard now is what the next
// start will restore.
void MianMenu::SoundSet(float Sound) {
    keys::Sound.set(engine().prefs(), Sound);
    AudioListener::set_volume(engine(), keys::Sound.get(engine().prefs()));
}

// The side in use has its button disabled, which both marks it and stops a second press. The saved
// 0 and Right_Drive's 1 must match the switch in start.
void MianMenu::Left_Drive() {
    set_interactable(LeftDrive, false);
    set_interactable(RightDrive, true);
    keys::DriveSide.set(engine().prefs(), 0);
}

void MianMenu::Right_Drive() {
    set_interactable(LeftDrive, true);
    set_interactable(RightDrive, false);
    keys::DriveSide.set(engine().prefs(), 1);
}

// Steer, Tilt and Arrow save 0, 1 and 2, the values that start switches on. Each sets all three
// buttons, so the one disabled by the last choice becomes usable again.
void MianMenu::Steer() {
    set_interactable(Arrow_Btn, true);
    set_interactable(Tilt_Btn, true);
    set_interactable(Steer_Btn, false);
    keys::Control.set(engine().prefs(), 0);
}

void MianMenu::Tilt() {
    set_interactable(Arrow_Btn, true);
    set_interactable(Tilt_Btn, false);
    set_interactable(Steer_Btn, true);
    keys::Control.set(engine().prefs(), 1);
}

void MianMenu::Arrow() {
    set_interactable(Arrow_Btn, false);
    set_interactable(Tilt_Btn, true);
    set_interactable(Steer_Btn, true);
    keys::Control.set(engine().prefs(), 2);
}

void MianMenu::Update_CoinText() {
    const std::string coins = std::to_string(keys::TotalCoins.get(engine().prefs()));
    // Several panels can each have a coin label; empty entries in the list are skipped.
    for (auto& t : TotalCoin)
        if (t) t->set_text(coins);
}

// ------------------------------------------------------------------ advertisement sequences

Routine MianMenu::Load_AD(ObjectRef Pannel, bool hide) {
    // The overlay covers the menu while the sequence runs, since the panel before it is usually
    // off already and Pannel comes on only at the end. Pannel is a by-value parameter, so the
    // routine keeps its own copy across the waits.
    set_on(Loading_Pannel, true);
    if (ads()) {
        ads()->ShowBottomRightLargeBanner();
        ads()->HideTopAdaptiveBanner();
    }
    // ads() is asked again after each wait instead of being kept in a variable, as the manager may
    // have changed while the routine was suspended.
    co_await wait_seconds(1.5f);
    if (ads()) ads()->ShowInterstitial();
    co_await wait_seconds(1.0f);
    // Only the large banner depends on hide; the overlay goes off and the top banner returns in
    // both cases.
    if (hide && ads()) ads()->HideBottomRightLargeBanner();
    set_on(Loading_Pannel, false);
    if (ads()) ads()->ShowTopAdaptiveBanner();
    set_on(Pannel, true);
}

// The shared part of the long sequences: overlay and medium banner, a fresh Low-tier
// interstitial, and that interstitial 7 s later.
Routine MianMenu::InterstitialBreak() {
    // Leaves the overlay and the banner on when it ends, so each caller must take down what it
    // does not want to keep.
    set_on(Loading_Pannel, true);
    if (ads()) {
        ads()->ShowBottomRightLargeBanner();
        ads()->RequestLowInterstitial();
    }
    // The wait gives the interstitial just requested time to load; together with the half second
    // after showing it, the break lasts 7.5 s.
    co_await wait_seconds(7.0f);
    if (ads()) ads()->ShowInterstitial();
    co_await wait_seconds(0.5f);
}

// Keeps the large banner up behind the panel it opens, unlike Load_PannelAD and Load_Game.
Routine MianMenu::Load_AD2(ObjectRef Pannel) {
    co_await InterstitialBreak();
    set_on(Loading_Pannel, false);
    set_on(Pannel, true);
}

// Opens no panel: when the overlay goes off, the player is back on whatever was showing before.
Routine MianMenu::Load_PannelAD() {
    co_await InterstitialBreak();
    if (ads()) ads()->HideBottomRightLargeBanner();
    set_on(Loading_Pannel, false);
}

// Takes the overlay down at no point, so it still covers the menu when the level scene is
// requested.
Routine MianMenu::Load_Game() {
    co_await InterstitialBreak();
    if (ads()) ads()->HideBottomRightLargeBanner();
    // A level starts only with a truck the player owns (a store saved before that rule may
    // still name one only browsed).
    Prefs& p = engine().prefs();
    // A stored truck 2 whose R3_Buy is not 1 makes saved_vehicle return 0, and that 0 is written
    // back. It has to happen before load_scene, so that the level finds the corrected choice.
    if (keys::Vehicle.get(p) != saved_vehicle(p)) keys::Vehicle.set(p, saved_vehicle(p));
    engine().load_scene(scenes::gameplay);
}
