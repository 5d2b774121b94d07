/*
 * Switches one camera by wheel contact and orbits another around a target. The switch is decided
 * at each physics step; the orbit takes its starting yaw and pitch from the object's rotation,
 * adds finger drags to them, and rebuilds rotation and position from those two angles each frame.
 */
#include "game/missions/view_cameras.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"

using namespace engine;

// ------------------------------------------------------------------ CheckWheel

void CheckWheel::reflect(TypeBuilder<CheckWheel> t) {
    t.name("CheckWheel")
        .field("WheelLF", &CheckWheel::WheelLF)
        .field("WheelRf", &CheckWheel::WheelRf)
        .field("Camera", &CheckWheel::Camera)
        .field("pos", &CheckWheel::pos);
}

void CheckWheel::fixed_update() {
    isGroundedLF = WheelLF && WheelLF->is_grounded();
    isGroundedRF = WheelRf && WheelRf->is_grounded();
    if (!Camera) return;
    // With one wheel down, or both up at or below pos, neither branch runs and the camera keeps
    // its state. An unset collider counts as not grounded.
    if (!isGroundedLF && !isGroundedRF && object().position().y > pos) Camera->set_active(true);
    else if (isGroundedLF && isGroundedRF) Camera->set_active(false);
}

// ------------------------------------------------------------------ OrbitCam

void OrbitCam::reflect(TypeBuilder<OrbitCam> t) {
    t.name("OrbitCam")
        .field("target", &OrbitCam::target)
        .field("distance", &OrbitCam::distance)
        .field("xSpeed", &OrbitCam::xSpeed)
        .field("ySpeed", &OrbitCam::ySpeed)
        .field("yMinLimit", &OrbitCam::yMinLimit)
        .field("yMaxLimit", &OrbitCam::yMaxLimit)
        .field("x", &OrbitCam::x)
        .field("y", &OrbitCam::y)
        .field("flag", &OrbitCam::flag)
        .method("SetCameraBoolTrue", &OrbitCam::SetCameraBoolTrue)
        .method("SetCameraBoolFalse", &OrbitCam::SetCameraBoolFalse);
}

void OrbitCam::start() {
    const Vec3 e = object().euler_angles();
    x = e.y;
    y = e.x;
    // Adds to the constraints already set, so the body's other locks stay.
    if (auto* body = get_component<Rigidbody>()) body->set_constraints(body->constraints | physics::freeze_rotation);
}

void OrbitCam::update() {
    if (!target) return;
    Input& input = Input::of(engine());
    if (input.touch_count() > 0 && input.get_touch(0).phase == TouchPhase::moved && flag) {
        const Vec2 d = input.get_touch(0).delta_position;
        for (const Touch& t : input.touches()) {
            if (input.is_touch_over_ui(t.finger_id)) continue;
            // At xSpeed 250, a 10 pixel drag of one finger turns the yaw by 10 * 250 * 0.02 = 50
            // degrees.
            x += d.x * xSpeed * 0.02f;
            y -= d.y * ySpeed * 0.02f;
        }
    }
    // Wrapping comes before clamping: with limits -20 and 80, a pitch of 370 becomes 10, where the
    // clamp alone would give 80.
    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    y = std::clamp(y, yMinLimit, yMaxLimit);
    const Quat rotation = Quat::euler({y, x, 0});
    object().set_rotation(rotation);
    // Recomputed without a drag too, so the camera follows a moving target. With both angles 0 and
    // distance 10 it sits at the target plus (0, 0, -10).
    object().set_position(rotation * Vec3{0, 0, -distance} + target->position());
}
