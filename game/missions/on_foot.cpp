/*
 * Carries the player from the parked vehicle to the end of the walk. A routine swaps the shown
 * objects and stands the driver beside the vehicle; then keyboard and mouse, or two touch pads,
 * move the walker through its CharacterController, with yaw put on the walker and pitch on its
 * child "Camera". TouchPadsSwitch keeps one of the two ways enabled at a time. Reaching the
 * "ThirdCheck" trigger disables both, and the switch takes that state as a sign to stay out.
 */
#include "game/missions/on_foot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/missions/game_play.h"
#include "game/missions/level_common.h"

using namespace engine;

// ------------------------------------------------------------------ ParkedSwitch

void ParkedSwitch::reflect(TypeBuilder<ParkedSwitch> t) {
    t.name("ParkedSwitch")
        .field("show", &ParkedSwitch::show)
        .field("hide", &ParkedSwitch::hide)
        .field("driver", &ParkedSwitch::driver)
        .field("delay", &ParkedSwitch::delay);
}

void ParkedSwitch::update() {
    if (fired || !player_vehicle_parked(engine())) return;
    // Set before the routine starts, as this runs every frame and would otherwise start another
    // one during the delay.
    fired = true;
    start_routine("Switch", Switch());
}

Routine ParkedSwitch::Switch() {
    co_await wait_seconds(delay);
    if (GamePlay::StopCo(engine())) co_return;  // the level ended meanwhile
    for (auto& o : hide) set_shown(o, false);
    if (Object* d = driver.get(); d) {
        if (Object* v = player_vehicle_object(engine())) {
            // The heading is flattened so that a vehicle on a slope neither tilts the driver nor
            // shifts the offset up or down.
            Vec3 f = v->forward();
            f.y = 0;
            f = f.normalized();
            // A quarter turn in the ground plane: a heading of (0, 0, 1) gives (-1, 0, 0), the
            // vehicle's left.
            const Vec3 left{-f.z, 0, f.x};
            d->set_position(v->position() + left * 2.2f + Vec3{0, 0.2f, 0});
            d->set_rotation(Quat::look_rotation(f));
        }
    }
    // Shown last, so a driver listed in `show` appears already in place.
    for (auto& o : show) set_shown(o, true);
}

// ------------------------------------------------------------------ ThirdScript

void ThirdScript::reflect(TypeBuilder<ThirdScript> t) {
    t.name("ThirdScript")
        .field("arrow", &ThirdScript::arrow)
        .field("Buton1", &ThirdScript::Buton1)
        .field("Buton2", &ThirdScript::Buton2)
        .field("ButonHand", &ThirdScript::ButonHand)
        .field("CameraOn", &ThirdScript::CameraOn)
        .field("JoyStick", &ThirdScript::JoyStick);
}

void ThirdScript::start() {
    target = engine().find("Cylinder");
    if (!target) log_error("ThirdScript: no active object named \"Cylinder\"");
}

void ThirdScript::update() {
    // Arriving clears the flag, which ends the aiming.
    if (flag && arrow && target) arrow->look_at(target->position());
}

void ThirdScript::on_trigger_enter(Object& other) {
    log_info("in trigger check");
    if (!other.compare_tag("ThirdCheck")) return;
    engine().destroy(&other);
    flag = false;
    set_shown(arrow, false);
    set_shown(Buton1, true);
    set_shown(Buton2, true);
    set_shown(ButonHand, true);
    set_shown(CameraOn, true);
    set_shown(JoyStick, false);
    if (auto* rb = get_component<Rigidbody>()) rb->freeze_all();
    // The walker moves by its walking components, not a body: they stop, so it stands here.
    if (auto* keys = get_component<CharacterControl>()) keys->set_enabled(false);
    // Pads are matched by the player they drive, so pads belonging to another walker keep working.
    for (Object* root : engine().root_objects())
        for (MobileControl* pads : root->get_components_in_children<MobileControl>(true))
            if (pads->player.get() == &object()) pads->set_enabled(false);
}

void ThirdScript::ChangeView() {
    Object* cam = object().find_child("Camera");
    if (!cam) return;
    // The eye pose is saved on every change to the rear view, so the way back returns to the pitch
    // the camera had then, not to the one it started with.
    if (!behind_) {
        eye_position_ = cam->local_position();
        eye_rotation_ = cam->local_rotation();
    }
    behind_ = !behind_;
    cam->set_local_position(behind_ ? Vec3{0, 2.8f, -4.5f} : eye_position_);
    // CharacterControl::update() writes this same rotation every frame, so on its walker the tilt
    // lasts only while that component is disabled.
    cam->set_local_rotation(behind_ ? Quat::euler({18, 0, 0}) : eye_rotation_);
}

// ------------------------------------------------------------------ CharacterControl

void CharacterControl::reflect(TypeBuilder<CharacterControl> t) {
    t.name("CharacterControl")
        .field("speed", &CharacterControl::speed)
        .field("sensitivity", &CharacterControl::sensitivity);
}

void CharacterControl::start() {
    Input::of(engine()).set_cursor_locked(true);
    charController = get_component<CharacterController>();
    if (Object* c = object().find_child("Camera")) cam = c->ref();
}

void CharacterControl::update() {
    Engine& e = engine();
    const Input& in = Input::of(e);
    const float dt = e.time().delta_time;
    // The axis is taken as a rate: at a sensitivity of 100, a full axis over a 0.02 s frame turns
    // 2 degrees.
    const float look_x = in.get_axis_raw("Mouse X") * sensitivity * dt;
    const float look_y = in.get_axis_raw("Mouse Y") * sensitivity * dt;
    // Stored unclamped: looking past a limit has to be undone before the view turns back.
    xRotation -= look_y;
    // With xRotation at -100 the camera shows -70, and 30 degrees of opposite movement pass before
    // it turns.
    if (cam) cam->set_local_rotation(Quat::euler({std::clamp(xRotation, -70.0f, 70.0f), 0, 0}));
    Object& body = object();
    body.rotate_around(body.position(), Vec3::up(), look_x);

    Vec3 move = body.right() * in.get_axis("Horizontal") + body.forward() * in.get_axis("Vertical");
    // Two full axes add up to a length of about 1.41 and are cut to 1, so diagonals are no faster.
    // Shorter vectors stay as they are, which keeps a partial push slow.
    if (move.length() > 1) move = move.normalized();
    const float v = in.get_key(Key::left_shift) ? speed * 1.6f : speed;
    if (charController) charController->simple_move(move * v);
}

// ------------------------------------------------------------------ MobileControl

void MobileControl::reflect(TypeBuilder<MobileControl> t) {
    t.name("MobileControl")
        .field("player", &MobileControl::player)
        .field("speed", &MobileControl::speed);
}

void MobileControl::awake() {
    // A target frame rate has no meaning for this engine's fixed frame clock.
    Object& self = object();
    if (Object* a = self.find_child("AnalogLeft")) analogLeft = a->ref();
    if (Object* l = self.find_child("LookDirection")) lookDirection = l->ref();
    auto pad_images = [](const Ref<Object>& pad, Ref<Image>& back, Ref<Image>& knob) {
        if (!pad) return;
        back = pad->get_component<Image>();
        // The knob is taken to be the first child of its pad.
        if (Object* k = pad->child(0)) knob = k->get_component<Image>();
    };
    pad_images(analogLeft, imgAnalog, joystickImgAnalog);
    pad_images(lookDirection, imgLook, joystickImgLook);
    rectTransform = self.get_component<RectTransform>();
    if (player) {
        if (Object* c = player->find_child("Camera")) camLook = c->ref();
        charController = player->get_component<CharacterController>();
    }
    if (!imgAnalog || !imgLook || !joystickImgAnalog || !joystickImgLook || !camLook)
        log_error("MobileControl: needs pads \"AnalogLeft\" and \"LookDirection\" with knobs, and a player with a \"Camera\"");
    // Needs camLook and player set above: update() writes angles built on this base from its first
    // frame, and a base of 0 would turn the walker away from its placed heading.
    capture_base();
}

// Records the angles that count as the centre of the look pad. update() adds the pad's offset to
// them instead of turning the view a little each frame.
void MobileControl::capture_base() {
    xyBase = {camLook ? camLook->local_euler_angles().x : 0.0f, player ? player->local_euler_angles().y : 0.0f};
}

bool MobileControl::look_side(Vec2 p) const {
    const int width = int(UiSystem::of(engine()).screen_size().x);
    // The half is a whole number and itself belongs to the left: on a screen 1281 wide, x = 640
    // walks and 641 looks.
    return p.x > float(width / 2);
}

void MobileControl::OnPointerDown(const PointerEvent& e) {
    const Vec2 p = e.position;
    const bool look = look_side(p);
    // Each pad belongs to one finger: a second one on the same side is ignored until the first
    // lifts.
    if (look ? toqueLook : toqueAnalogic) return;
    if (!rectTransform) return;
    const std::optional<Vec2> local = rectTransform->screen_to_local(p);
    if (!local) return;
    const Vec2 size = rectTransform->size();
    const Vec3 scale = rectTransform->object().local_scale();
    // Adding half the size moves the origin to a corner: in an area 400 wide, a local x of -200
    // becomes 0 and 200 becomes 400, before the scale.
    const Vec2 at{(local->x + size.x * 0.5f) * scale.x, (local->y + size.y * 0.5f) * scale.y};
    const Ref<Image>& pad = look ? imgLook : imgAnalog;
    if (look) {
        toqueLook = true;
        look_finger_ = e.pointer_id;
        // The new base already contains the turn from the last look. OnDrag() at the end has to
        // replace the old inputVectorLook, or update() would add that turn a second time.
        capture_base();
    } else {
        toqueAnalogic = true;
        move_finger_ = e.pointer_id;
    }
    if (RectTransform* rt = pad ? pad->rect_transform() : nullptr) {
        rt->anchored_position = at;
        rt->layout();  // the pad is under the finger at once, for the drag below
    }
    OnDrag(e);
}

void MobileControl::OnDrag(const PointerEvent& e) {
    const bool look = toqueLook && e.pointer_id == look_finger_;
    // Fingers are told apart by pointer id, so one that took no pad moves nothing.
    if (!look && !(toqueAnalogic && e.pointer_id == move_finger_)) return;
    const Ref<Image>& pad = look ? imgLook : imgAnalog;
    const Ref<Image>& knob = look ? joystickImgLook : joystickImgAnalog;
    RectTransform* rt = pad ? pad->rect_transform() : nullptr;
    if (!rt) return;
    const std::optional<Vec2> local = rt->screen_to_local(e.position);
    if (!local) return;
    const Rect r = rt->rect();
    const Vec2 s = rt->size_delta;
    if (s.x == 0 || s.y == 0) return;
    // Together with the 2 * u + 1 below this gives 0 in the middle and 1 at the edge when
    // size_delta equals the rect's size: on a pad 200 wide, a local x of 50 gives u = -0.25 and a
    // push of 0.5.
    const float u = (local->x - 0.5f * r.width) / s.x;
    const float v = (local->y + 0.5f * r.height) / s.y;
    Vec3 vec{2 * u + 1, 0, 2 * v - 1};
    // Cutting the length to 1 gives a finger far outside the pad a full push in its direction, not
    // a stronger one.
    if (vec.length() > 1) vec = vec.normalized();
    (look ? inputVectorLook : inputVectorAnalogic) = vec;
    // The knob travels at most a third of the pad's size from the centre.
    if (RectTransform* k = knob ? knob->rect_transform() : nullptr) k->anchored_position = {vec.x * s.x / 3, vec.z * s.y / 3};
}

void MobileControl::OnPointerUp(const PointerEvent& e) {
    if (toqueLook && e.pointer_id == look_finger_) {
        toqueLook = false;  // the view stays where the finger left it
        look_finger_ = -1;
    } else if (toqueAnalogic && e.pointer_id == move_finger_) {
        release_move_pad();
    }
}

// Unlike the look vector, the walk vector is cleared on release, because update() goes on moving
// the walker for as long as it is set.
void MobileControl::release_move_pad() {
    toqueAnalogic = false;
    move_finger_ = -1;
    inputVectorAnalogic = {};
    if (RectTransform* k = joystickImgAnalog ? joystickImgAnalog->rect_transform() : nullptr) k->anchored_position = {};
}

// Hidden or switched off with fingers on it: no lift will reach it, so it lets go now.
void MobileControl::on_disable() {
    toqueLook = false;
    look_finger_ = -1;
    release_move_pad();
}

void MobileControl::update() {
    // The pad sets an angle, not a turning speed. From a base yaw of 30, half a push to the right
    // holds the walker at 120; a full push up pitches the camera 60 degrees from its base.
    if (camLook) camLook->set_local_rotation(Quat::euler({xyBase.x - 60 * inputVectorLook.z, 0, 0}));
    if (!player) return;
    player->set_rotation(Quat::euler({0, xyBase.y + 180 * inputVectorLook.x, 0}));
    // Taken after the rotation above, so the step already follows this frame's heading.
    Vec3 move = player->forward() * inputVectorAnalogic.z + player->right() * inputVectorAnalogic.x;
    if (move.length() > 1) move = move.normalized();
    const float v = Input::of(engine()).get_key(Key::left_shift) ? speed * 2 : speed;
    if (charController) charController->simple_move(move * v);
}

// ------------------------------------------------------------------ TouchPadsSwitch

void TouchPadsSwitch::reflect(TypeBuilder<TouchPadsSwitch> t) {
    t.name("TouchPadsSwitch")
        .field("keyboard", &TouchPadsSwitch::keyboard)
        .field("touch", &TouchPadsSwitch::touch);
}

void TouchPadsSwitch::on_pointer_down(const PointerEvent& e) {
    // Neither walking: the walker has arrived and stands.
    if (!touch || touch->enabled() || (keyboard && !keyboard->enabled())) return;
    touch->set_enabled(true);
    if (keyboard) keyboard->set_enabled(false);
    // The touch that makes the switch is handed on, so the same finger takes a pad without lifting
    // first.
    touch->OnPointerDown(e);
}

void TouchPadsSwitch::update() {
    if (!touch || !touch->enabled()) return;
    const Input& in = Input::of(engine());
    // Only a fresh press switches back: a key already down when the finger landed does not take
    // the walk away from the pads.
    for (Key k : {Key::w, Key::a, Key::s, Key::d, Key::up_arrow, Key::down_arrow, Key::left_arrow, Key::right_arrow})
        if (in.get_key_down(k)) {
            touch->set_enabled(false);
            if (keyboard) keyboard->set_enabled(true);
            return;
        }
}
