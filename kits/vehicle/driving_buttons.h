// The mobile driving controls: press-and-hold buttons, an on-screen steering wheel and the
// driving-button component that owns a left-hand and a right-hand set of them.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/scenes/reflect.h"

namespace kits::vehicle {

// A hold button: pressed while a finger that went down on it is over it. Each finger counts on
// its own, so lifting a second finger leaves the first one's press; a finger that slides off lets
// go, and presses again when it slides back.
class DrivingButton : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<DrivingButton> t);

    void on_pointer_down(const engine::PointerEvent& e) override;
    void on_pointer_drag(const engine::PointerEvent& e) override;
    void on_pointer_up(const engine::PointerEvent& e) override;
    void on_disable() override { fingers_.clear(); }
    bool pressed() const;

private:
    bool over(engine::Vec2 screen) const;
    struct Finger {
        int id;
        bool over;
    };
    std::vector<Finger> fingers_;
};

// A steering wheel turned by dragging around its centre by the finger that took it (others pass
// it by); it springs back when let go. The finger lets go when it lifts or strays farther from the
// centre than `release_radius` (the rim is easy to overshoot), and takes the wheel again when it
// comes back.
class SteeringWheelControl : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<SteeringWheelControl> t);

    float max_angle = 270.0f;     // degrees each way
    float return_speed = 540.0f;  // degrees per second back to the centre
    float release_radius = 1.5f;  // times the wheel's radius

    void on_pointer_down(const engine::PointerEvent& e) override;
    void on_pointer_drag(const engine::PointerEvent& e) override;
    void on_pointer_up(const engine::PointerEvent& e) override;
    void on_disable() override;
    void update() override;
    // -1 (full left) .. 1 (full right).
    float value() const { return max_angle > 0 ? angle_ / max_angle : 0.0f; }
    float angle() const { return angle_; }
    bool held() const { return held_; }

private:
    // Where the wheel turns about and its radius (screen pixels; 0 without a rectangle).
    std::pair<engine::Vec2, float> centre_and_radius() const;
    float pointer_angle(engine::Vec2 screen) const;
    float angle_ = 0;
    float last_pointer_angle_ = 0;
    int finger_ = -1;  // the finger that took it, -1 when none
    bool held_ = false;  // that finger is turning it
};

// Two complete control sets; at start the kit's drive side (VehicleKit::drive_side, which the
// game connects to the player's saved choice) picks one: 1 shows the right-hand panel, any
// other value the left-hand one. The chosen set fills the five active
// slots, which the kit reads, and the kit's input mode decides which controls show.
class MobileDrivingButtons : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<MobileDrivingButtons> t);

    struct Set {
        engine::Ref<engine::Object> gas, brake, steer_left, steer_right, steering_wheel;
        static void reflect(engine::FieldTable<Set>& t);  // a record in scene files
    };
    engine::Ref<engine::Object> left_panel, right_panel;
    Set left, right;
    Set active;  // the five active slots
    // The kit's mobile input mode this scene starts in (MobileInputMode's values); -1 or any
    // other value leaves the kit's mode as it is. A level's saved choice is applied after it.
    int input_mode = -1;  // one of MobileInputMode's values; -1 or any other value leaves the kit's mode as it is

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;

    bool gas_pressed() const { return pressed(active.gas); }
    bool brake_pressed() const { return pressed(active.brake); }
    bool steer_left_pressed() const { return pressed(active.steer_left); }
    bool steer_right_pressed() const { return pressed(active.steer_right); }
    float steering_wheel_value() const;
    // Which side was chosen: 1 right, 0 left.
    int side() const { return side_; }

private:
    static bool pressed(const engine::Ref<engine::Object>& o);
    void show_for_mode();
    int side_ = 0;
    int shown_mode_ = -1;
};

}  // namespace kits::vehicle
