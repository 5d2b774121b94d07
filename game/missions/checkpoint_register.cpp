/*
 * Builds the table through which the mission components can be reached by name: one add call per
 * type, with its member pointers chained on as fields and methods. The function keeps no state and
 * only fills the registry it is given. Some types, KeyClick and CarActive among them, also list
 * their members in a reflect function of their own, so the same names stand in two places and a
 * change to one leaves the other as it was. The quoted names are plain strings, which the compiler
 * cannot check against the member beside them.
 */
#include "game/missions/checkpoint_register.h"

#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"
#include "game/missions/drivable_area.h"
#include "game/missions/finish_points.h"
#include "game/missions/game_play.h"
#include "game/missions/level_autopilot.h"
#include "game/missions/level_props.h"
#include "game/missions/level_records.h"

void register_checkpoint_types(engine::Registry& r) {
    // The strings follow the members letter for letter, ster and tillt included; a tidier spelling
    // here would no longer match scene data that uses the present one. LevelCheck and ending,
    // which LevelComplete uses, are not on the list, so this table does not expose them.
    r.add<GamePlay>("GamePlay")
        .field("Level", &GamePlay::Level)
        .field("SetLevelTime", &GamePlay::SetLevelTime)
        .field("PlayerStartingPoint", &GamePlay::PlayerStartingPoint)
        .field("TruckSetPos", &GamePlay::TruckSetPos)
        .field("JoinCars", &GamePlay::JoinCars)
        .field("join1", &GamePlay::join1)
        .field("join2", &GamePlay::join2)
        .field("InstructionPanel", &GamePlay::InstructionPanel)
        .field("InsText", &GamePlay::InsText)
        .field("TimerText", &GamePlay::TimerText)
        .field("CheckText", &GamePlay::CheckText)
        .field("Arrow", &GamePlay::Arrow)
        .field("CameraView", &GamePlay::CameraView)
        .field("LevelCompletePanel", &GamePlay::LevelCompletePanel)
        .field("GameOverPanel", &GamePlay::GameOverPanel)
        .field("NextBtn", &GamePlay::NextBtn)
        .field("DriveCamera", &GamePlay::DriveCamera)
        .field("Camera1", &GamePlay::Camera1)
        .field("Camera2", &GamePlay::Camera2)
        .field("ster", &GamePlay::ster)
        .field("tillt", &GamePlay::tillt)
        .field("CpSound", &GamePlay::CpSound)
        .field("Source", &GamePlay::Source)
        .field("FailText", &GamePlay::FailText)
        .method("InstExit", &GamePlay::InstExit)
        .method("CameraChange", &GamePlay::CameraChange)
        .method("Steer", &GamePlay::Steer)
        .method("Tilt", &GamePlay::Tilt)
        .method("OnLevelComplete", &GamePlay::OnLevelComplete)
        .method("OnGameOver", &GamePlay::OnGameOver);
    // Both references are passed on to show_completion once a finish marker has been accepted.
    r.add<LevelComplete>("LevelComplete")
        .field("CompletePanel", &LevelComplete::CompletePanel)
        .field("NextBtn", &LevelComplete::NextBtn);
    r.add<ThirdScript>("ThirdScript")
        .field("arrow", &ThirdScript::arrow)
        .field("Buton1", &ThirdScript::Buton1)
        .field("Buton2", &ThirdScript::Buton2)
        .field("ButonHand", &ThirdScript::ButonHand)
        .field("CameraOn", &ThirdScript::CameraOn)
        .field("JoyStick", &ThirdScript::JoyStick);
    r.add<CharacterControl>("CharacterControl")
        .field("speed", &CharacterControl::speed)
        .field("sensitivity", &CharacterControl::sensitivity);
    r.add<MobileControl>("MobileControl").field("player", &MobileControl::player).field("speed", &MobileControl::speed);
    r.add<Passanger>("Passanger").method("WalkAnim", &Passanger::WalkAnim).method("SetAnim", &Passanger::SetAnim);
    // The order of Car matters, because the saved vehicle number is used as its index: a saved 2
    // shows the third entry.
    r.add<CarActive>("CarActive").field("Car", &CarActive::Car);

    r.add<ParkedSwitch>("ParkedSwitch")
        .field("show", &ParkedSwitch::show)
        .field("hide", &ParkedSwitch::hide)
        .field("driver", &ParkedSwitch::driver)
        .field("delay", &ParkedSwitch::delay);
    r.add<Boarding>("Boarding")
        .field("passengers", &Boarding::passengers)
        .field("walk_speed", &Boarding::walk_speed)
        .field("delay", &Boarding::delay);
    r.add<TowHitch>("TowHitch").field("hook", &TowHitch::hook).field("bar_length", &TowHitch::bar_length);
    r.add<TowBar>("TowBar").field("hitch", &TowBar::hitch);
    // An entry of keys that maps to Key::none is skipped, and the remaining entries still work.
    r.add<KeyClick>("KeyClick").field("keys", &KeyClick::keys).field("free_cursor", &KeyClick::free_cursor);
    r.add<LateTaps>("LateTaps").field("delay", &LateTaps::delay);
    r.add<TouchPadsSwitch>("TouchPadsSwitch")
        .field("keyboard", &TouchPadsSwitch::keyboard)
        .field("touch", &TouchPadsSwitch::touch);
    r.add<LevelInfo>("LevelInfo").field("index", &LevelInfo::index).field("time", &LevelInfo::time);
    r.add<LevelTable>("LevelTable");
    // With no points in paths only floor can put a position outside, and margin then has no
    // effect.
    r.add<DrivableArea>("DrivableArea")
        .field("paths", &DrivableArea::paths)
        .field("margin", &DrivableArea::margin)
        .field("floor", &DrivableArea::floor);
    r.add<LevelAutopilot>("LevelAutopilot")
        .field("cruise_speed", &LevelAutopilot::cruise_speed)
        .field("tow_speed", &LevelAutopilot::tow_speed);
}
