// Scripted presses for looking at inner screens and for demos: `--press PATH@SECONDS` clicks the
// button at an object path ("MenuCanvas/Main/Play") once that many real-time seconds have passed,
// as a tap would (an inactive or non-interactable button is not pressed, and says so). PATH may
// also be the id of an overlay box, such as a shown ad's close button "ads.full_screen.close".
#pragma once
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
