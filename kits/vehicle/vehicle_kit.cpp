/*
 * Merges the player's input devices into one DriveInput and keeps the driving buttons the input is
 * read from. player_input starts with the axes, pad and keys, then adds the on-screen buttons if
 * they are active, and last the tilt sensor. It holds nothing between calls, so each call reflects
 * the devices at that moment.
 */
#include "kits/vehicle/vehicle_kit.h"

#include "engine/input/input.h"
#include "kits/vehicle/driving_buttons.h"

#include <algorithm>
#include <cmath>

namespace kits::vehicle {

VehicleKit& VehicleKit::of(engine::Engine& engine) {
    // The kit is created on first use and handed over to the engine, so later calls find the same
    // one.
    if (auto* k = engine.system<VehicleKit>()) return *k;
    return *engine.add_system(std::make_unique<VehicleKit>());
}

// The cast is unchecked; it relies on set_driving_buttons accepting no other component type.
MobileDrivingButtons* VehicleKit::driving_buttons() const { return static_cast<MobileDrivingButtons*>(buttons_.get()); }

void VehicleKit::set_driving_buttons(MobileDrivingButtons* b) { buttons_ = engine::Ref<engine::Component>(b); }

void VehicleKit::set_front_suspension_distance(VehicleController* v, float metres) {
    if (v) v->set_front_suspension_distance(metres);
}

void VehicleKit::set_rear_suspension_distance(VehicleController* v, float metres) {
    if (v) v->set_rear_suspension_distance(metres);
}

DriveInput VehicleKit::player_input(engine::Engine& engine) const {
    using engine::GamepadAxis;
    using engine::Key;
    engine::Input& in = engine::Input::of(engine);
    DriveInput d;
    // Keyboard, gamepad stick and scripted axes, in every mode.
    const float vertical = in.get_axis("Vertical");
    // One signed axis feeds both pedals: -0.6 gives throttle 0 and brake 0.6. The triggers are
    // then merged by maximum, so two sources do not add up past the stronger one.
    d.throttle = std::max(0.0f, vertical);
    d.brake = std::max(0.0f, -vertical);
    // Raw: the controller's own steering pace shapes a key's step.
    d.steer = in.get_axis_raw("Horizontal");
    d.throttle = std::max(d.throttle, in.gamepad_axis(GamepadAxis::right_trigger));
    d.brake = std::max(d.brake, in.gamepad_axis(GamepadAxis::left_trigger));
    d.handbrake = in.get_key(Key::space) || in.get_gamepad_button(engine::GamepadButton::a);

    if (MobileDrivingButtons* b = driving_buttons(); b && b->is_active_and_enabled()) {
        if (b->gas_pressed()) d.throttle = 1;
        if (b->brake_pressed()) d.brake = 1;
        switch (mode_) {
            case MobileInputMode::touch_screen: {
                // Pressing both sides cancels out to 0.
                const float s = (b->steer_right_pressed() ? 1.0f : 0.0f) - (b->steer_left_pressed() ? 1.0f : 0.0f);
                d.steer = engine::larger_magnitude(d.steer, s);
                break;
            }
            case MobileInputMode::steering_wheel: d.steer = engine::larger_magnitude(d.steer, b->steering_wheel_value()); break;
            case MobileInputMode::gyro: break;
        }
    }
    // Handled outside the button block, so tilt steering works without on-screen buttons. The
    // clamp comes after the scaling: a tilt of 0.6 at sensitivity 2 gives 1, not 1.2.
    if (mode_ == MobileInputMode::gyro && in.has_tilt_sensor())
        d.steer = engine::larger_magnitude(d.steer, std::clamp(in.acceleration().x * tilt_sensitivity, -1.0f, 1.0f));
    return d;
}

}  // namespace kits::vehicle
