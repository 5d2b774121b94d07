// The timed drive's level controller, on the root object of a player vehicle: reach the
// "Finish" goal before the time runs out and never touch "Fail". Around the drive it applies
// the control mode and weather, holds the truck on its start panel until START, breaks for an
// advertisement 40 s after the start and every 50 s of driving after, pays coins for every
// completion and logs the level's events.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/media/audio.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/graphic.h"
#include "game/missions/level_common.h"

class GamePlay1 : public LevelController {
public:
    static void reflect(engine::TypeBuilder<GamePlay1> t);

    // This engine's stop flag, set by the result sequences: the countdown stops.
    static bool& StopCo(engine::Engine& e) { return e.local<GamePlay1, bool>(); }

    std::vector<engine::Ref<engine::Object>> Level;
    std::vector<int> SetLevelTime;  // seconds per level
    std::vector<engine::Ref<engine::Object>> PlayerStartingPoint;
    engine::Ref<engine::Object> TimerImg;
    engine::Ref<engine::Text> TimerText;
    engine::Ref<engine::Object> RainParticles, Snow_Partical;
    engine::Ref<engine::Object> Control_Left, Control_Right, PlayPannel;
    engine::Ref<engine::Object> WinEffect;
    std::shared_ptr<engine::AudioClip> WinSound;
    engine::Ref<engine::AudioSource> Source;
    engine::Ref<engine::Object> LevelCompletePanel, LevelFailPanel;
    engine::Ref<engine::Object> NextBtn;
    engine::Ref<engine::Object> LoadingAds;
    engine::Ref<engine::Object> AdBreak_Pannel;
    // The start panel, as the checkpoint missions have it: the clock runs from START. Without
    // one the drive starts at once.
    engine::Ref<engine::Object> InstructionPanel;
    engine::Ref<engine::Text> InsText;
    engine::Ref<engine::Text> FailText;    // the failure panel's line: why the level was lost
    engine::Ref<engine::Text> RewardText;  // the completion panel's coins earned
    engine::Ref<engine::Text> CoinsText;   // the completion panel's balance, counting up to the new one

    int LevelTime = 0;
    bool ADS = true;
    bool Timmer_Flag = true;

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Object& other) override;
    // The scene is left (Next, Retry, Home) before the result sequence ended: what it still owed
    // the outcome, its events and its interstitial, is done now.
    void on_destroy() override;

    void InstExit();
    void OnLevelComplete();
    void OnGameComplete() { OnLevelComplete(); }
    void OnGameOver();
    void SetAdTimmer();

    bool is_last_level() const override { return LevelCheck + 1 >= int(Level.size()); }
    int time_limit() const override { return size_t(LevelCheck) < SetLevelTime.size() ? SetLevelTime[size_t(LevelCheck)] : 0; }
    // Less the advertisement breaks, when the clock stands.
    double time_used() const override;
    static int reward(int level) { return 100 * (level + 1); }
    static constexpr const char* time_text = "The time ran out";
    static constexpr const char* fail_zone_text = "You drove into the water";

protected:
    engine::Object* level_root() const override;
    void fail_level(std::string reason) override;

private:
    engine::Routine TimerCo();
    engine::Routine AdBreakCoRoutine();
    engine::Routine Complete_Game();
    engine::Routine Failed();
    engine::Routine ResultPanel(engine::Ref<engine::Object> panel);
    engine::Routine CountCoins(int from);
    // The first ending holds (false for any later one); it takes the drive's breaks with it.
    bool end_level(LevelEnd::State state, std::string reason = {});
    void show_result_interstitial();
    void log_outcome();
    void cancel_break() { cancel_invoke("SetAdTimmer"); }
    void schedule_break(float seconds);
    void set_volume(float v);
    void restore_volume();
    void hold_vehicle(bool held);
    bool online();
    void log_event(std::string_view name);
    // Stops or restarts the countdown (`Timmer_Flag`), counting the seconds it stood.
    void hold_clock(bool held);
    bool interstitial_asked_ = false;
    double stood_ = 0;          // scaled seconds the clock stood in breaks that ended
    double stood_since_ = -1;   // when the break now running stopped it; -1: none runs
    bool events_logged_ = false;
};
