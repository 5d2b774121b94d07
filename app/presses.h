// Scripted presses for looking at inner screens and for demos: `--press PATH@SECONDS` clicks the
// button at an object path ("MenuCanvas/Main/Play") once that many real-time seconds have passed,
// as a tap would (an inactive or non-interactable button is not pressed, and says so). PATH may
// also be the id of an overlay box, such as a shown ad's close button "ads.full_screen.close".
// `--key KEY@FROM-TO` holds a key (its SDL name: "Up", "Space", "W", "Left Shift") from one
// time to another, through the keyboard's own path, so a drive can be scripted.
#pragma once
#include <SDL_scancode.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

struct Press {
    std::string path;
    double at = 0;  // real-time seconds since the run began
};

// "PATH@SECONDS" -> a press; false when the text has no "@" or no number after it.
bool parse_press(const std::string& text, Press& out);

class ScriptedPresses : public engine::System {
public:
    explicit ScriptedPresses(std::vector<Press> presses);
    void frame_end(engine::Engine& engine) override;

private:
    std::vector<Press> presses_;  // in time order
    size_t next_ = 0;
};

struct HeldKey {
    std::string name;  // as given
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    double from = 0, to = 0;  // real-time seconds since the run began; held while from <= t < to
};

// "KEY@FROM-TO" -> a held key; false with `error` set for a name SDL does not know, a key the
// game does not read, or times that are not 0 <= FROM < TO.
bool parse_held_key(const std::string& text, HeldKey& out, std::string& error);

// Holds the keys over their times. A key is pressed at the end of the first frame at or past
// its FROM, so the next frame sees it as it would a real press between frames, and let go at
// TO; a press that a modal box took (a shown ad) is made again each frame until the game has it,
// as a player would press again.
class ScriptedKeys : public engine::System {
public:
    explicit ScriptedKeys(std::vector<HeldKey> keys) : keys_(std::move(keys)) {}
    void frame_end(engine::Engine& engine) override;

private:
    std::vector<HeldKey> keys_;
    std::vector<SDL_Scancode> down_;  // pressed by this script and not yet let go
};
