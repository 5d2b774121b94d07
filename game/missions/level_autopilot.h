// LevelAutopilot: plays the checkpoint level that is loaded, as a player would. It closes the
// instructions, drives the level's "Route" in order through the checkpoints (gently while
// towing), stops in a bay until the truck is parked, walks the on-foot segment to its spot by
// feeding the walking axes, presses the hand button there, and reports how the level ended once
// the ending's sequence has shown its panel.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scenes/reflect.h"

class GamePlay;

struct LevelOutcome {
    bool completed = false;
    int level = 0;
    double time_used = 0;  // scaled seconds from START to the moment the level ended, less breaks
    int time_limit = 0;
    std::string reason;    // for a failure
};

class LevelController;

// How the level ended, once its sequence has run: timed from START to the moment it ended,
// less the seconds its clock stood (the timed drives' advertisement breaks).
LevelOutcome outcome_of(const LevelController& level, const std::vector<int>& time_limits);

class LevelAutopilot : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<LevelAutopilot> t);

    float cruise_speed = 15.0f;  // metres per second
    float tow_speed = 9.0f;      // while a car hangs on the hitch
    float close_instructions_after = 1.0f;  // scaled seconds

    void start() override;
    void fixed_update() override;
    void update() override;

    bool done() const { return done_; }
    const LevelOutcome& outcome() const { return outcome_; }
    std::function<void(const LevelOutcome&)> on_done;

private:
    GamePlay* controller() const;
    void drive(GamePlay& gp);
    void walk();
    void finish(const GamePlay& gp);
    std::vector<engine::Ref<engine::Object>> route_;
    size_t next_ = 0;
    bool done_ = false;
    LevelOutcome outcome_;
};
