// SIGKILL in the middle of every purchase, reward and timed-drive payment. A child plays the
// shipped scenes up to the moment, is armed to die right after its n-th write to the store's
// files, and does it; the reopened store must hold the values from before or from after, never
// a mix (coins taken with nothing bought, a drive paid with the next level still locked).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "game/missions/game_play1.h"
#include "tests/app/shipped_game.h"
#include "tests/engine/prefs/kill_at_write.h"

namespace fs = std::filesystem;

namespace {

using Values = std::vector<int>;

// Each moment is split in two so that the kill can only fall inside `act`: `lead_up` brings the
// game to the brink unarmed, and nothing it writes is at risk.
struct Moment {
    const char* name;
    std::string scene;  // "" for scene 0 (the ad manager starts there)
    std::function<void(Options&)> options;
    std::function<void(shipped::Game&)> lead_up, act;
    std::vector<std::string> keys;  // the values that must move together
};

// Values come back in the order of `keys`, so two readings of the same moment compare position by
// position.
Values read(engine::Prefs& p, const std::vector<std::string>& keys) {
    Values v;
    for (const std::string& k : keys) v.push_back(p.get_int(k));
    return v;
}

// A space follows every number, the last included: {40} gives "40 " and {1500, 2} gives "1500 2 ".
// Both sides of each comparison are made here, so the trailing space does no harm.
std::string text(const Values& v) {
    std::string s;
    for (int x : v) s += std::to_string(x) + " ";
    return s;
}

// `n` is captured by value because the returned function runs long after this call has ended.
std::function<void(Options&)> coins(int n) {
    return [n](Options& o) { o.prefs.push_back({"TotalCoins", false, double(n)}); };
}

void garage(shipped::Game& g) {
    g.tap("MenuCanvas/Main/Play");
    g.run(2.6);
}

// Built on the first call and kept until the program ends, so the reference stays valid throughout
// the test's loop.
const std::vector<Moment>& moments() {
    static const std::vector<Moment> all = {
        {"buying truck 2", "Menu", coins(1500),
         [](shipped::Game& g) {
             garage(g);
             g.tap("MenuCanvas/Garage/VehiclePage/Next");
         },
         [](shipped::Game& g) {
             g.tap("MenuCanvas/Garage/VehiclePage/Buy2");
             g.run(0.2);
         },
         {"TotalCoins", "R2_Buy", "Vehicle"}},
        {"buying a wheel style", "Menu", coins(600),
         [](shipped::Game& g) {
             garage(g);
             g.tap("MenuCanvas/Garage/VehiclePage/Customize");
             g.tap("MenuCanvas/Garage/CustomizePage/Wheels");
             g.tap("MenuCanvas/Garage/CustomizePage/WheelBar/Wheel2");
         },
         [](shipped::Game& g) {
             g.tap("MenuCanvas/Garage/CustomizePage/BuyWheel/Coins");
             g.run(0.2);
         },
         {"TotalCoins", "Wheel2"}},
        {"the rewarded video's coins", "", coins(40),
         [](shipped::Game& g) {
             // Started from scene 0, the game needs this time before the menu that `garage` taps
             // is there.
             g.run(9);
             garage(g);
             g.tap("MenuCanvas/Garage/Free");
             // The reward has to land in the 4 s of `act`. If it were paid during this wait, it
             // would already be in the before values and the moment would seem to change nothing.
             g.run(7.1);  // the video is on screen
         },
         [](shipped::Game& g) { g.run(4); },
         {"TotalCoins"}},
        {"a flag unlocked by a video", "", coins(0),
         [](shipped::Game& g) {
             g.run(9);
             garage(g);
             g.tap("MenuCanvas/Garage/VehiclePage/Customize");
             g.tap("MenuCanvas/Garage/CustomizePage/Flags");
             g.tap("MenuCanvas/Garage/CustomizePage/FlagBar/Flag3");
             g.tap("MenuCanvas/Garage/CustomizePage/BuyFlag/Video");
             g.run(7.1);
         },
         [](shipped::Game& g) { g.run(4); },
         {"Flag3", "TotalCoins"}},
        {"a timed drive's pay and frontier", "",
         [](Options& o) {
             coins(70)(o);
             o.level = 0;
             o.level_set = 1;
         },
         [](shipped::Game& g) { g.run(2); },
         [](shipped::Game& g) {
             auto* drive = g.e().find_component<GamePlay1>();
             // `_exit` ends the child at once, without returning into the test runner it
             // inherited. The codes differ by cause: 2 for a failed start, 3 for a failed check, 4
             // for no drive in the scene.
             if (!drive) _exit(4);
             drive->OnGameComplete();
             g.run(4);
         },
         {"TotalCoins", "MissionCheck", "MissionTimed"}},
    };
    return all;
}

}  // namespace

TEST(KilledMidPurchase, EveryPurchaseRewardAndPayLeavesTheStoreBeforeOrAfterNeverBetween) {
    for (const Moment& m : moments()) {
        SCOPED_TRACE(m.name);
        shipped::TempDir dir;
        // The before values are made in the child, whose memory the parent can't see, so they
        // travel by file. It lies beside `data`, not in it, and survives the wipe at the start of
        // each run.
        const fs::path data = dir.path / "data", before_file = dir.path / "before";
        std::vector<Values> left;
        const int killed = kill_at_write::at_each_write(
            [&](int n) {
                // Every run replays the moment from an empty folder; otherwise coins spent by one
                // child would be missing for the next.
                fs::remove_all(data);
                fs::create_directory(data);
                // A failure of the parent's earlier moments is inherited: count the child's own.
                const int failures = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
                shipped::Game g;
                if (!g.start(m.scene, [&](Options& o) {
                        o.data_dir = data.string();
                        m.options(o);
                    }))
                    _exit(2);
                m.lead_up(g);
                // The temporary stream closes at the end of this statement, so the text is on its
                // way to the file before arming. Text still buffered at a SIGKILL would be lost.
                std::ofstream(before_file) << text(read(g.e().prefs(), m.keys));
                kill_at_write::arm(n);
                m.act(g);
                // A failed check doesn't stop the child, and its test results vanish with it, so
                // the exit code has to carry the failure out.
                if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failures)
                    _exit(3);
            },
            [&](int, bool) { left.push_back(read(*engine::Prefs::open((data / "prefs.db").string()), m.keys)); });
        // This must stop the test here, since `left.back()` below needs at least one entry.
        ASSERT_GT(killed, 0) << "no child died inside the moment, or one failed on its own";
        std::string before;
        std::getline(std::ifstream(before_file), before);
        // The last run's values serve as the after state that the earlier runs are measured
        // against.
        const std::string after = text(left.back());
        EXPECT_NE(before, after) << "the moment changed nothing";
        // The last entry is skipped, being the after state itself. With three entries, n is 0 and
        // 1, reported as writes 1 and 2.
        for (std::size_t n = 0; n + 1 < left.size(); ++n)
            EXPECT_TRUE(text(left[n]) == before || text(left[n]) == after)
                << "killed after write " << n + 1 << ": " << text(left[n]) << "(before " << before << ", after " << after
                << ")";
    }
}
