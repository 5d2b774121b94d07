/*
 * Turns a slider's position into motion in the level. Each frame LeverControl notes whether a
 * pointer or a key has hold of the slider, and the physics steps of the lift and the suspension
 * read it through deflection(), which gives 0 for a LeverControl that is not held. The lift adds
 * the deflection up into a height of its own, while the suspension starts each step from the
 * distance the truck reports. Bringing the slider back to rest is left to listeners of on_release.
 */
#include "game/missions/lever_props.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/missions/level_common.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_kit.h"

using namespace engine;

namespace {
// The lever's deflection, -1 .. 1 (its rest is 0, its ends the slider's limits), while a hand
// or a key holds it: springing back to its rest it works nothing.
float deflection(const Slider* s) {
    if (!s) return 0;
    // A slider without a LeverControl is read by its value alone.
    if (const auto* hand = s->get_component<LeverControl>(); hand && !hand->held()) return 0;
    // Each side is scaled by its own limit: on a slider from -50 to 100, a value of -25 gives -0.5
    // and 25 gives 0.25. A side with no reach gives 0 instead of dividing by zero.
    const float reach = s->value >= 0 ? s->max_value : -s->min_value;
    return reach > 0 ? std::clamp(s->value / reach, -1.0f, 1.0f) : 0.0f;
}

// A name that maps to Key::none is skipped, so it never counts as held.
bool any_held(const Input& in, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (Key k = key_from_name(n); k != Key::none && in.get_key(k)) return true;
    return false;
}
}  // namespace

// ------------------------------------------------------------------ LeverControl

void LeverControl::reflect(TypeBuilder<LeverControl> t) {
    t.name("LeverControl")
        .field("keys_up", &LeverControl::keys_up)
        .field("keys_down", &LeverControl::keys_down)
        .field("key_rate", &LeverControl::key_rate)
        .field("on_grab", &LeverControl::on_grab)
        .field("on_release", &LeverControl::on_release);
}

void LeverControl::update() {
    auto* slider = get_component<Slider>();
    if (!slider) return;
    const Input& in = Input::of(engine());
    const bool up = any_held(in, keys_up), down = any_held(in, keys_down);
    // Both directions at once cancel out: without a pointer on the slider that counts as letting
    // go.
    const bool now = slider->pressed() || up != down;
    // held_ keeps last frame's state until the end, so a listener of on_grab that asks held()
    // still gets false. The grab is told before the keys move the slider.
    if (now && !held_) on_grab.invoke();
    if (up != down) slider->set_value(slider->value + (up ? 1.0f : -1.0f) * key_rate * engine().time().delta_time);
    if (!now && held_) on_release.invoke();
    held_ = now;
}

// Hidden mid-push (the level ended): the lever springs back as if let go.
void LeverControl::on_disable() {
    if (held_) on_release.invoke();
    held_ = false;
}

// ------------------------------------------------------------------ LiftPlatform

void LiftPlatform::reflect(TypeBuilder<LiftPlatform> t) {
    t.name("LiftPlatform")
        .field("lever", &LiftPlatform::lever)
        .field("travel", &LiftPlatform::travel)
        .field("speed", &LiftPlatform::speed)
        .field("on_moving", &LiftPlatform::on_moving)
        .field("on_stopped", &LiftPlatform::on_stopped)
        .field("on_top", &LiftPlatform::on_top);
}

void LiftPlatform::start() { base_ = object().local_position().y; }

void LiftPlatform::fixed_update() {
    const float before = height_;
    height_ = std::clamp(height_ + deflection(lever.get()) * speed * engine().time().fixed_delta_time, 0.0f, travel);
    // An exact comparison works because the clamp returns the same number at an end: pushing on
    // against the top counts as stopped. With the defaults, half deflection climbs 0.3 m/s and
    // takes 5 s.
    const bool moving = height_ != before;
    if (moving && !moving_) on_moving.invoke();
    if (!moving && moving_) on_stopped.invoke();
    moving_ = moving;
    // Remembered from step to step so that on_top runs once per arrival, and again only after the
    // platform has sunk.
    const bool top = height_ >= travel;
    if (top && !at_top_) on_top.invoke();
    at_top_ = top;
    if (!moving) return;
    Vec3 p = object().local_position();
    p.y = base_ + height_;
    object().set_local_position(p);
}

// ------------------------------------------------------------------ SuspensionLever

void SuspensionLever::reflect(TypeBuilder<SuspensionLever> t) {
    t.name("SuspensionLever")
        .field("lever", &SuspensionLever::lever)
        .field("readout", &SuspensionLever::readout)
        .field("rate", &SuspensionLever::rate)
        .field("lowest", &SuspensionLever::lowest)
        .field("highest", &SuspensionLever::highest);
}

void SuspensionLever::fixed_update() {
    auto* truck = kits::vehicle::VehicleKit::of(engine()).active_player_vehicle();
    if (!truck) return;
    // Read back from the truck each step, so a change of vehicle needs no reset. The clamp also
    // works with the lever at rest: a distance outside the range is brought to the nearer limit.
    const float now = truck->front_suspension_distance();
    const float want = std::clamp(now + deflection(lever.get()) * rate * engine().time().fixed_delta_time, lowest, highest);
    if (want != now) {
        truck->set_front_suspension_distance(want);
        truck->set_rear_suspension_distance(want);
    }
    if (readout) {
        char line[40];
        std::snprintf(line, sizeof line, "%.2f m", static_cast<double>(want));
        readout->set_text(line);
    }
}

// ------------------------------------------------------------------ ShowWhileActive

void ShowWhileActive::reflect(TypeBuilder<ShowWhileActive> t) {
    t.name("ShowWhileActive")
        .field("objects", &ShowWhileActive::objects)
        .field("label", &ShowWhileActive::label)
        .field("label_text", &ShowWhileActive::label_text);
}

void ShowWhileActive::on_enable() {
    for (auto& o : objects) set_shown(o, true);
    if (label) label->set_text(label_text);
}

void ShowWhileActive::on_disable() {
    for (auto& o : objects) set_shown(o, false);
}
