// TimedAutopilot: plays the timed drive that is loaded: presses START, drives the level's "Route"
// to its goal, waits out the advertisement breaks (the truck is held), and reports how the level
// ended once the ending's sequence has run.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "game/missions/level_autopilot.h"

class GamePlay1;

class TimedAutopilot : public engine::Component {
public:
    float cruise_speed = 17.0f;  // metres per second
    float corner_speed = 8.0f;

    void start() override;
    void update() override;
    void fixed_update() override;

    const LevelOutcome& outcome() const { return outcome_; }
    std::function<void(const LevelOutcome&)> on_done;

private:
    GamePlay1* controller() const;
    void finish(const GamePlay1& gp);
    std::vector<engine::Ref<engine::Object>> route_;
    size_t next_ = 0;
    bool done_ = false;
    LevelOutcome outcome_;
};
