/*
 * Plays a list of timed steps into the engine's Input as if a device had sent them. start() notes
 * the clock, and each update() feeds the steps whose time has come, turning key and touch names
 * into enum values through the two lookup functions. next_ only moves forward, so a step runs
 * once, and an unknown name is logged and skipped without stopping the script.
 */
#include "engine/input/input_script.h"

#include "engine/core/log.h"
#include "engine/scenes/registry.h"

#include <array>
#include <utility>

namespace engine {

void InputStep::reflect(FieldTable<InputStep>& t) {
    t.field("at", &InputStep::at)
        .field("axis", &InputStep::axis)
        .field("key", &InputStep::key)
        .field("value", &InputStep::value)
        .field("touch", &InputStep::touch)
        .field("finger", &InputStep::finger)
        .field("position", &InputStep::position)
        .field("mouse", &InputStep::mouse);
}

std::optional<TouchPhase> touch_phase_from_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, TouchPhase>, 5> phases{{
        {"began", TouchPhase::began},
        {"moved", TouchPhase::moved},
        {"stationary", TouchPhase::stationary},
        {"ended", TouchPhase::ended},
        {"canceled", TouchPhase::canceled},
    }};
    for (const auto& [n, p] : phases)
        if (n == name) return p;
    return std::nullopt;
}

Key key_from_name(std::string_view name) {
    // Counts on from the first enumerator, so "c" becomes Key::a + 2. This needs the letters, and
    // the digits from alpha0, to be consecutive in Key. A capital letter ends as Key::none.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Key(int(Key::a) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Key(int(Key::alpha0) + (name[0] - '0'));
    // "shift" and "return" are extra spellings of the left shift and enter keys.
    static constexpr std::array<std::pair<std::string_view, Key>, 17> named{{
        {"left", Key::left_arrow},         {"right", Key::right_arrow},     {"up", Key::up_arrow},
        {"down", Key::down_arrow},         {"space", Key::space},           {"enter", Key::enter},
        {"escape", Key::escape},           {"tab", Key::tab},               {"backspace", Key::backspace},
        {"left shift", Key::left_shift},   {"right shift", Key::right_shift}, {"left ctrl", Key::left_control},
        {"right ctrl", Key::right_control}, {"left alt", Key::left_alt},    {"right alt", Key::right_alt},
        {"shift", Key::left_shift},        {"return", Key::enter},
    }};
    for (const auto& [n, k] : named)
        if (n == name) return k;
    return Key::none;
}

void InputScript::reflect(TypeBuilder<InputScript> t) {
    t.name("InputScript")
        .field("steps", &InputScript::steps);
}

void InputScript::start() { started_ = engine().time().unscaled_time; }

void InputScript::update() {
    Input& in = Input::of(engine());
    const double now = engine().time().unscaled_time - started_;
    // Runs every step that is due, so a long frame catches up in one update. The loop stops at the
    // first step still in the future, which is why steps must be in time order. The small margin
    // absorbs rounding: a step at 2.5 runs when now is 2.4999999995.
    while (next_ < steps.size() && steps[next_].at <= now + 1e-9) {
        const InputStep& s = steps[next_++];
        if (!s.axis.empty()) in.feed_axis(s.axis, s.value);
        // value defaults to 0, so a key step that gives no value releases the key.
        if (!s.key.empty()) {
            const Key k = key_from_name(s.key);
            if (k == Key::none) log_error("InputScript: unknown key \"" + s.key + "\"");
            else in.feed_key(k, s.value != 0);
        }
        if (s.mouse) in.feed_mouse_motion(s.position, {});
        if (!s.touch.empty()) {
            if (auto phase = touch_phase_from_name(s.touch)) in.feed_touch(s.finger, *phase, s.position);
            else log_error("InputScript: unknown touch phase \"" + s.touch + "\"");
        }
    }
}

}  // namespace engine
