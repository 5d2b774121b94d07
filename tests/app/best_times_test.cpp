// Best times, stars and the ghost truck through the real scenes: levels played by the autopilot
// on one data folder, run after run, and the level buttons that show what was kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/media/material.h"
#include "engine/physics/colliders.h"
#include "engine/ui/graphic.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/menu_links.h"
#include "game/missions/ghost.h"
#include "game/missions/level_common.h"
#include "tests/app/level_game.h"

namespace fs = std::filesystem;
using namespace engine;
using level_test::LevelGame;

namespace best_times_test {

constexpr int timed_set = 1;
const char* const best_line = "ResultUI/Complete/Best";

// The object at `path` from its root, shown or not.
Object* any(Engine& e, const std::string& path) {
    const auto cut = path.find('/');
    for (Object* root : e.root_objects())
        if (root->name() == path.substr(0, cut)) return cut == std::string::npos ? root : root->find_child(path.substr(cut + 1));
    return nullptr;
}

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Plays timed drive 0 by autopilot on `folder` (empty: a fresh one), `saved` written first.
struct TimedRun {
    LevelGame g;
    LevelOutcome outcome;
    explicit TimedRun(const fs::path& folder, const std::function<void(Prefs&)>& saved = {},
                      const std::function<void(LevelGame&)>& each_frame = {}) {
        g.data_dir = folder;
        g.start(0, saved, timed_set);
        g.play(120, [&] {
            if (each_frame) each_frame(g);
        });
        EXPECT_TRUE(g.pilot.outcome() && g.pilot.outcome()->completed);
        if (g.pilot.outcome()) outcome = *g.pilot.outcome();
    }
    float best() { return keys::BestTime("timed", 0).get(g.game.engine().prefs()); }
};

}  // namespace best_times_test

using namespace best_times_test;

// The first win is the level's best and records its ghost; the same time again is no new best
// and keeps both; a faster run ("New best!") replaces both, a slower one neither.
TEST(BestTimes, AWinIsKeptAsTheBestOnlyWhenItBeatsIt) {
    level_test::TempDir folder;
    const fs::path ghost = folder.path / "ghost_timed_0.bin";
    {
        LogCapture log;
        TimedRun first(folder.path);
        EXPECT_FLOAT_EQ(first.best(), float(first.outcome.time_used));
        EXPECT_EQ(first.g.text(best_line), "Your best: " + best_times::time_text(float(first.outcome.time_used)));
        EXPECT_TRUE(fs::exists(ghost));
        EXPECT_FALSE(log.contains("Ghost: " + ghost.string() + " ")) << "no recording yet is no error";
    }
    const std::string recorded = bytes_of(ghost);
    {
        TimedRun again(folder.path);  // the autopilot drives the same run to the same time
        EXPECT_EQ(again.g.text(best_line).find("New best!"), std::string::npos) << again.g.text(best_line);
        EXPECT_NE(again.g.text(best_line).find(" · best "), std::string::npos) << again.g.text(best_line);
        EXPECT_EQ(bytes_of(ghost), recorded) << "no new best: the recording stays";
    }
    for (float stored : {99.0f, 1.0f}) {
        SCOPED_TRACE("stored best " + std::to_string(stored));
        // Another run's ghost in the file, to see whether it is replaced.
        GhostRecording other;
        other.poses = {{{5, 0, 5}, Quat::identity(), 0}};
        const auto other_bytes = encode_ghost(other);
        std::ofstream(ghost, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(other_bytes.data()),
                                                                       std::streamsize(other_bytes.size()));
        TimedRun run(folder.path, [&](Prefs& p) { keys::BestTime("timed", 0).set(p, stored); });
        const bool faster = run.outcome.time_used < stored;
        EXPECT_EQ(run.g.text(best_line).starts_with("New best! "), faster) << run.g.text(best_line);
        EXPECT_FLOAT_EQ(run.best(), faster ? float(run.outcome.time_used) : stored);
        EXPECT_EQ(bytes_of(ghost) == recorded, faster) << "the new best's recording, and only then";
    }
}

// The second run races the first run's ghost: a see-through copy of the truck, no collider in
// it, where the truck was at each moment of the first run, wheels turning.
TEST(BestTimes, TheGhostDrivesTheRecordedRunBesideThePlayer) {
    level_test::TempDir folder;
    std::vector<std::pair<double, Vec3>> path;  // the first run's truck after START
    TimedRun first(folder.path, {}, [&](LevelGame& g) {
        auto* level = level_controller(g.game.engine());
        if (level && level->drive_started() && !level->ending.ended())
            path.emplace_back(g.game.engine().time().time - level->started_at(), g.truck()->position());
    });
    ASSERT_GT(path.size(), 100u);

    int compared = 0;
    float wheel_turned = 0;
    TimedRun second(folder.path, {}, [&](LevelGame& g) {
        Engine& e = g.game.engine();
        auto* ghost = e.find_component<GhostTruck>();
        auto* level = level_controller(e);
        ASSERT_TRUE(ghost && ghost->replay() && ghost->ghost());
        EXPECT_FALSE(ghost->ghost()->get_component_in_children<Collider>(true)) << "drawn, not simulated";
        if (!level->drive_started() || level->ending.ended()) return;
        const double t = e.time().time - level->started_at();
        // Where the first run's truck was at this moment (its frames fall at other instants).
        auto it = std::lower_bound(path.begin(), path.end(), t, [](const auto& p, double v) { return p.first < v; });
        if (it == path.begin() || it == path.end()) return;
        const auto& [t1, p1] = *it;
        const auto& [t0, p0] = *(it - 1);
        const Vec3 then = lerp(p0, p1, float((t - t0) / (t1 - t0)));
        EXPECT_LT(distance(ghost->ghost()->position(), then), 0.3f) << "at " << t << " s";
        if (Object* wheel = ghost->ghost()->find_child("WheelModelFL"))
            wheel_turned = std::max(wheel_turned, angle_between(wheel->local_rotation(), Quat::identity()));
        ++compared;
    });
    EXPECT_GT(compared, 100);
    EXPECT_GT(wheel_turned, 30) << "the ghost's wheels roll";
    auto* shell = second.g.game.engine().find_component<GhostTruck>()->ghost()->get_component_in_children<MeshRenderer>();
    ASSERT_TRUE(shell && !shell->materials.empty());
    EXPECT_LT(shell->materials[0]->color.a, 0.6f) << "see-through";
    EXPECT_TRUE(shell->see_through_shell);
}

// A recording that cannot be used is one error line and no ghost; the drive plays as without
// one, and its win, the first, writes a good recording over it.
TEST(BestTimes, ADamagedGhostFileIsNoGhostAndOneErrorLine) {
    level_test::TempDir folder;
    const fs::path ghost = folder.path / "ghost_timed_0.bin";
    std::ofstream(ghost) << "PKGH and then nothing a recording holds";
    LogCapture log;
    TimedRun run(folder.path);
    EXPECT_FALSE(run.g.game.engine().find_component<GhostTruck>()->replay());
    EXPECT_EQ(log.count("Ghost: " + ghost.string()), 1);
    std::string error;
    const std::string written = bytes_of(ghost);
    EXPECT_TRUE(decode_ghost({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()}, error)) << error;
}

// The checkpoint missions keep theirs under their own set's name; the result panel lights the
// stars this run earned.
TEST(BestTimes, ACheckpointMissionKeepsItsBestAndLightsTheStarsItEarned) {
    LevelGame g;
    Engine& e = g.start(12);
    g.play(200);
    ASSERT_TRUE(g.pilot.outcome() && g.pilot.outcome()->completed);
    const LevelOutcome& o = *g.pilot.outcome();
    EXPECT_FLOAT_EQ(keys::BestTime("checkpoint", 12).get(e.prefs()), float(o.time_used));
    EXPECT_FLOAT_EQ(keys::BestTime("timed", 12).get(e.prefs()), 0);
    const int stars = best_times::stars(float(o.time_used), o.time_limit);
    ASSERT_EQ(stars, 2) << "the autopilot leaves between 15 and 30 % of level 12's time";
    EXPECT_EQ(g.text("ResultUI/LevelCompletePanel/Best"), "Your best: " + best_times::time_text(float(o.time_used)));
    for (int i = 1; i <= 3; ++i) {
        auto* star = e.find("ResultUI/LevelCompletePanel/Stars/Star" + std::to_string(i))->get_component<Image>();
        EXPECT_EQ(star->color.a == 1, i <= stars) << "star " << i;
    }
}

// Each level button shows its level's best time and its stars, from the set it opens: the
// menu's level panel for either set, and the quick-play screen.
TEST(BestTimes, TheLevelButtonsShowTheBestTimeAndStars) {
    LevelGame g;
    g.autopilot = false;
    Engine& e = g.start(0, [](Prefs& p) {
        keys::MissionTimed.set(p, 4);
        keys::MissionCheck.set(p, 2);
        keys::BestTime("timed", 0).set(p, 10.0f);   // of 20 s
        keys::BestTime("timed", 1).set(p, 20.0f);   // of 25 s
        keys::BestTime("timed", 2).set(p, 30.5f);   // of 31 s
        keys::BestTime("checkpoint", 1).set(p, 20.0f);  // of 40 s
    });
    struct Shown {
        std::string best;  // "": hidden
        int stars;
        bool play;  // the frontier's "PLAY"
    };
    auto shown = [&](Object* button) {
        Shown s{"", 0, false};
        Object* best = button->find_child("Best");
        if (best->active_self()) s.best = best->get_component<Text>()->text;
        if (Object* row = button->find_child("Stars"); row->active_self())
            for (int i = 0; i < 3; ++i) s.stars += row->child(i)->child(0)->active_self() ? 1 : 0;
        if (Object* play = button->find_child("Marker/Next")) s.play = play->active_self() && button->child(0)->active_self();
        return s;
    };
    LevelSets* sets = g.open_menu();
    ASSERT_TRUE(sets);
    sets->Select_Set(timed_set);
    const std::vector<Shown> timed_buttons = {{"10.0 s", 3, false}, {"20.0 s", 2, false}, {"30.5 s", 1, false}, {"", 0, false},
                                              {"", 0, true}};
    for (std::size_t i = 0; i < timed_buttons.size(); ++i) {
        const Shown s = shown(sets->Menu->Levels[i].get());
        EXPECT_EQ(s.best, timed_buttons[i].best) << "timed drive " << i;
        EXPECT_EQ(s.stars, timed_buttons[i].stars) << "timed drive " << i;
        EXPECT_EQ(s.play, timed_buttons[i].play) << "timed drive " << i;
    }
    sets->Select_Set(0);
    EXPECT_EQ(shown(sets->Menu->Levels[0].get()).best, "") << "each set its own";
    EXPECT_EQ(shown(sets->Menu->Levels[1].get()).best, "20.0 s");
    EXPECT_EQ(shown(sets->Menu->Levels[1].get()).stars, 3);

    ASSERT_TRUE(e.load_scene_now(3));  // the quick-play screen
    e.tick(1.0f / 60);
    ASSERT_TRUE(any(e, "Canvas/LevelSel/One/L2"));
    EXPECT_EQ(shown(any(e, "Canvas/LevelSel/One/L1")).best, "");
    EXPECT_EQ(shown(any(e, "Canvas/LevelSel/One/L2")).best, "20.0 s");
    EXPECT_EQ(shown(any(e, "Canvas/LevelSel/One/L2")).stars, 3);
}
