// InputScript: plays a timeline of scripted input for headless demos and scene tests, e.g.
//   {"type": "InputScript", "steps": [{"at": 0, "axis": "Vertical", "value": 1},
//                                     {"at": 2.5, "key": "left shift", "value": 1},
//                                     {"at": 3, "touch": "began", "finger": 1, "position": [150, 60]}]}
// Times are real-time seconds since the component started; a key is down while value != 0.
// A touch step moves a finger (screen pixels, origin bottom-left) through "began", "moved",
// "stationary", "ended" or "canceled", so scripted presses reach the UI as a person's would;
// a step with "mouse": true moves the mouse there without a button (hover).
#pragma once
#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/scenes/reflect.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct InputStep {
    float at = 0;      // seconds from the script's start
    std::string axis;  // a named axis to set, or empty
    std::string key;   // a key name (key_from_name), or empty
    float value = 0;   // axis value -1..1; a key is down while not 0
    std::string touch{};  // a touch phase name, or empty
    int finger = 1;       // touch id, at least 0
    Vec2 position{};      // screen pixels from the bottom left
    bool mouse = false;  // moves the mouse (no button held) to `position`: hover looks
    static void reflect(FieldTable<InputStep>& t);
};

// "a".."z", "0".."9", "left", "right", "up", "down", "space", "enter", "escape", "tab",
// "backspace", "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt".
Key key_from_name(std::string_view name);
// "began", "moved", "stationary", "ended", "canceled"; none for any other text.
std::optional<TouchPhase> touch_phase_from_name(std::string_view name);

class InputScript : public Component {
public:
    static void reflect(TypeBuilder<InputScript> t);

    std::vector<InputStep> steps;  // in time order
    void start() override;
    void update() override;
    bool finished() const { return next_ >= steps.size(); }

private:
    double started_ = 0;
    size_t next_ = 0;
};

}  // namespace engine
