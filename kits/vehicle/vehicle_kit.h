// VehicleKit: the vehicle controller kit's scene manager, one per engine: the active player
// vehicle, the mobile input mode, the driving-button component of the level, and the player's
// input gathered from every device that can drive (keyboard and gamepad in every mode; touch
// buttons, the on-screen steering wheel or tilt as the mode says).
#pragma once
#include <functional>

#include "engine/core/engine.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits::vehicle {

class MobileDrivingButtons;

enum class MobileInputMode { touch_screen = 0, gyro = 1, steering_wheel = 2 };

class VehicleKit : public engine::System {
public:
    static VehicleKit& of(engine::Engine& engine);

    VehicleController* active_player_vehicle() const { return active_.get(); }
    void set_active_player_vehicle(VehicleController* v) { active_ = engine::Ref<VehicleController>(v); }

    MobileInputMode mobile_input_mode() const { return mode_; }
    void set_mobile_input_mode(MobileInputMode m) { mode_ = m; }

    // Customization operations on a vehicle (null: nothing happens).
    static void set_front_suspension_distance(VehicleController* v, float metres);
    static void set_rear_suspension_distance(VehicleController* v, float metres);

    MobileDrivingButtons* driving_buttons() const;
    void set_driving_buttons(MobileDrivingButtons* b);

    // The player's input this frame; the strongest device wins on each control.
    DriveInput player_input(engine::Engine& engine) const;

    float tilt_sensitivity = 2.5f;  // steer per g of sideways tilt
    // Which side the driving buttons take when their component starts: 1 right-hand, any other
    // value left-hand. The game answers from the player's settings; unset means left-hand.
    std::function<int()> drive_side;

private:
    engine::Ref<VehicleController> active_;
    engine::Ref<engine::Component> buttons_;
    MobileInputMode mode_ = MobileInputMode::touch_screen;
};

}  // namespace kits::vehicle
