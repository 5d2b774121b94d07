// LevelAutopilot: plays the checkpoint level that is loaded, as a player would. It closes the
// instructions, drives the level's "Route" in order through the checkpoints (gently while
// towing, at the speed a step asks for before a jump), backs up where the route says, lines up
// with a bay's lines nose or tail first and stops in it until the truck is parked, walks the
// on-foot segment to its spot by feeding the walking axes, presses the hand button there, and
// reports how the level ended once the ending's sequence has shown its panel.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scenes/reflect.h"
#include "kits/vehicle/vehicle_controller.h"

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
    float tow_speed = 9.0f;      // metres per second while a car hangs on the hitch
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
    kits::vehicle::DriveInput forward(const GamePlay& gp, const kits::vehicle::VehicleController& v, size_t at) const;
    kits::vehicle::DriveInput park(const GamePlay& gp, const kits::vehicle::VehicleController& v, const engine::Object& step,
                                   bool reverse);
    bool stops_at(size_t at) const;
    kits::vehicle::DriveInput work_lever(const kits::vehicle::VehicleController& v);
    kits::vehicle::DriveInput reverse_along(const kits::vehicle::VehicleController& v);
    kits::vehicle::DriveInput pursue(const kits::vehicle::VehicleController& v, const std::vector<engine::Vec3>& line, bool backwards,
                                     float speed, float ahead, size_t* nearest = nullptr) const;
    void walk();
    void finish(const GamePlay& gp);
    std::vector<engine::Ref<engine::Object>> route_;
    size_t next_ = 0;
    bool backing_out_ = false;  // out of a bay it stopped in crooked, to try again
    bool done_ = false;
    LevelOutcome outcome_;
};
