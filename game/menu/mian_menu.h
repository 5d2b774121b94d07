// MianMenu: the menu scene's controller. It switches the menu's panels, keeps the settings,
// runs the garage (vehicles, coins, rewarded videos) and the customization page, and starts a
// level. Everything the player chooses is written to the preference store at once; the level
// scene reads it from there. Buttons, sliders and toggles of the scene call the handlers by
// name (see register.cpp).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/media/audio.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "kits/vehicle/pickup_data.h"

class MianMenu : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<MianMenu> t);

    using ObjectRef = engine::Ref<engine::Object>;

    // Panels and pages.
    ObjectRef Main_Pannel, Mode_Pannel, Weather_Pannel, Time_Pannel, Setting_Pannel, LevelSelection_Pannel;
    ObjectRef Level_Img;  // header of the level panel: child n for mode n
    ObjectRef Garage_Pannel, Vehicle_Pannel, Customize_Pannel, Exit_Pannel, Loading_Pannel;
    ObjectRef LeftDrive, RightDrive;  // with a Button each
    ObjectRef Vehicle1, Vehicle2, Vehicle3;  // the garage pickups, each with ChangeWheels
    ObjectRef PlayButton;  // with a Button; child 0 is its active look
    ObjectRef Buy2, Buy3;
    ObjectRef Control_Btn, Sound_Btn, Drive_Btn;  // settings tabs; child 1 is the highlight
    ObjectRef Control_Optn, Sound_Optn, Drive_Optn;
    ObjectRef Tilt_Btn, Arrow_Btn, Steer_Btn;  // with a Button each
    ObjectRef Accleration_Bdry, Speed_Bdry, Brake_Bdry;  // with an Image each (fill 0..1)
    ObjectRef Customization_WheelApply, Customization_FlagApply;  // with a Button; child 0 active look
    ObjectRef Buy_WheelOption, Buy_FlagOption;
    ObjectRef Wheel_Bar, Flag_Bar, Suspension_Bar;
    std::vector<ObjectRef> Levels;  // level buttons: Button, child 0 marker, child 2 lock
    std::vector<ObjectRef> Wheel_Buttons, Flag_Buttons;  // child 0 tick, child 1 lock
    std::vector<engine::Ref<engine::Text>> TotalCoin;
    std::shared_ptr<engine::AudioClip> Click_Sound;
    engine::Ref<engine::AudioSource> Sound_Source;
    engine::Ref<engine::Text> SpeedText, AccelerationText, BrakeText, PriceText;
    engine::Ref<engine::Slider> SoundSlider;
    engine::Ref<engine::Slider> FrontSusp_Slider, RearSusp_Slider;
    int R_Num = 0;          // vehicle shown in the garage, 0..2
    int Wheel_Number = 0;   // wheel style previewed
    int Flag_Number = 0;    // flag previewed
    // Prices in coins, one per garage vehicle; vehicle 0 is always owned. -1 (a scene that sets
    // none): the vehicle data file's price.
    int Vehicle1_Price = -1, Vehicle2_Price = -1, Vehicle3_Price = -1;
    std::string Vehicle = "PIckUp1";  // customization name of the vehicle being customized
    int RewardNum = 0;                // next rewarded video pays: 0 coins, 1 wheel, 2 flag
    // Ours: the note a refused purchase shows ("Not enough coins ..."), hidden a few seconds later.
    ObjectRef NotEnoughCoins;

    // The live menu; empty outside the menu scene.
    static inline engine::Ref<MianMenu> ins;

    void awake() override;
    void start() override;

    // Panels.
    void OpenGarage_4m_Main();
    void OpenMain_4m_Garage();
    void OpenMode_4m_Garage();
    void OpenGarage_4m_Mode();
    void Select_Mode(int ModeNum);
    void OpenMode_4m_Level();
    void OpenLevel_4m_Main();
    void BackMain_4m_Level();
    void BackLevel_4m_Garage();
    void Select_Level(int no);
    void OpenLevel_4m_TimePannel();
    void SelectTime(int time);
    void OpenTimePannel_4m_WeatherPannel();
    void SelectWeather(int weather);
    void PlayGame();
    void OpenSetting_4m_Main();
    void OpenMain_4m_Setting();
    void Close_GaragePannel();
    void OpenExitPannel_4m_Main();
    void BackMain_4m_ExitPannel();
    void Exit();
    void OpenUrl(std::string url);
    void Show_Ads();

    // Settings.
    void OpenControl_Optn();
    void OpenDrive_Optn();
    void OpenSound_Optn();
    void SoundSet(float Sound);
    void Left_Drive();
    void Right_Drive();
    void Steer();
    void Tilt();
    void Arrow();
    void Update_CoinText();

    // Garage.
    void GarageReset();
    void Next_Vehicle();
    void Back_Vehicle();
    void Buy_Vehicle(int a);
    void Play_Sound();
    void UpdtaeCoinsTex(int coin);
    void Add500Coins();
    void Watch_RewardedAD();

    // Customization.
    void Open_CustomizationPannel();
    void Open_VehiclePannel();
    void Open_Option_FWS(int num);
    void Change_Wheel(int num);
    void Change_Flag(int num);
    void Apply_WheelChange();
    void Apply_FlagChange();
    void Buy_Wheels();
    void Buy_Flag();
    void WatchVideo_BuyWheels();
    void WatchVideo_BuyFlag();
    void Unlock_Video_Wheels();
    void Unlock_Video_Flag();
    void Check_WheelUnlock();
    void Check_FlagUnlock();
    void PreviewRevert();
    void SetFrontSuspensionDistancesBySlider(engine::Object* slider);
    void SetRearSuspensionDistancesBySlider(engine::Object* slider);

    // Timed routines.
    engine::Routine Load_AD(ObjectRef Pannel, bool hide);
    engine::Routine Load_AD2(ObjectRef Pannel);
    engine::Routine Load_PannelAD();
    engine::Routine Load_Game();
    engine::Routine LoadReward();

private:
    engine::Routine InterstitialBreak();
    void OpenTab(int chosen);
    void Click();
    void ShowStats(int vehicle);
    void ShowPlayable(bool on);
    void ShowPrices();
    void ShowVehicle(int vehicle);
    void ShowGarageVehicle(int vehicle);
    void ShowNotEnoughCoins();
    int PriceOf(int vehicle) const;
    void RefreshVehicleName();
    // Wheel (kind 0) or flag (kind 1) preview.
    void Preview(int kind, int num);
    void BuyItem(int kind);
    void UnlockItem(int kind);
    void SuspensionFromSlider(engine::Object* slider, bool front);

    std::vector<kits::vehicle::PickupData> pickups_;  // the vehicle data file's, in garage order
};
