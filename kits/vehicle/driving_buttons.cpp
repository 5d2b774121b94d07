/*
 * Turns pointer events on screen controls into driving input that can be polled. Buttons keep a
 * list of the fingers that went down on them, while the wheel converts one finger's movement
 * around its centre into a clamped angle and eases it back when not held. The owning component
 * registers itself with the kit when enabled, chooses one control set in start, and then follows
 * the kit's input mode each update. Its read methods look only at the chosen set.
 */
#include "kits/vehicle/driving_buttons.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/scenes/registry.h"
#include "engine/ui/rect_transform.h"
#include "kits/vehicle/vehicle_kit.h"

#include <algorithm>
#include <cmath>

namespace kits::vehicle {

using engine::Object;
using engine::Ref;

void DrivingButton::reflect(engine::TypeBuilder<DrivingButton> t) { t.name("DrivingButton"); }

void DrivingButton::on_pointer_down(const engine::PointerEvent& e) { fingers_.push_back({e.pointer_id, true}); }

void DrivingButton::on_pointer_drag(const engine::PointerEvent& e) {
    // A finger that went down elsewhere has no entry here, so sliding it onto the button does not
    // press it.
    for (Finger& f : fingers_)
        if (f.id == e.pointer_id) f.over = over(e.position);
}

void DrivingButton::on_pointer_up(const engine::PointerEvent& e) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.pointer_id; });
}

bool DrivingButton::pressed() const {
    return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.over; });
}

bool DrivingButton::over(engine::Vec2 screen) const {
    auto* r = object().get_component<engine::RectTransform>();
    // Without a rectangle every point counts as over, so a press lasts until the finger lifts.
    return !r || r->contains_screen_point(screen);
}

void SteeringWheelControl::reflect(engine::TypeBuilder<SteeringWheelControl> t) {
    t.name("SteeringWheelControl")
        .field("max_angle", &SteeringWheelControl::max_angle)
        .field("return_speed", &SteeringWheelControl::return_speed)
        .field("release_radius", &SteeringWheelControl::release_radius);
}

std::pair<engine::Vec2, float> SteeringWheelControl::centre_and_radius() const {
    if (auto* r = object().get_component<engine::RectTransform>()) {
        auto c = r->world_corners();
        // The wheel turns with its own rectangle: its sides, not its screen extent, give the size.
        const engine::Vec3 centre = (c[0] + c[2]) * 0.5f;
        // Half the shorter side: a 200 by 160 rectangle gives a radius of 80.
        return {{centre.x, centre.y}, std::min((c[1] - c[0]).length(), (c[3] - c[0]).length()) * 0.5f};
    }
    // Radius 0 switches off the release test in on_pointer_drag, which has no size to measure
    // against.
    return {{object().position().x, object().position().y}, 0.0f};
}

float SteeringWheelControl::pointer_angle(engine::Vec2 screen) const {
    const engine::Vec2 centre = centre_and_radius().first;
    // Clockwise from straight up, in degrees: dragging the rim to the right turns right.
    return std::atan2(screen.x - centre.x, screen.y - centre.y) * engine::k_rad2deg;
}

void SteeringWheelControl::on_pointer_down(const engine::PointerEvent& e) {
    // The first finger keeps the wheel until it lifts, even while it has strayed out of reach.
    if (finger_ >= 0) return;
    finger_ = e.pointer_id;
    held_ = true;
    // Only movement from this angle on turns the wheel, so grabbing the rim anywhere does not make
    // it jump.
    last_pointer_angle_ = pointer_angle(e.position);
}

void SteeringWheelControl::on_pointer_drag(const engine::PointerEvent& e) {
    if (e.pointer_id != finger_) return;
    const auto [centre, radius] = centre_and_radius();
    if (radius > 0 && (e.position - centre).length() > radius * release_radius) {
        // finger_ stays set so the same finger can take the wheel again; meanwhile update() turns
        // it back towards the centre.
        held_ = false;
        return;
    }
    const float a = pointer_angle(e.position);
    if (!held_) {  // back within reach: it takes the wheel where the wheel is now
        held_ = true;
        last_pointer_angle_ = a;
        return;
    }
    // Crossing the bottom from 170 to -170 gives -340, which the loops below turn into 20.
    float d = a - last_pointer_angle_;
    while (d > 180) d -= 360;  // the shorter way round across the bottom of the wheel
    while (d < -180) d += 360;
    last_pointer_angle_ = a;
    // Movement past the limit is dropped, not stored, so dragging back turns the wheel at once.
    angle_ = std::clamp(angle_ + d, -max_angle, max_angle);
}

void SteeringWheelControl::on_pointer_up(const engine::PointerEvent& e) {
    if (e.pointer_id != finger_) return;
    finger_ = -1;
    held_ = false;
}

void SteeringWheelControl::on_disable() {
    finger_ = -1;
    held_ = false;
    angle_ = 0;
}

void SteeringWheelControl::update() {
    if (!held_) {
        const float step = return_speed * engine().time().unscaled_delta_time;
        // Stops exactly at 0 from either side. At 540 degrees per second, a wheel at 270 needs
        // half a second.
        angle_ = angle_ > 0 ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
    }
    // Negated because angle_ grows clockwise. This replaces the object's local rotation every
    // update, so a rotation set elsewhere does not last.
    object().set_local_rotation(engine::Quat::angle_axis(-angle_, engine::Vec3::forward()));
}

void MobileDrivingButtons::Set::reflect(engine::FieldTable<Set>& t) {
    t.field("gas", &Set::gas)
        .field("brake", &Set::brake)
        .field("steer_left", &Set::steer_left)
        .field("steer_right", &Set::steer_right)
        .field("steering_wheel", &Set::steering_wheel);
}

void MobileDrivingButtons::reflect(engine::TypeBuilder<MobileDrivingButtons> t) {
    t.name("MobileDrivingButtons")
        .field("left_panel", &MobileDrivingButtons::left_panel)
        .field("right_panel", &MobileDrivingButtons::right_panel)
        .field("left", &MobileDrivingButtons::left)
        .field("right", &MobileDrivingButtons::right)
        .field("input_mode", &MobileDrivingButtons::input_mode);
}

void MobileDrivingButtons::awake() {
    // The range check comes before the cast, so other numbers never become a mode.
    if (input_mode >= 0 && input_mode <= 2)
        VehicleKit::of(engine()).set_mobile_input_mode(static_cast<MobileInputMode>(input_mode));
}

void MobileDrivingButtons::on_enable() { VehicleKit::of(engine()).set_driving_buttons(this); }

void MobileDrivingButtons::start() {
    const auto& drive_side = VehicleKit::of(engine()).drive_side;
    // An unset drive_side function counts as left.
    side_ = drive_side && drive_side() == 1 ? 1 : 0;
    if (left_panel) left_panel->set_active(side_ == 0);
    if (right_panel) right_panel->set_active(side_ == 1);
    // Copies the references, so later changes to left or right do not reach the active slots.
    active = side_ == 1 ? right : left;
    show_for_mode();
}

void MobileDrivingButtons::update() {
    // Polls the kit so a mode changed during play swaps the controls, touching the objects only
    // when it differs.
    if (int(VehicleKit::of(engine()).mobile_input_mode()) != shown_mode_) show_for_mode();
}

void MobileDrivingButtons::show_for_mode() {
    const MobileInputMode mode = VehicleKit::of(engine()).mobile_input_mode();
    shown_mode_ = int(mode);
    auto show = [](const Ref<Object>& o, bool on) {
        if (o) o->set_active(on);
    };
    show(active.gas, true);
    show(active.brake, true);
    show(active.steer_left, mode == MobileInputMode::touch_screen);
    show(active.steer_right, mode == MobileInputMode::touch_screen);
    show(active.steering_wheel, mode == MobileInputMode::steering_wheel);
}

bool MobileDrivingButtons::pressed(const Ref<Object>& o) {
    // A hidden control reads as not pressed, whichever parent hides it.
    if (!o || !o->active_in_hierarchy()) return false;
    auto* b = o->get_component<DrivingButton>();
    return b && b->pressed();
}

float MobileDrivingButtons::steering_wheel_value() const {
    // A hidden wheel steers straight ahead, whatever angle it holds.
    if (!active.steering_wheel || !active.steering_wheel->active_in_hierarchy()) return 0;
    auto* w = active.steering_wheel->get_component<SteeringWheelControl>();
    return w ? w->value() : 0.0f;
}

}  // namespace kits::vehicle
