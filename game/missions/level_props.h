// The level scene's own small behaviours around the mission controller: what happens once the
// truck is parked (the on-foot segment starts, passengers board and the boarding ends the level),
// the towed car on its hitch with the visible tow bar, and the switch between walking by
// keyboard and mouse and walking by the touch pads.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class CharacterControl;
class MobileControl;

// True once the active player vehicle has been parked in a bay: its body made kinematic while
// the level still runs.
bool player_vehicle_parked(engine::Engine& engine);

// Once the truck is parked, after `delay` scaled seconds: hides `hide`, shows `show`, and puts
// `driver` beside the truck's left door, facing where the truck faces.
class ParkedSwitch : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> show, hide;
    engine::Ref<engine::Object> driver;
    float delay = 2.5f;  // scaled seconds
    bool fired = false;

    void update() override;

private:
    engine::Routine Switch();
};

// Passengers waiting at a stop walk to the truck once it is parked; each one that touches it
// has boarded (its Passanger goes). When all have boarded the level is complete: this is what
// ends a level whose bay has no end point after it.
class Boarding : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> passengers;
    float walk_speed = 2.2f;  // metres per second
    float delay = 1.0f;       // scaled seconds after parking before they set off
    bool started = false;
    bool completed = false;

    void update() override;
    void fixed_update() override;
    int boarded() const;
};

// On a towed car: when it is shown it stands behind the active player vehicle and hangs on the
// vehicle's "TowHitch" point by a ball joint `bar_length` ahead of its own hook, so it swings and
// drags behind.
class TowHitch : public engine::Component {
public:
    engine::Vec3 hook{0, 0.45f, 2.1f};  // local point on this car where the bar is fixed
    float bar_length = 1.6f;            // metres from the hook to the hitch
    void start() override;
    // The hitch point on the vehicle and the hook on this car, world space.
    engine::Vec3 hook_world() const;
};

// The visible tow bar: stretched each frame from the truck's hitch (`hitch`, or else its parent)
// to the hook of the towed car that is out.
class TowBar : public engine::Component {
public:
    engine::Ref<engine::Object> hitch;
    void late_update() override;
};

// A keyboard shortcut for the button on the same object: any of `keys` (key names such as
// "enter", "space", "e") clicks it while it is shown and interactable. `free_cursor` releases a
// locked mouse while the button is shown, so it can be clicked too.
class KeyClick : public engine::Component {
public:
    std::vector<std::string> keys;
    bool free_cursor = false;

    void on_enable() override;
    void update() override;
};

// On a button: it takes taps (and its KeyClick keys) only once it has been shown for `delay`
// real-time seconds, so the tap or key that brought its panel up (a double tap on NEXT, which
// loads the next level and its start panel) does not press it too.
class LateTaps : public engine::Component {
public:
    float delay = 0.4f;  // real-time seconds

    void on_enable() override;

private:
    engine::Routine Arm();
};

// Walking is by keyboard and mouse until a finger touches the on-foot touch area; then the touch
// pads walk and look until a walking key is pressed again.
class TouchPadsSwitch : public engine::Component {
public:
    engine::Ref<CharacterControl> keyboard;
    engine::Ref<MobileControl> touch;

    void on_pointer_down(const engine::PointerEvent& e) override;
    void update() override;
};
