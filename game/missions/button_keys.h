// What a level's buttons take besides a tap: keyboard shortcuts, and taps only once shown a moment.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

// A keyboard shortcut for the button on the same object: any of `keys` (key names such as
// "enter", "space", "e") clicks it while it is shown and interactable. `free_cursor` releases a
// locked mouse while the button is shown, so it can be clicked too.
class KeyClick : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<KeyClick> t);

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
    static void reflect(engine::TypeBuilder<LateTaps> t);

    float delay = 0.4f;  // real-time seconds

    void on_enable() override;

private:
    engine::Routine Arm();
};
