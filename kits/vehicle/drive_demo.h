// The headless drive demo: a flat course with a route of targets, a pickup and the autopilot.
// Each target reached writes "Autopilot reached target N at T s" (N from 1, T in game seconds).
#pragma once
#include "engine/core/engine.h"

#include <vector>

namespace kits::vehicle {

class Autopilot;

struct DemoCourse {
    engine::Object* vehicle = nullptr;
    std::vector<engine::Object*> targets;  // in driving order, each facing the way on
    Autopilot* autopilot = nullptr;
};

// Builds the course into the engine's current scene.
DemoCourse build_demo_course(engine::Engine& engine);

// Builds the course and plays it until every target is reached or `timeout` game seconds
// pass. Returns 0 when all were reached, 1 otherwise (with an error line saying which).
int run_drive_demo(engine::Engine& engine, double timeout = 300.0);

}  // namespace kits::vehicle
