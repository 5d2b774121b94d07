// Levels played by the autopilot from the command line: --autopilot on the level scene, and
// --check-levels, which plays every level of the set in turn and prints one row per level.
#pragma once
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "game/missions/level_autopilot.h"

// False with `error` ("--level 20: the timed drives are levels 0 to 19") when `level` is not a
// level of the set "LevelSet" = `set` names (level_sets) in the assets folder, or that set
// cannot be read.
bool check_level_in_set(const std::string& assets_dir, int set, int level, std::string& error);

// A new empty folder under the temporary folder; empty when none can be made.
std::string make_fresh_data_dir();

// A level started from the command line on a store the menu never saw gets the garage's
// first-run defaults, as the menu would write them: wheel set 0 and flag 0 owned, and each
// pickup's suspension at its own resting length (a store without them would set the
// suspension to nothing). Call right after the level scene loads.
void write_garage_defaults(engine::Engine& engine);

// Puts a LevelAutopilot into every level scene that loads and keeps what it reports.
class AutopilotRun {
public:
    // Call after each frame.
    void watch(engine::Engine& engine);
    const std::optional<LevelOutcome>& outcome() const { return outcome_; }
    void reset() { outcome_.reset(); }

private:
    int generation_ = -1;
    std::optional<LevelOutcome> outcome_;
};

// "Level 3 completed in 61.2 s of 120 s (58.8 s to spare)" or "Level 3 failed: ...".
std::string outcome_line(const LevelOutcome& o);

// Plays levels 0, 1, ... of the level scene by autopilot on the simulated clock, prints a row
// per level and a summary; 0 when every level was completed.
int run_level_check(engine::Engine& engine);
