/*
 * Gives the vehicle and scene props their behaviour and binds them by name for the scene loader.
 * Most work alone on each frame, reading linked objects and writing a pose, a steer angle or an
 * active flag. Two work as a pair: one component turns the car's steer value into an amount, and
 * another shows that amount on the steering wheel and front wheels. The last function ties the
 * strings used in scene data to the fields and methods defined above it.
 */
#include "game/missions/vehicle_props.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/media/asset_codecs.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"
#include "kits/vehicle/vehicle_controller.h"

using namespace engine;

namespace {
float frame_time(Component& c) { return c.engine().time().delta_time; }
}  // namespace

// ---- TractorUpDown

void TractorUpDown::DecIncSlider() {
    if (!SliderGame) return;
    // A lever below 0 is raised and one above 0 is lowered; at exactly 0 no routine starts.
    if (SliderGame->value > 0) start_routine("Return", Return(-5));
    else if (SliderGame->value < 0) start_routine("Return", Return(5));
}

void TractorUpDown::Down() { stop_routine("Return"); }

// Steps of 5 every 0.1 s until the lever is at or past its rest; it may stop up to one step
// beyond 0 (the slider's own limits clamp it).
Routine TractorUpDown::Return(float step) {
    // The sign of the step tells which side the lever came from, and so which comparison means it
    // has arrived.
    auto past_rest = [&] { return step < 0 ? SliderGame->value <= 0 : SliderGame->value >= 0; };
    while (SliderGame && !past_rest()) {
        // From -12 the values run -7, -2, 3, where the loop ends; a slider whose maximum is 0 ends
        // at 0 instead.
        SliderGame->set_value(SliderGame->value + step);
        co_await wait_seconds(0.1f);
    }
}

// ---- AnimControl

void AnimControl::set_slot_2(const std::shared_ptr<Material>& m) {
    MeshRenderer* r = Lift ? Lift->get_component<MeshRenderer>() : nullptr;
    if (!r) return;
    // The list is changed as a copy and assigned back whole, so the renderer gets its new
    // materials in one assignment.
    std::vector<std::shared_ptr<Material>> list = r->materials;
    if (list.size() < 3) list.resize(3);
    list[2] = m;
    r->materials = std::move(list);
}

// Puts OMaterial in the third slot and hides the block; ChangeNewMaterial changes the slot alone
// and does not bring the block back.
void AnimControl::LiftUp() {
    set_slot_2(OMaterial);
    if (Block) Block->set_active(false);
}

void AnimControl::ChangeNewMaterial() { set_slot_2(NMaterial); }

// ---- CarMovenment

void CarMovenment::update() {
    // The slider's value is used directly as the steer angle, so the slider's range is also the
    // steering range.
    const float s = mainSlider ? mainSlider->value : 0.0f;
    for (auto* w : {FL.get(), FR.get()})
        if (w) w->steer_angle = s;
    // Quaternion components are read as if they were angles, as the lever rig always did: the
    // wheel's yaw follows the lever within a degree.
    for (auto* model : {WheelFL.get(), WheelFR.get()}) {
        if (!model) continue;
        const Quat q = model->rotation();
        model->set_local_euler_angles({q.x, q.y + s, q.z});
    }
}

// ---- CheckWheel

void CheckWheel::fixed_update() {
    // A wheel that is not linked counts as off the ground.
    isGroundedLF = WheelLF && WheelLF->is_grounded();
    isGroundedRF = WheelRf && WheelRf->is_grounded();
    if (!Camera) return;
    // The camera comes on with both wheels in the air above height pos, and goes off with both on
    // the ground. With a single wheel down neither branch runs, so the camera keeps its state and
    // does not flicker on a rough landing.
    if (!isGroundedLF && !isGroundedRF && object().position().y > pos) Camera->set_active(true);
    else if (isGroundedLF && isGroundedRF) Camera->set_active(false);
}

// ---- wheels and turntables

void SteeringWheelRotation::update() {
    const Vec3 own = object().euler_angles();
    // The amount is negated for the steering wheel's z but not for the front wheels' yaw. An
    // amount of 90 with a dampening of 0.2 gives -90 on the steering wheel and 18 on the wheels.
    object().set_euler_angles({own.x, own.y, -steeringWheelRotationAmount});
    for (auto* w : {frontLeftWheel.get(), frontRightWheel.get()}) {
        if (!w) continue;
        const Vec3 e = w->euler_angles();
        w->set_euler_angles({e.x, wheelRotationDampening * steeringWheelRotationAmount, e.z});
    }
}

void SteeringWheelFollow::update() {
    auto* car = get_component<kits::vehicle::VehicleController>();
    // Writes the field that the steering wheel's own update reads. Without a car or a linked wheel
    // the last amount stays as it was.
    if (car && wheel) wheel->steeringWheelRotationAmount = car->steer() * turn;
}

void WheelRotation::update() {
    // Scaled by the frame time, so the speed is per second and does not depend on the frame rate.
    if (Flag) object().rotate({rotspeed * frame_time(*this), 0, 0});
}

void Rotate::update() {
    if (target) object().rotate_around(target->position(), Vec3::up(), 0.5f);
}

// Turning about its own position changes the heading and leaves the object in place.
void RotateCar::update() { object().rotate_around(object().position(), Vec3::up(), 1.0f); }

void Rotation::update() {
    if (!Ambulance) return;
    // Facing the centre comes first; the orbit step then turns the heading along with the
    // position, so the object still faces the centre afterwards.
    object().look_at(Ambulance->position());
    object().rotate_around(Ambulance->position(), Vec3::up(), 25.0f * frame_time(*this));
}

// ---- OrbitCam

void OrbitCam::start() {
    const Vec3 e = object().euler_angles();
    // x holds the yaw and y the pitch, crossed over from the Euler axes, because they follow
    // horizontal and vertical drags. Starting from the present angles lets the orbit continue from
    // the view set in the scene.
    x = e.y;
    y = e.x;
    // The flag is added to the constraints already set. Without it physics could turn the body
    // against the rotation written each frame.
    if (auto* body = get_component<Rigidbody>()) body->set_constraints(body->constraints | physics::freeze_rotation);
}

void OrbitCam::update() {
    if (!target) return;
    Input& input = Input::of(engine());
    // The angles change only while the first touch is moving and flag is set; the pose below is
    // still updated on every frame, so the camera follows a moving target.
    if (input.touch_count() > 0 && input.get_touch(0).phase == TouchPhase::moved && flag) {
        const Vec2 d = input.get_touch(0).delta_position;
        for (const Touch& t : input.touches()) {
            if (input.is_touch_over_ui(t.finger_id)) continue;
            // A drag of 10 with an xSpeed of 100 turns the view by 10 * 100 * 0.02 = 20 degrees.
            x += d.x * xSpeed * 0.02f;
            y -= d.y * ySpeed * 0.02f;
        }
    }
    // One turn is taken off before the limits apply, so -370 becomes -10 and is not simply pushed
    // to yMinLimit.
    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    y = std::clamp(y, yMinLimit, yMaxLimit);
    const Quat rotation = Quat::euler({y, x, 0});
    object().set_rotation(rotation);
    // The offset is turned with the camera, so the target stays straight ahead at the given
    // distance. With both angles 0 and a distance of 5, the camera stands 5 units behind the
    // target on z.
    object().set_position(rotation * Vec3{0, 0, -distance} + target->position());
}

// ---- check

void check::start() {
    if (!Terrainn) return;
    std::vector<TerrainLayer> layers;
    for (const auto& t : tex2) {
        TerrainLayer l;
        l.diffuse = t;
        layers.push_back(std::move(l));
    }
    // The whole set is replaced, so the order of tex2 decides each texture's layer index.
    Terrainn->set_layers(std::move(layers));
}

// ---- EffectsManager

void EffectsManager::awake() { effectSource = get_component<AudioSource>(); }

void EffectsManager::start() {
    // The manager that started last is the one kept in instance_.
    instance_ = this;
    // With no clips given, the list gets one empty slot per effect, so both lists share the same
    // indexes and the effects play without sound.
    if (effectClips.empty()) effectClips.resize(effects.size());
    for (auto& e : effects)
        if (e) e->stop();
}

void EffectsManager::PlayEffect(int index, Vec3 pos) {
    // An index out of range or an empty slot is logged and leaves running effects untouched.
    if (index < 0 || index >= int(effects.size()) || !effects[size_t(index)]) {
        log_error("EffectsManager: no effect " + std::to_string(index));
        return;
    }
    ParticleSystem& fx = *effects[size_t(index)];
    fx.object().set_position(pos);
    // A running effect is stopped first so that it begins again at the new position.
    if (fx.is_playing()) fx.stop();
    fx.play();
    // A clip list shorter than the effects leaves the later ones silent. One audio source serves
    // every effect, so a new clip takes the place of the one before.
    if (size_t(index) < effectClips.size() && effectClips[size_t(index)] && effectSource) {
        effectSource->clip = effectClips[size_t(index)];
        effectSource->play();
    }
}

// The strings are what scene data refers to, so renaming one here breaks the scenes that use it,
// while a C++ member can be renamed freely if its string stays. Members not listed, such as
// CheckWheel's two grounded flags, are not bound by name here.
void register_prop_types(Registry& registry) {
    registry.add<TractorUpDown>("TractorUpDown")
        .field("SliderGame", &TractorUpDown::SliderGame)
        .method("DecIncSlider", &TractorUpDown::DecIncSlider)
        .method("Down", &TractorUpDown::Down);
    registry.add<AnimControl>("AnimControl")
        .field("Lift", &AnimControl::Lift)
        .field("Block", &AnimControl::Block)
        .field("OMaterial", &AnimControl::OMaterial)
        .field("NMaterial", &AnimControl::NMaterial)
        .method("LiftUp", &AnimControl::LiftUp)
        .method("ChangeNewMaterial", &AnimControl::ChangeNewMaterial);
    registry.add<CarMovenment>("CarMovenment")
        .field("mainSlider", &CarMovenment::mainSlider)
        .field("FL", &CarMovenment::FL)
        .field("FR", &CarMovenment::FR)
        .field("WheelFL", &CarMovenment::WheelFL)
        .field("WheelFR", &CarMovenment::WheelFR);
    registry.add<CheckWheel>("CheckWheel")
        .field("WheelLF", &CheckWheel::WheelLF)
        .field("WheelRf", &CheckWheel::WheelRf)
        .field("Camera", &CheckWheel::Camera)
        .field("pos", &CheckWheel::pos);
    registry.add<SteeringWheelRotation>("SteeringWheelRotation")
        .field("steeringWheelRotationAmount", &SteeringWheelRotation::steeringWheelRotationAmount)
        .field("wheelRotationDampening", &SteeringWheelRotation::wheelRotationDampening)
        .field("frontLeftWheel", &SteeringWheelRotation::frontLeftWheel)
        .field("frontRightWheel", &SteeringWheelRotation::frontRightWheel);
    registry.add<SteeringWheelFollow>("SteeringWheelFollow")
        .field("wheel", &SteeringWheelFollow::wheel)
        .field("turn", &SteeringWheelFollow::turn);
    registry.add<WheelRotation>("WheelRotation").field("rotspeed", &WheelRotation::rotspeed);
    registry.add<Rotate>("Rotate").field("target", &Rotate::target);
    registry.add<RotateCar>("RotateCar");
    registry.add<Rotation>("Rotation").field("Ambulance", &Rotation::Ambulance);
    registry.add<OrbitCam>("OrbitCam")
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
    registry.add<check>("check").field("tex2", &check::tex2).field("Terrainn", &check::Terrainn);
    registry.add<EffectsManager>("EffectsManager")
        .field("effects", &EffectsManager::effects)
        .field("effectClips", &EffectsManager::effectClips)
        .field("effectSource", &EffectsManager::effectSource);
}
