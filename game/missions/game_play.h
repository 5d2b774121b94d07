// GamePlay: the checkpoint mission controller on a player vehicle. It places the vehicle at the
// chosen level's start, shows the instructions, counts the level's time down once they are
// closed, leads from checkpoint to checkpoint with the arrow, parks in bays, fails in water and
// runs the completion and failure sequences that show the result panels and stop time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/graphic.h"
#include "game/missions/level_common.h"

class GamePlay : public LevelController {
public:
    static void reflect(engine::TypeBuilder<GamePlay> t);

    // Scene-set.
    std::vector<engine::Ref<engine::Object>> Level;  // one root per level
    std::vector<int> SetLevelTime;                    // seconds per level
    std::vector<engine::Ref<engine::Object>> PlayerStartingPoint;
    std::vector<engine::Ref<engine::Object>> TruckSetPos;
    std::vector<engine::Ref<engine::Object>> JoinCars;  // towed car of each towing level, in order
    std::vector<int> Towing;                            // level indexes that tow, JoinCars[k] for Towing[k]
    std::vector<std::string> Instructions;   // ours: per level, its own text; empty: the usual one
    engine::Ref<engine::Object> join1, join2;
    engine::Ref<engine::Object> InstructionPanel;
    engine::Ref<engine::Text> InsText, TimerText, CheckText;
    engine::Ref<engine::Object> Arrow, CameraView;
    engine::Ref<engine::Object> LevelCompletePanel, GameOverPanel, NextBtn;
    engine::Ref<engine::Object> DriveCamera, Camera1, Camera2;
    engine::Ref<engine::Object> ster, tillt;
    std::shared_ptr<engine::AudioClip> CpSound;
    engine::Ref<engine::AudioSource> Source;
    engine::Ref<engine::Text> FailText;  // the failure panel's line: why the level was lost

    // State (`LevelCheck`, the level played, is the base's).
    int LevelTime = 0;
    engine::Ref<engine::Object> CPs;
    std::vector<engine::Ref<engine::Object>> CheckPoint;
    int TotalCheckPoints = 0;
    int count = 0;
    int i = 0;
    int counter = 0;
    engine::Ref<engine::Object> target;
    float time = 0;  // seconds spent in parking bays, never reset
    int cam = 0;
    bool ArrowOn = true;
    bool fail = true;

    // This engine's stop flag: the countdown stops while it is set (by the completion, failure
    // and finish sequences).
    static bool& StopCo(engine::Engine& e) { return e.local<GamePlay, bool>(); }

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Object& other) override;
    void on_trigger_stay(engine::Object& other) override;
    void on_collision_enter(const engine::Collision& contact) override;

    void InstExit();
    void CameraChange();
    void Steer();
    void Tilt();
    void OnLevelComplete();
    void OnGameOver();
    void SetLevel();
    // The finish cube, for LevelComplete on this truck: counts it and ends the level as won.
    // False when the level had already ended.
    bool reach_finish_marker();
    bool is_last_level() const override { return LevelCheck + 1 >= int(Level.size()); }
    int time_limit() const override { return size_t(LevelCheck) < SetLevelTime.size() ? SetLevelTime[size_t(LevelCheck)] : 0; }
    // The entry of JoinCars that the level played pulls; -1 when it tows nothing.
    int towed_car() const;
    bool is_towing() const { return towed_car() >= 0; }

    static constexpr const char* towing_text = "PULL THE CAR\nFOLLOW CHECKPOINT \nGO TO FINAL POINT ";
    static constexpr const char* driving_text = "GO TO LOCATION\nFOLLOW CHECKPOINT ";
    static constexpr const char* time_text = "The time ran out";
    static constexpr const char* water_text = "The truck went into the water";

protected:
    engine::Object* level_root() const override;
    void fail_level(std::string reason) override;

private:
    engine::Routine TimerCo();
    engine::Routine Complete();
    engine::Routine Failed();
    engine::Routine PlayerWait();
    void refresh_progress();
    void next_checkpoint(bool aim_arrow);
    void celebrate(const engine::Object& gate);
    void freeze_vehicle();
    void enter_water();
    // Begins the won ending and stops the countdown; false when the level had already ended.
    bool win();
    bool is_current_step(const engine::Object& o) const;
};

