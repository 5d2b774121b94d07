// --check-layout: every scene a player reaches, and in it the scene as it starts, every panel and
// every part that the game shows later (an inactive object), laid out headless with each banner
// the game shows in each position it shows it. A strip banner (top or bottom) must cover nothing
// a player can press or must read anywhere; a corner banner sits beside a panel, so it must cover
// nothing of the topmost panel shown. A widget under a panel drawn above it counts only where a
// player still sees it (a text) or can reach it (a button).
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

struct CoveredWidget {
    std::string scene;   // "Menu", "Gameplay (timed)"
    std::string path;    // the object's path from its scene root
    std::string banner;  // "anchored_adaptive 1280x90 @top"
    engine::Vec2 overlap;  // the covered part, screen pixels
};

// What a banner covers in the scene loaded now, one entry per widget and banner; the rows are
// named `scene`.
std::vector<CoveredWidget> covered_in_scene(engine::Engine& engine, const std::string& scene);
// Loads the scenes a player reaches in turn on `engine` (set up as the game sets itself up)
// and lists what a banner covers in them.
std::vector<CoveredWidget> covered_widgets(engine::Engine& engine);

// Prints a row per covered widget and a last line with the count; 0 when there is none.
int run_layout_check(engine::Engine& engine);
