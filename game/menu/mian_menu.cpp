// The menu's panels, settings, level choice and the advertisement sequences around them.
#include "game/menu/mian_menu.h"

#include "ads/admob_ads_manager.h"
#include "engine/core/engine.h"
#include "engine/net/net_system.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "game/menu/change_wheels.h"
#include "game/menu/menu_util.h"
#include "kits/analytics/analytics.h"

using namespace engine;
using namespace menu_util;

void MianMenu::awake() { ins = Ref<MianMenu>(this); }

void MianMenu::start() {
    Prefs& p = engine().prefs();
    engine().set_time_scale(1);
    if (keys::FirstN.get(p) == 0) {
        keys::FirstN.set(p, 1);
        keys::Wheel(0).set(p, 1);
        keys::Flag(0).set(p, 1);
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
    if (ads()) {
        ads()->ShowTopAdaptiveBanner();
        ads()->RequestLowInterstitial();
    }
    auto* net = engine().system<net::Net>();
    auto* events = engine().system<analytics::Analytics>();
    if (net && events && net->reachability.reachable()) {
        events->log_event(analytics::event_app_open);
        events->log_event("GameStart");
    }
}

void MianMenu::Click() {
    if (Sound_Source && Click_Sound) Sound_Source->play_one_shot(Click_Sound);
}

// ------------------------------------------------------------------ panels

void MianMenu::OpenGarage_4m_Main() {
    set_on(Main_Pannel, false);
    Click();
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

void MianMenu::Select_Mode(int ModeNum) {
    Prefs& p = engine().prefs();
    keys::Mode.set(p, ModeNum);
    set_on(Mode_Pannel, false);
    set_child_on(Level_Img, ModeNum, true);
    Click();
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
    const int n = static_cast<int>(Levels.size());
    if (progress && n > 0) {
        const int frontier = progress->get(p);
        for (int i = 0; i < n && i <= frontier; ++i) {
            if (!Levels[i]) continue;
            if (auto* b = Levels[i]->get_component<Button>()) b->set_enabled(true);
            set_child_on(Levels[i], 2, false);
        }
        // A frontier below 0 (never written so by the game) marks nothing rather than reading
        // before the first button.
        if (frontier >= 0) set_child_on(Levels[frontier < n ? frontier : n - 1], 0, true);
    }
    start_routine("Load_AD", Load_AD(LevelSelection_Pannel, true));
}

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

void MianMenu::Select_Level(int no) {
    Click();
    keys::Level.set(engine().prefs(), no);
    set_on(LevelSelection_Pannel, false);
    set_on(Time_Pannel, true);
    if (ads()) ads()->ShowBottomRightLargeBanner();
}

void MianMenu::OpenLevel_4m_TimePannel() {
    set_on(Time_Pannel, false);
    set_on(LevelSelection_Pannel, true);
    Click();
    if (ads()) ads()->HideBottomRightLargeBanner();
}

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
    OpenControl_Optn();
    start_routine("Load_AD", Load_AD(Setting_Pannel, false));
}

void MianMenu::OpenMain_4m_Setting() {
    set_on(Main_Pannel, true);
    set_on(Setting_Pannel, false);
    ShowVehicle(saved_vehicle(engine().prefs()));  // the garage's gear button took them off
    Click();
    if (ads()) ads()->HideBottomRightLargeBanner();
}

void MianMenu::Close_GaragePannel() {
    set_on(Garage_Pannel, false);
    set_on(Vehicle1, false);
    set_on(Setting_Pannel, true);
    set_on(Vehicle2, false);
    set_on(Vehicle3, false);
    OpenControl_Optn();  // a tab open, as from the main panel
    Click();
}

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
    const Ref<Object>* tabs[] = {&Control_Btn, &Drive_Btn, &Sound_Btn};
    const Ref<Object>* contents[] = {&Control_Optn, &Drive_Optn, &Sound_Optn};
    for (int i = 0; i < 3; ++i) {
        set_child_on(*tabs[i], 1, i == chosen);
        set_on(*contents[i], i == chosen);
    }
}

void MianMenu::OpenControl_Optn() { OpenTab(0); }
void MianMenu::OpenDrive_Optn() { OpenTab(1); }
void MianMenu::OpenSound_Optn() { OpenTab(2); }

void MianMenu::SoundSet(float Sound) {
    keys::Sound.set(engine().prefs(), Sound);
    AudioListener::set_volume(engine(), keys::Sound.get(engine().prefs()));
}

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
    for (auto& t : TotalCoin)
        if (t) t->set_text(coins);
}

// ------------------------------------------------------------------ advertisement sequences

Routine MianMenu::Load_AD(ObjectRef Pannel, bool hide) {
    set_on(Loading_Pannel, true);
    if (ads()) {
        ads()->ShowBottomRightLargeBanner();
        ads()->HideTopAdaptiveBanner();
    }
    co_await wait_seconds(1.5f);
    if (ads()) ads()->ShowInterstitial();
    co_await wait_seconds(1.0f);
    if (hide && ads()) ads()->HideBottomRightLargeBanner();
    set_on(Loading_Pannel, false);
    if (ads()) ads()->ShowTopAdaptiveBanner();
    set_on(Pannel, true);
}

// The shared part of the long sequences: overlay and medium banner, a fresh Low-tier
// interstitial, and that interstitial 7 s later.
Routine MianMenu::InterstitialBreak() {
    set_on(Loading_Pannel, true);
    if (ads()) {
        ads()->ShowBottomRightLargeBanner();
        ads()->RequestLowInterstitial();
    }
    co_await wait_seconds(7.0f);
    if (ads()) ads()->ShowInterstitial();
    co_await wait_seconds(0.5f);
}

Routine MianMenu::Load_AD2(ObjectRef Pannel) {
    co_await InterstitialBreak();
    set_on(Loading_Pannel, false);
    set_on(Pannel, true);
}

Routine MianMenu::Load_PannelAD() {
    co_await InterstitialBreak();
    if (ads()) ads()->HideBottomRightLargeBanner();
    set_on(Loading_Pannel, false);
}

Routine MianMenu::Load_Game() {
    co_await InterstitialBreak();
    if (ads()) ads()->HideBottomRightLargeBanner();
    // A level starts only with a truck the player owns (a store saved before that rule may
    // still name one only browsed).
    Prefs& p = engine().prefs();
    if (keys::Vehicle.get(p) != saved_vehicle(p)) keys::Vehicle.set(p, saved_vehicle(p));
    engine().load_scene(scenes::gameplay);
}
