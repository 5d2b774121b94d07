// Parking and stunt levels played as a player plays them by keyboard: the held keys a first or
// second try would use, each ending the level complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/level_game.h"

using namespace engine;
using level_test::TempDir;

TEST(KeyboardPlay, ParkingAndStuntLevelsEndCompleteByThePlayersKeys) {
    const struct {
        const char* what;
        int set, level;
        std::vector<std::string> keys;
        double seconds;
    } plays[] = {
        // Straight on and stop against the bay's barrier: nose on it is inside the lines.
        {"parking 0, up to the barrier", 2, 0, {"Up@1-4", "Down@5.5-6.3"}, 14},
        // Past the bay, stop, and back in with a right turn until the tail meets the barrier.
        {"parking 4, backed in", 2, 4, {"Up@1-4", "Down@5.25-9.1", "Right@7.1-8.0"}, 16},
        // Up held all the way: the jump at full speed lands on the pad too.
        {"stunt 0, flat out", 3, 0, {"Up@1-30"}, 15},
        {"stunt 1, flat out", 3, 1, {"Up@1-30"}, 15},
        {"stunt 5, flat out over both ponds", 3, 5, {"Up@1-30"}, 18},
    };
    for (const auto& p : plays) {
        SCOPED_TRACE(p.what);
        TempDir dir;
        Options o = level_test::headless_level(dir, p.level);
        o.level_set = p.set;
        o.presses = {"DriveUI/InstructionPanel/Ok@0.5"};
        o.keys = p.keys;
        level_test::CommandLineGame run(o);
        run.until(p.seconds);
        Object* done = run.engine().find("ResultUI/LevelCompletePanel");
        EXPECT_TRUE(done && done->active_in_hierarchy());
    }
}
