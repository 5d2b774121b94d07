// The level scene's menu: pause and settings panels, the control-mode buttons, and the
// operations behind every button that leaves or restarts a level (the result panels use them
// too). It asks the ad manager for the level's banners and for an interstitial on pause.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

class PauseGame : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<PauseGame> t);

    engine::Ref<engine::Object> Paused;
    engine::Ref<engine::Object> LoadingAd;
    engine::Ref<engine::Object> ster, tillt, Both;  // control-mode buttons
    engine::Ref<engine::Object> SettingPannel;

    void start() override;
    // Escape or the gamepad's start button pauses, and resumes when paused.
    void update() override;
    // The app leaving the screen pauses a level in play as the pause button does; a result
    // panel, a level already paused or in its settings, and our own full-screen ad stay as they are.
    void on_application_pause(bool paused) override;

    void Steer() { select_mode(0); }
    void Tilt() { select_mode(1); }
    void BothWay() { select_mode(2); }
    void OpenSettingPannel();
    void CloseSettingPannel();
    void PauesGame();
    void ResumeGame();
    void RetryGame();
    void Home();
    void Next();
    void OpenUrl(std::string url);

private:
    void select_mode(int control);
    bool level_ended();
    bool leave();
    engine::Routine PauseAdCheck();
    bool start_was_down_ = false;
    bool leaving_ = false;
    int pause_checks_ = 0;
    std::int64_t changed_frame_ = -1;  // frame of the last pause or resume
};
