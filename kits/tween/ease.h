// Ease curves of the tweening kit. Each maps progress t in [0, 1] to an eased
// fraction (0 at t = 0, 1 at t = 1; back, elastic and spring overshoot in between).
// Names are the ones scene data passes as text, matched exactly.
#pragma once
#include <optional>
#include <string_view>

namespace tween {

enum class Ease {
    linear,
    spring,
    ease_out_back,
    ease_in_back,
    ease_in_bounce,
    ease_out_bounce,
    ease_out_elastic,
    ease_in_elastic,
};

// Eased fraction for progress t; t is clamped to [0, 1].
float ease_fraction(Ease ease, float t);

// `from` + (`to` - `from`) * ease_fraction(ease, t).
float ease_value(Ease ease, float from, float to, float t);

// "linear", "spring", "easeOutBack", ... (exact spelling); nullopt for anything else.
std::optional<Ease> ease_from_name(std::string_view name);
std::string_view ease_name(Ease ease);

}  // namespace tween
