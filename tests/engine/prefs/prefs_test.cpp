#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/prefs/pref_key.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/prefs/kill_at_write.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/prefs-test-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(Prefs, AbsentKeysReadZeroAndValuesSurviveReopening) {
    TempDir dir;
    std::string db = (dir.path / "prefs.db").string();
    {
        auto p = Prefs::open(db);
        EXPECT_EQ(p->get_int("MissionCheck"), 0);
        EXPECT_EQ(p->get_float("Sound"), 0.0f);
        p->set_int("MissionCheck", 4);
        p->set_float("Sound", 0.5f);
        p->set_int("MissionCheck", 5);
        p->set_int("PIckUp2", 3);
        EXPECT_TRUE(p->persistent());
    }
    auto p = Prefs::open(db);
    EXPECT_EQ(p->get_int("MissionCheck"), 5);
    EXPECT_FLOAT_EQ(p->get_float("Sound"), 0.5f);
    EXPECT_EQ(p->get_int("PIckUp1"), 0) << "keys are distinct and case-sensitive";
    EXPECT_EQ(p->get_int("pickup2"), 0);
    EXPECT_EQ(p->get_int("Sound"), 0) << "a float key read as an integer is absent";
}

TEST(Prefs, AKilledProcessLosesNoAcknowledgedWrite) {
    TempDir dir;
    std::string db = (dir.path / "prefs.db").string();
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        auto p = Prefs::open(db);
        for (int i = 1; i <= 200; ++i) {
            p->set_int("TotalCoins", i);
            if (i == 200) {
                char ok = 1;
                (void)!write(pipefd[1], &ok, 1);  // acknowledged
            }
        }
        pause();  // killed here, with the store still open
        _exit(0);
    }
    close(pipefd[1]);
    char ok = 0;
    ASSERT_EQ(read(pipefd[0], &ok, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    auto p = Prefs::open(db);
    EXPECT_EQ(p->get_int("TotalCoins"), 200);
}

// A purchase's three values in one transaction (one of them in a nested one): killed right
// after each write to the file in turn, the reopened store holds all of them or none.
TEST(Prefs, ATransactionKilledAtAnyWriteLeavesAllOfItsValuesOrNone) {
    TempDir dir;
    const std::string db = (dir.path / "prefs.db").string();
    Prefs::open(db)->set_int("TotalCoins", 1000);
    const fs::path before = dir.path / "before";
    fs::create_directory(before);
    fs::copy(db, before / "prefs.db");
    struct State {
        int coins, owned, vehicle;
        bool operator==(const State&) const = default;
    };
    const State was{1000, 0, 0}, bought{200, 1, 1};
    bool saw_was = false, saw_bought = false;
    const int killed = kill_at_write::at_each_write(
        [&](int n) {
            fs::remove(db + "-wal");
            fs::remove(db + "-shm");
            fs::copy(before / "prefs.db", db, fs::copy_options::overwrite_existing);
            auto p = Prefs::open(db);
            kill_at_write::arm(n);
            p->transaction([&] {
                p->set_int("TotalCoins", p->get_int("TotalCoins") - 800);
                if (p->get_int("TotalCoins") != 200) _exit(3);  // reads see the new value at once
                p->transaction([&] { p->set_int("R2_Buy", 1); });
                p->set_int("Vehicle", 1);
            });
        },
        [&](int n, bool) {
            auto p = Prefs::open(db);
            const State s{p->get_int("TotalCoins"), p->get_int("R2_Buy"), p->get_int("Vehicle")};
            EXPECT_TRUE(s == was || s == bought) << "killed at write " << n << ": " << s.coins << " coins, owned "
                                                 << s.owned << ", vehicle " << s.vehicle;
            saw_was |= s == was;
            saw_bought |= s == bought;
        });
    EXPECT_GT(killed, 0) << "no child was killed inside the transaction (or one failed)";
    EXPECT_TRUE(saw_was && saw_bought);
}

TEST(Prefs, ACorruptFileIsKeptAsideAndAFreshStoreStarts) {
    TempDir dir;
    std::string db = (dir.path / "prefs.db").string();
    {
        std::ofstream f(db, std::ios::binary);
        f << std::string(4096, 'x');
    }
    LogCapture log;
    auto p = Prefs::open(db);
    EXPECT_TRUE(log.contains("kept it as"));
    EXPECT_TRUE(p->persistent());
    p->set_int("First", 1);
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().starts_with("prefs.db.corrupt-")) {
            kept = true;
            EXPECT_EQ(fs::file_size(e.path()), 4096u) << "the bad file is kept as it was";
        }
    EXPECT_TRUE(kept);
    EXPECT_EQ(Prefs::open(db)->get_int("First"), 1);
}

// A healthy store that another program holds locked is not taken for a damaged one: it stays
// where it is, with its values, and this run keeps its settings in memory.
TEST(Prefs, ALockedFileIsLeftInPlace) {
    TempDir dir;
    std::string db = (dir.path / "prefs.db").string();
    Prefs::open(db)->set_int("Level", 3);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value; COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        auto p = Prefs::open(db);
        EXPECT_FALSE(p->persistent());
        EXPECT_TRUE(log.contains("cannot be used"));
        EXPECT_FALSE(log.contains("kept it as"));
    }
    sqlite3_close(other);
    for (auto& e : fs::directory_iterator(dir.path))
        EXPECT_FALSE(e.path().filename().string().starts_with("prefs.db.corrupt-")) << e.path();
    EXPECT_EQ(Prefs::open(db)->get_int("Level"), 3);
}

TEST(Prefs, AnUnusablePathFallsBackToMemoryWithAnError) {
    LogCapture log;
    auto p = Prefs::open("/proc/definitely/not/here/prefs.db");
    EXPECT_FALSE(p->persistent());
    p->set_int("Level", 2);
    EXPECT_EQ(p->get_int("Level"), 2);
    EXPECT_TRUE(log.contains("cannot be used"));
}

namespace {
// A store of `n` integer keys "K0".."K<n-1>" (value i), closed so the file holds everything.
void fill_store(const std::string& db, int n) {
    auto p = Prefs::open(db);
    for (int i = 0; i < n; ++i) p->set_int("K" + std::to_string(i), i);
}

// Overwrites the root page of the key index with random bytes, as a failing disk might.
void damage_key_index(const std::string& db) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    // A committed change first, so a connection that has the store open reads its pages anew.
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 1; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    int root = 0, page_size = 0;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'prefs'", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) root = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(raw, "PRAGMA page_size", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) page_size = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(raw);
    ASSERT_GT(root, 1);
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(root - 1) * page_size);
    unsigned seed = 12345;
    for (int i = 0; i < page_size; ++i) {
        seed = seed * 1103515245u + 12345u;
        f.put(static_cast<char>(seed >> 16));
    }
}

bool has_aside_copy(const fs::path& dir) {
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("prefs.db.corrupt-")) return true;
    return false;
}
}  // namespace

// A damaged key index: the table still reads, but every write would fail on every run. The
// store is checked when it opens, the readable rows move into a fresh store, and writes work.
TEST(Prefs, ADamagedIndexIsFoundAtOpenAndEveryReadableRowIsKept) {
    TempDir dir;
    std::string db = (dir.path / "prefs.db").string();
    fill_store(db, 3000);
    damage_key_index(db);
    LogCapture log;
    {
        auto p = Prefs::open(db);
        EXPECT_TRUE(p->persistent());
        EXPECT_EQ(p->get_int("K0"), 0);
        EXPECT_EQ(p->get_int("K2999"), 2999);
        p->set_int("MissionCheck", 7);
    }
    EXPECT_TRUE(log.contains("kept 3000 values"));
    EXPECT_TRUE(has_aside_copy(dir.path)) << "the damaged file is kept aside";
    auto p = Prefs::open(db);
    EXPECT_EQ(p->get_int("MissionCheck"), 7) << "the write reached the fresh store";
    EXPECT_EQ(p->get_int("K1234"), 1234);
}

// Damage that appears while the store is open: a write answered "corrupt" is handled the same
// way, and the write itself is not lost; the writes of a transaction move over together.
TEST(Prefs, AWriteAnsweredCorruptMovesTheRowsIntoAFreshStore) {
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "in one transaction" : "one by one");
        TempDir dir;
        std::string db = (dir.path / "prefs.db").string();
        fill_store(db, 3000);
        LogCapture log;
        auto p = Prefs::open(db);
        damage_key_index(db);
        auto writes = [&] {
            p->set_int("TotalCoins", 500);
            p->set_int("Level", 4);
        };
        if (together)
            p->transaction(writes);
        else
            writes();
        EXPECT_TRUE(log.contains(together ? "a write of TotalCoins, Level was refused" : "a write of TotalCoins was refused"));
        EXPECT_TRUE(log.contains(together ? "kept 3002 values" : "kept 3001 values"));
        p.reset();
        auto q = Prefs::open(db);
        EXPECT_EQ(q->get_int("TotalCoins"), 500);
        EXPECT_EQ(q->get_int("Level"), 4);
        EXPECT_EQ(q->get_int("K2999"), 2999);
    }
}

// Rows another program (or a damaged disk) left in a shape the game never writes: each reads as
// the default asked for, with one error line per key however often it is read; the other keys
// are untouched, and writing the key mends it.
TEST(Prefs, AValueOfTheWrongKindReadsAsTheDefaultWithOneLinePerKey) {
    TempDir dir;
    std::string db = (dir.path / "prefs.db").string();
    Prefs::open(db)->set_int("Control", 2);
    struct Case {
        const char* row;  // key, kind (0 integer, 1 float), value
        bool as_float;
        const char* held;
    };
    const Case cases[] = {
        {"'First', 0, 'yes'", false, "holds a text"},
        {"'FirstN', 1, 1.0", false, "holds a float, not an integer"},
        {"'Sound', 0, 1", true, "holds an integer, not a float"},
        {"'Level', 0, 4294967297", false, "holds an integer past 32 bits"},
        {"'Weather', 0, x'01ff'", false, "holds a blob"},
        {"'PIckUp1FrontSusp', 1, 1e300", true, "holds a number past a float's range"},
        {"'Time', 0, 2.5", false, "holds a fraction marked as an integer"},
        {"'Vehicle', 7, 1", false, "holds a value of unknown kind"},
    };
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    for (const Case& c : cases)
        ASSERT_EQ(sqlite3_exec(raw, (std::string("INSERT INTO prefs VALUES(") + c.row + ")").c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK) << c.row;
    sqlite3_close(raw);

    LogCapture log;
    auto p = Prefs::open(db);
    for (const Case& c : cases) {
        const std::string key = std::string(c.row).substr(1, std::string(c.row).find('\'', 1) - 1);
        for (int read = 0; read < 2; ++read) {
            if (c.as_float) EXPECT_EQ(p->get_float(key, 0.25f), 0.25f) << c.row;
            else EXPECT_EQ(p->get_int(key, 42), 42) << c.row;
        }
        EXPECT_EQ(log.count("\"" + key + "\" " + c.held), 1) << c.row;
        EXPECT_TRUE(p->has_key(key)) << c.row;
    }
    EXPECT_EQ(p->get_int("Control"), 2) << "the other keys are as they were";
    p->set_int("First", 1);
    EXPECT_EQ(p->get_int("First"), 1) << "a write mends the key";
    p.reset();
    EXPECT_EQ(Prefs::open(db)->get_int("First"), 1);
}

// A data folder the game may read but not write: the saved progress is played with, in one
// line the player is told that changes are not saved. Runs as a user without write access.
TEST(Prefs, AReadOnlyFolderOpensTheStoreReadOnlyWithTheSavedProgress) {
    TempDir dir;
    std::string db = (dir.path / "prefs.db").string();
    {
        auto p = Prefs::open(db);
        p->set_int("MissionCheck", 6);
        p->set_float("Sound", 0.25f);
    }
    fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root the folder would still be writable: drop to an unprivileged user first.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
        if (access(dir.path.c_str(), W_OK) == 0) _exit(11);
        LogCapture log;
        auto p = Prefs::open(db);
        int fails = 0;
        fails |= p->get_int("MissionCheck") == 6 ? 0 : 1;
        fails |= p->get_float("Sound") == 0.25f ? 0 : 2;
        fails |= !p->persistent() ? 0 : 4;
        p->set_int("MissionCheck", 7);
        fails |= p->get_int("MissionCheck") == 7 ? 0 : 8;
        fails |= log.count("changes will not be saved") == 1 ? 0 : 16;
        fails |= log.contains("cannot be used") ? 32 : 0;
        _exit(fails);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
    fs::permissions(dir.path, fs::perms::owner_all);
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Prefs::open(db)->get_int("MissionCheck"), 6) << "nothing was written";
    EXPECT_FALSE(has_aside_copy(dir.path));
}

template <class K, class V>
concept settable = requires(const K& key, Prefs& prefs, V value) { key.set(prefs, value); };

// A typed key reads 0 until written, its value within its range, and its default (with one
// error line naming the key) for a value outside it; the kind is in the type.
TEST(PrefKey, ReadsItsRangeAndFallsBackToItsDefault) {
    static_assert(settable<PrefKey<int>, int> && settable<PrefKey<float>, float>);
    static_assert(!settable<PrefKey<int>, float> && !settable<PrefKey<float>, int>);
    auto p = Prefs::open(":memory:");
    const PrefKey<int> first{"First", 0, 1, 1};
    const PrefKey<float> volume{"Sound", 0, 1, 1};
    EXPECT_EQ(first.get(*p), 0);
    first.set(*p, 0);
    EXPECT_EQ(first.get(*p), 0);
    LogCapture log;
    p->set_int("First", 5);
    p->set_float("Sound", -0.5f);
    EXPECT_EQ(first.get(*p), 1);
    EXPECT_EQ(first.get(*p), 1);
    EXPECT_FLOAT_EQ(volume.get(*p), 1.0f);
    EXPECT_EQ(log.count("\"First\" holds 5, outside 0 to 1; read as 1"), 1);
    EXPECT_EQ(log.count("\"Sound\" holds -0.5, outside 0 to 1; read as 1"), 1);
    EXPECT_TRUE(volume.range().is_float);
    EXPECT_EQ(first.range().hi, 1);
}
