// Frame time. "Scaled" time follows time_scale (game time, stands still near 0);
// "unscaled" (real-time) is the frame clock itself: the wall clock in a window, a simulated
// clock in headless runs and tests, so those stay deterministic.
#pragma once
#include <cstdint>

namespace engine {

struct Time {
    float time_scale = 1.0f;
    double time = 0;            // scaled seconds since start
    double unscaled_time = 0;   // real-time seconds since start
    float delta_time = 0;       // scaled seconds of this frame (the fixed step inside fixed_update)
    float unscaled_delta_time = 0;
    float fixed_delta_time = 0.02f;  // scaled seconds per physics step
    double fixed_time = 0;      // scaled seconds simulated by physics steps
    int64_t frame_count = 0;
    bool in_fixed_step = false;
    // Upper bound of physics steps in one frame, so a long hitch cannot snowball.
    int max_fixed_steps_per_frame = 8;
};

}  // namespace engine
