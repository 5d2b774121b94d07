// The world's light for the time of day the player picked in the menu (saved under "Time":
// 0 day, 1 evening, 2 night): the sun's direction, colour and shadows, the sky and ground
// fill, the sky dome and the fog; at night a moon instead of the sun, and headlights on every
// truck (a spot light on each "HeadlightL" and "HeadlightR" node, its lamp glowing).
#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/scenes/reflect.h"

struct TimeOfDayLook {
    engine::Vec3 sun_angles;  // euler degrees of the sun object: pitch down, then heading
    engine::Color sun_color;
    float sun_intensity;
    bool shadows;
    engine::Color sky_ambient, ground_ambient;
    engine::Color zenith, horizon;
    float sun_size;
    float fog_distance;
    float exposure;
    bool headlights;
};

class TimeOfDay : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<TimeOfDay> t);

    static constexpr int count = 3;  // day, evening, night

    engine::Ref<engine::Light> sun;
    engine::Ref<engine::Sky> sky;
    int time = -1;  // -1: the saved "Time"; 0..2 shows that time whatever is saved
    float headlight_range = 30;      // metres
    float headlight_intensity = 3;   // times a lamp's usual brightness
    float headlight_angle = 55;      // degrees across the beam

    void start() override;
    void update() override;

    // The time shown: `time` if set, else the saved one; out of range falls back to day with
    // an error line, as the value comes from the store.
    int current();
    static const TimeOfDayLook& look(int time);
    // Sets the sun, the sky and the headlights for `time` (0..2).
    void apply(int time);

private:
    void set_headlights(bool on);
    int shown_ = -1;
    float next_scan_ = 0;
};
