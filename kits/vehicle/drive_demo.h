// The headless drive demo: assets/scenes/demo_drive.json holds a flat course, a pickup and an
// autopilot with a route of targets. Each target reached writes
// "Autopilot reached target N at T s" (N from 1, T in game seconds).
#pragma once
#include "engine/core/engine.h"

#include <string>

namespace kits::vehicle {

// The demo course file.
std::string demo_drive_scene_path();

// The scene's autopilot announces each target and asks the engine to quit when the route is
// done, so the scene also plays as it stands through the game's own frame loop.
// Loads `scene_path` into the engine and plays it until the scene's autopilot has reached
// every target or `timeout` game seconds pass. Returns 0 when all were reached, 1 otherwise
// (with an error line saying why).
int run_drive_demo(engine::Engine& engine, double timeout = 300.0, const std::string& scene_path = demo_drive_scene_path());

}  // namespace kits::vehicle
