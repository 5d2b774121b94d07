// The mobile driving controls: press-and-hold buttons, an on-screen steering wheel and the
// driving-button component that owns a left-hand and a right-hand set of them.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/scenes/reflect.h"

namespace kits::vehicle {

// A hold button: pressed from pointer down until pointer up.
class DrivingButton : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<DrivingButton> t);

    void on_pointer_down(const engine::PointerEvent& e) override;
    void on_pointer_up(const engine::PointerEvent& e) override;
    void on_disable() override { pressed_ = false; }
    bool pressed() const { return pressed_; }

private:
    bool pressed_ = false;
};

// A steering wheel turned by dragging around its centre; it springs back when let go.
class SteeringWheelControl : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<SteeringWheelControl> t);

    float max_angle = 270.0f;     // degrees each way
    float return_speed = 540.0f;  // degrees per second back to the centre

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
    float pointer_angle(engine::Vec2 screen) const;
    float angle_ = 0;
    float last_pointer_angle_ = 0;
    bool held_ = false;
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
    int input_mode = -1;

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
