/*
 * Lights the scene from a table of three looks, indexed 0 to 2. At start, current() settles which
 * index to use and apply() writes that look into the sun light and the sky, remembers the index in
 * shown_ and switches the headlights. From then on update() reads shown_ and, only while that look
 * has headlights, searches the object tree again every half second. That search can be repeated
 * freely, because a beam already made is found by name and reused.
 */
#include "game/flow/time_of_day.h"

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/material.h"
#include "engine/scenes/registry.h"
#include "game/flow/prefs_keys.h"

using namespace engine;

namespace {

// Bright, clean daylight; a low orange evening sun; a blue night with a faint moon that the
// headlights outshine.
const std::array<TimeOfDayLook, TimeOfDay::count> looks = {{
    {.sun_angles = {50, -35, 0},
     .sun_color = {1, 0.96f, 0.88f, 1},
     .sun_intensity = 0.8f,
     .shadows = true,
     .sky_ambient = {0.4f, 0.44f, 0.5f, 1},
     .ground_ambient = {0.3f, 0.28f, 0.24f, 1},
     .zenith = {0.2f, 0.47f, 0.9f, 1},
     .horizon = {0.72f, 0.85f, 0.97f, 1},
     .sun_size = 1,
     .fog_distance = 320,
     .exposure = 1,
     .headlights = false},
    {.sun_angles = {14, -70, 0},
     .sun_color = {1, 0.63f, 0.36f, 1},
     .sun_intensity = 0.85f,
     .shadows = true,
     .sky_ambient = {0.36f, 0.32f, 0.4f, 1},
     .ground_ambient = {0.26f, 0.2f, 0.18f, 1},
     .zenith = {0.18f, 0.22f, 0.48f, 1},
     .horizon = {0.98f, 0.64f, 0.42f, 1},
     .sun_size = 1.5f,
     .fog_distance = 260,
     .exposure = 1,
     .headlights = false},
    {.sun_angles = {40, 35, 0},
     .sun_color = {0.55f, 0.65f, 1, 1},
     .sun_intensity = 0.22f,
     .shadows = false,
     .sky_ambient = {0.1f, 0.12f, 0.22f, 1},
     .ground_ambient = {0.05f, 0.05f, 0.08f, 1},
     .zenith = {0.02f, 0.03f, 0.09f, 1},
     .horizon = {0.09f, 0.11f, 0.2f, 1},
     .sun_size = 0.6f,
     .fog_distance = 170,
     .exposure = 1,
     .headlights = true},
}};

constexpr const char* headlight_names[] = {"HeadlightL", "HeadlightR"};
// Also the key by which a later scan recognises a beam made earlier, so creation and lookup must
// use the same name.
constexpr const char* beam_name = "HeadlightBeam";
constexpr float beam_pitch = 9;  // degrees below the truck's forward
constexpr float rescan_seconds = 0.5f;  // trucks swapped in the garage get their lights soon
const Color lamp_glow{1, 0.93f, 0.75f, 1};

// Visits the parent before its children. The callback may add a child to the object it is given,
// because that object's child list is only looped over afterwards; the new child is then visited
// too.
void walk(Object* o, const std::function<void(Object*)>& fn) {
    fn(o);
    for (Object* ch : o->children()) walk(ch, fn);
}

}  // namespace

void TimeOfDay::reflect(TypeBuilder<TimeOfDay> t) {
    t.name("TimeOfDay")
        .field("sun", &TimeOfDay::sun)
        .field("sky", &TimeOfDay::sky)
        .field("time", &TimeOfDay::time)
        .field("headlight_range", &TimeOfDay::headlight_range)
        .field("headlight_intensity", &TimeOfDay::headlight_intensity)
        .field("headlight_angle", &TimeOfDay::headlight_angle);
}

// An index outside 0..2 yields the day look. This covers shown_ while it is still -1, before
// start() has run: day has no headlights, so update() does nothing.
const TimeOfDayLook& TimeOfDay::look(int t) { return looks[static_cast<std::size_t>(t < 0 || t >= count ? 0 : t)]; }

int TimeOfDay::current() {
    int t = time;
    // Only a negative field defers to the store. A field of 5 is not negative, so the saved value
    // is not read and the check below logs it and returns 0.
    if (t < 0) t = keys::Time.get(engine().prefs());
    if (t < 0 || t >= count) {
        log_error("TimeOfDay: time " + std::to_string(t) + " is not 0, 1 or 2; showing day");
        return 0;
    }
    return t;
}

void TimeOfDay::start() { apply(current()); }

void TimeOfDay::update() {
    // At night, trucks that appeared since (a garage swap, a level's spawn) get their lights.
    if (!look(shown_).headlights) return;
    // Unscaled time keeps the scans going while the time scale is 0. With next_scan_ starting at
    // 0, the first update at night scans at once.
    const float now = static_cast<float>(engine().time().unscaled_time);
    if (now < next_scan_) return;
    next_scan_ = now + rescan_seconds;
    set_headlights(true);
}

void TimeOfDay::apply(int t) {
    // update() decides from this index whether to keep scanning, so it has to change together with
    // the look.
    shown_ = t;
    const TimeOfDayLook& l = look(t);
    // Sun and sky are each optional, and a missing one skips only its own settings. The ambient
    // fill is stored on the light, so without a sun it is not applied either.
    if (Light* s = sun.get()) {
        s->object().set_euler_angles(l.sun_angles);
        s->color = l.sun_color;
        s->intensity = l.sun_intensity;
        s->shadows = l.shadows;
        s->ambient = l.sky_ambient;
        s->ground_ambient = l.ground_ambient;
    }
    if (Sky* k = sky.get()) {
        k->zenith = l.zenith;
        k->horizon = l.horizon;
        k->sun_size = l.sun_size;
        k->fog_distance = l.fog_distance;
        k->exposure = l.exposure;
    }
    // Called for looks without headlights as well, so that going from night to day puts out lamps
    // lit earlier.
    set_headlights(l.headlights);
}

void TimeOfDay::set_headlights(bool on) {
    for (Object* root : engine().root_objects())
        walk(root, [&](Object* o) {
            if (o->name() != headlight_names[0] && o->name() != headlight_names[1]) return;
            for (MeshRenderer* mr : o->get_components<MeshRenderer>())
                for (const auto& m : mr->materials)
                    if (m) m->emission = on ? lamp_glow : Color::black();
            Object* beam = nullptr;
            for (Object* ch : o->children())
                if (ch->name() == beam_name) beam = ch;
            // Switching off a headlight that never had a beam creates nothing.
            if (!beam && !on) return;
            if (!beam) {
                beam = engine().create_object(beam_name, o);
                beam->set_local_euler_angles({beam_pitch, 0, 0});
                auto* light = beam->add_component<Light>();
                light->type = Light::Type::spot;
                light->color = lamp_glow;
            }
            // Rewritten on every pass, so a change to the headlight fields at night shows at the
            // next scan. By day the beam stays in place, disabled, ready to be switched on again.
            if (auto* light = beam->get_component<Light>()) {
                light->range = headlight_range;
                light->intensity = headlight_intensity;
                light->spot_angle = headlight_angle;
                light->set_enabled(on);
            }
        });
}
