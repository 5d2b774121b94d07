#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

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
