/*
 * Scales the frame time by the playback speed, then uses the result to advance one clip time and
 * to drive the spin. The bob and the looped model clip both read that clip time, so they slow,
 * stop and run backwards together. Float and bool parameters sit in separate maps, so one name can
 * be in both.
 */
#include "engine/media/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/media/model_instance.h"
#include "engine/scenes/registry.h"

namespace engine {

void Animator::reflect(TypeBuilder<Animator> t) {
    t.name("Animator")
        .field("speed", &Animator::speed)
        .field("speed_parameter", &Animator::speed_parameter)
        .field("bob_axis", &Animator::bob_axis)
        .field("bob_height", &Animator::bob_height)
        .field("bob_cycles_per_second", &Animator::bob_cycles_per_second)
        .field("spin_degrees_per_second", &Animator::spin_degrees_per_second)
        .field("clip", &Animator::clip)
        .method("set_speed", &Animator::set_speed);
}

void Animator::set_float(std::string_view name, float value) { floats_[std::string(name)] = value; }

float Animator::get_float(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::set_bool(std::string_view name, bool value) { bools_[std::string(name)] = value; }

bool Animator::get_bool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::has_parameter(std::string_view name) const {
    return floats_.find(name) != floats_.end() || bools_.find(name) != bools_.end();
}

// A speed_parameter that was never set reads as 0 and so holds the animation still.
float Animator::playback_speed() const { return speed * (speed_parameter.empty() ? 1.0f : get_float(speed_parameter)); }

void Animator::update() {
    float dt = engine().time().delta_time * playback_speed();
    if (dt == 0) return;
    clip_time_ += dt;
    Object& o = object();
    if (bob_height != 0) {
        Vec3 offset = bob_axis.normalized() * (bob_height * std::sin(clip_time_ * bob_cycles_per_second * 2 * k_pi));
        // Takes off the last applied offset before adding the new one, which keeps movement made
        // by others: at height 2.3 with 0.3 applied, a new offset of 0.4 gives 2.4.
        o.set_local_position(o.local_position() - applied_offset_ + offset);
        applied_offset_ = offset;
    }
    if (!(spin_degrees_per_second == Vec3{})) o.rotate(spin_degrees_per_second * dt);
    if (clip.empty()) return;
    auto* inst = o.get_component<ModelInstance>();
    const ModelAnimation* anim = inst && inst->model ? inst->model->find_animation(clip) : nullptr;
    if (!anim) return;
    const float d = anim->duration;
    // fmod keeps the sign of its input, so the second pass brings backward playback into range:
    // with d = 1, a time of -0.25 gives 0.75 and 2.25 gives 0.25. A clip of zero length is posed
    // at 0.
    inst->pose(*anim, d > 0 ? std::fmod(std::fmod(clip_time_, d) + d, d) : 0);
}

}  // namespace engine
