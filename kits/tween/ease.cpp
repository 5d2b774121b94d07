/*
 * Computes the easing curves and translates between them and their text names. ease_fraction()
 * clamps the progress and picks the formula, and ease_value() stretches the resulting fraction
 * over a range. The functions keep no state, and both name lookups read one table, so the two
 * directions cannot disagree.
 */
#include "kits/tween/ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace tween {
namespace {

constexpr float k_pi = 3.14159265358979323846f;
// Overshoot of the back curves (about 10 %).
constexpr float k_back = 1.70158f;

float out_bounce(float t) {
    // Four parabolic arcs of shrinking height, joined at 1/2.75, 2/2.75, 2.5/2.75.
    constexpr float n = 7.5625f;
    // n is d squared, so the first arc reaches exactly 1 at t = 1/d. Each later arc is centred on
    // its own offset and raised so that it meets 1 at its joins. For t = 0.5 the second arc
    // applies: t becomes about -0.0455 and the result is 0.765625.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float out_elastic(float t) {
    if (t <= 0.0f) return 0.0f;
    // The formula alone would end at about 1.0005, so the end is returned exactly.
    if (t >= 1.0f) return 1.0f;
    constexpr float c = 2.0f * k_pi / 3.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
}

// Mirror image of out_elastic, equal to 1 - out_elastic(1 - t); here it is the start that the
// formula would miss, by about -0.0005.
float in_elastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c = 2.0f * k_pi / 3.0f;
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
}

// A fast rise that overshoots by about 16 % and rings down: the cosine's swing
// shrinks with (1 - t)^3, so the curve settles on 1 without a jump.
float spring(float t) {
    float u = 1.0f - t;
    return 1.0f - u * u * u * std::cos(2.5f * k_pi * t);
}

constexpr std::array<std::pair<std::string_view, Ease>, 8> k_names{{
    {"linear", Ease::linear},
    {"spring", Ease::spring},
    {"easeOutBack", Ease::ease_out_back},
    {"easeInBack", Ease::ease_in_back},
    {"easeInBounce", Ease::ease_in_bounce},
    {"easeOutBounce", Ease::ease_out_bounce},
    {"easeOutElastic", Ease::ease_out_elastic},
    {"easeInElastic", Ease::ease_in_elastic},
}};

}  // namespace

float ease_fraction(Ease ease, float t) {
    if (!(t > 0.0f)) t = 0.0f;  // also catches NaN
    if (t > 1.0f) t = 1.0f;
    switch (ease) {
        case Ease::linear: return t;
        case Ease::spring: return spring(t);
        // Dips below 0 before rising: t = 0.5 gives about -0.088. The out version below is its
        // mirror image and gives about 1.088 there.
        case Ease::ease_in_back: return (k_back + 1.0f) * t * t * t - k_back * t * t;
        case Ease::ease_out_back: {
            float u = t - 1.0f;
            return 1.0f + (k_back + 1.0f) * u * u * u + k_back * u * u;
        }
        case Ease::ease_out_bounce: return out_bounce(t);
        case Ease::ease_in_bounce: return 1.0f - out_bounce(1.0f - t);
        case Ease::ease_out_elastic: return out_elastic(t);
        case Ease::ease_in_elastic: return in_elastic(t);
    }
    return t;
}

// The overshooting curves return values outside the range between from and to, so a caller that
// needs a bounded value has to clamp it.
float ease_value(Ease ease, float from, float to, float t) {
    return from + (to - from) * ease_fraction(ease, t);
}

std::optional<Ease> ease_from_name(std::string_view name) {
    for (const auto& [n, e] : k_names)
        if (n == name) return e;
    return std::nullopt;
}

std::string_view ease_name(Ease ease) {
    for (const auto& [n, e] : k_names)
        if (e == ease) return n;
    return "linear";
}

}  // namespace tween
