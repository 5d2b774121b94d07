// Animator: an animation component with named parameters that scene code sets ("pess" = 1.5)
// playing a clip at a speed read from a float parameter: a node animation of the object's
// model ("walk" of a figure built with the "model" key), looped, and a small procedural
// motion (a bob along an axis and a spin). Disabling the component freezes the pose; the bob
// is applied as an offset, so other movers of the object still work.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Animator : public Component {
public:
    static void reflect(TypeBuilder<Animator> t);

    // Clip settings (scene data).
    float speed = 1;                      // playback rate multiplier
    std::string speed_parameter;          // float parameter also scaling playback; empty: none
    Vec3 bob_axis{0, 1, 0};               // local direction of the bob, unit length
    float bob_height = 0;                 // metres, peak offset
    float bob_cycles_per_second = 1;      // bobs per second
    Vec3 spin_degrees_per_second{0, 0, 0};  // degrees per second about each local axis
    std::string clip;                     // animation of the object's model; empty: none

    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;  // 0 when never set
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_trigger(std::string_view name) { set_bool(name, true); }
    void reset_trigger(std::string_view name) { set_bool(name, false); }
    bool has_parameter(std::string_view name) const;

    // Seconds of clip played (scaled by the speed parameter).
    float clip_time() const { return clip_time_; }
    float playback_speed() const;
    void set_speed(float s) { speed = s; }

    void update() override;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    float clip_time_ = 0;
    Vec3 applied_offset_{};
};

}  // namespace engine
