#include "game/menu/register.h"

#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"
#include "game/menu/change_wheels.h"
#include "game/menu/level_selection.h"
#include "game/menu/menu_links.h"
#include "game/menu/mian_menu.h"

using namespace engine;

namespace {

void register_mian_menu(Registry& registry) {
    using M = MianMenu;
    auto t = registry.add<M>("MianMenu");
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

void register_level_selection(Registry& registry) {
    using L = levelSelection;
    auto t = registry.add<L>("levelSelection");
    for (auto [name, field] : std::initializer_list<std::pair<const char*, Ref<Object> L::*>>{
             {"main", &L::main}, {"mission", &L::mission}, {"levelsel", &L::levelsel}, {"SoundOn", &L::SoundOn},
             {"SoundOff", &L::SoundOff}, {"loding", &L::loding}, {"Tractor1", &L::Tractor1},
             {"Tractor2", &L::Tractor2}, {"Tractor3", &L::Tractor3}, {"Next", &L::Next}, {"Back", &L::Back},
             {"VechilePannel", &L::VechilePannel}, {"LockedButton", &L::LockedButton},
             {"LockedButton2", &L::LockedButton2}, {"Lnext1", &L::Lnext1}, {"Lnext2", &L::Lnext2},
             {"Lback1", &L::Lback1}, {"Lback2", &L::Lback2}, {"one", &L::one}, {"two", &L::two},
             {"three", &L::three}, {"PlayButton", &L::PlayButton}})
        t.field(name, field);
    t.field("b", &L::b)
        .field("aud", &L::aud)
        .field("clip", &L::clip)
        .field("Tractor1_M", &L::Tractor1_M)
        .field("Tractor1_T", &L::Tractor1_T);
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (L::*)()>>{
             {"ActiveMissionFromMain", &L::ActiveMissionFromMain}, {"ActiveLevelFromMain", &L::ActiveLevelFromMain},
             {"BackToMissionFromLevel", &L::BackToMissionFromLevel}, {"BackMainFromMission", &L::BackMainFromMission},
             {"BackMainFromLevel", &L::BackMainFromLevel}, {"BackVechile", &L::BackVechile},
             {"PlayGame", &L::PlayGame}, {"AdShow", &L::AdShow}, {"PlayAudio", &L::PlayAudio}, {"Quit", &L::Quit},
             {"Back1", &L::Back1}, {"Back2", &L::Back2}, {"next2", &L::next2}, {"SetSound", &L::SetSound},
             {"NextCar", &L::NextCar}, {"BackCar", &L::BackCar}})
        t.method(name, fn);
    t.method("setlevel", &L::setlevel)
        .method("SetTractorTexture", &L::SetTractorTexture)
        .method("Sound", &L::Sound)
        .method("OpenUrl", &L::OpenUrl);
}

}  // namespace

void register_menu_types(Registry& registry) {
    registry.add<ChangeWheels>("ChangeWheels")
        .field("Fl_Wheels", &ChangeWheels::Fl_Wheels)
        .field("Fr_Wheels", &ChangeWheels::Fr_Wheels)
        .field("Rl_Wheels", &ChangeWheels::Rl_Wheels)
        .field("Rr_Wheels", &ChangeWheels::Rr_Wheels)
        .field("Vehicle", &ChangeWheels::Vehicle)
        .field("Flag", &ChangeWheels::Flag)
        .field("Flag_Material", &ChangeWheels::Flag_Material);
    register_mian_menu(registry);
    register_level_selection(registry);
    registry.add<LevelSets>("LevelSets")
        .field("Menu", &LevelSets::Menu)
        .field("Buttons", &LevelSets::Buttons)
        .field("Counts", &LevelSets::Counts)
        .field("Titles", &LevelSets::Titles)
        .method("Select_Set", &LevelSets::Select_Set);
    registry.add<SceneLink>("SceneLink").method("Load", &SceneLink::Load);
    registry.add<ShowroomVehicle>("ShowroomVehicle");
}
