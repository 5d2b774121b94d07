// The timed drive's level controller, on the root object of a player vehicle: reach the
// "Finish" goal before the time runs out and never touch "Fail". Around the drive it applies
// the control mode and weather, breaks for an advertisement 40 s after the start and every
// 50 s of driving after, pays coins for every completion and logs the level's events.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio.h"
#include "engine/ui/graphic.h"

namespace engine {
class Registry;
}

class GamePlay1 : public engine::Component {
public:
    static inline bool StopCo = false;  // set by the result sequences: the countdown stops

    std::vector<engine::Ref<engine::Object>> Level;
    std::vector<int> SetLevelTime;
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

    int LevelCheck = 0;
    int LevelTime = 0;
    bool ADS = true;
    bool Timmer_Flag = true;

    static constexpr int last_level = 19;

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Object& other) override;

    void OnLevelComplete();
    void OnGameComplete() { OnLevelComplete(); }
    void OnGameOver();
    void SetAdTimmer();

private:
    engine::Routine TimerCo();
    engine::Routine AdBreakCoRoutine();
    engine::Routine Complete_Game();
    engine::Routine Failed();
    engine::Routine ResultPanel(engine::Ref<engine::Object> panel);
    void log_result(std::string_view sdk_event, const std::string& event, const std::string& named);
    void cancel_break() { cancel_invoke("SetAdTimmer"); }
    void schedule_break(float seconds);
    void set_volume(float v);
    void restore_volume();
    void hold_vehicle(bool held);
    bool online();
    void log_event(std::string_view name);
};

void register_game_play1_types(engine::Registry& registry);
