// What a lever works in a level: the lever itself (LeverControl: a slider grabbed by a finger, the
// mouse or held keys, that tells when it is grabbed and let go, for TractorUpDown to spring it
// back), a lift platform that rises and sinks with it (LiftPlatform), the truck's suspension
// raised and lowered with it (SuspensionLever), and the lever's panel shown only in the level
// that has one (ShowWhileActive).
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

// On a slider: the keys push it towards its ends while held; `on_grab` runs when a finger or a
// key takes it, `on_release` when the last lets go.
class LeverControl : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<LeverControl> t);

    std::vector<std::string> keys_up{"r"}, keys_down{"f"};
    float key_rate = 300;  // slider units per scaled second while a key is held
    engine::Event on_grab, on_release;

    void update() override;
    void on_disable() override;
    bool held() const { return held_; }

private:
    bool held_ = false;
};

// A platform (a kinematic body) that `lever` moves up and down between its rest height and
// `travel` metres above it, at `speed` m/s with the lever held at an end (let go, it stops).
// `on_moving` runs when it starts to move, `on_stopped` when it stops (let go, or at an end),
// `on_top` when it arrives at the top.
class LiftPlatform : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<LiftPlatform> t);

    engine::Ref<engine::Slider> lever;
    float travel = 1.5f;  // metres
    float speed = 0.6f;   // metres per second
    engine::Event on_moving, on_stopped, on_top;

    float height() const { return height_; }  // metres above its rest
    void start() override;
    void fixed_update() override;

private:
    float base_ = 0, height_ = 0;
    bool moving_ = false, at_top_ = false;
};

// The active truck's suspension (front and rear alike) follows `lever`: raised or lowered at
// `rate` m/s with the lever held at an end, within the garage's range; `readout` shows it.
class SuspensionLever : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<SuspensionLever> t);

    engine::Ref<engine::Slider> lever;
    engine::Ref<engine::Text> readout;
    float rate = 0.2f;                      // metres per second
    float lowest = 0.15f, highest = 0.65f;  // metres, as the garage offers

    void fixed_update() override;
};

// Shows `objects` while this object is active (its level is the one played) and hides them after;
// `label` then reads `label_text` (the lever panel's caption: what the lever works).
class ShowWhileActive : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ShowWhileActive> t);

    std::vector<engine::Ref<engine::Object>> objects;
    engine::Ref<engine::Text> label;
    std::string label_text;

    void on_enable() override;
    void on_disable() override;
};
