#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/options.h"

namespace fs = std::filesystem;

TEST(Options, ParsesKnownOptionsAndRejectsBadOnes) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse_options({"--headless", "--seconds", "12.5", "--data-dir", "/tmp/x", "--scene", "Menu"}, o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 12.5);
    EXPECT_EQ(o.data_dir, "/tmp/x");
    EXPECT_EQ(o.scene, "Menu");

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    const Bad bad[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "ten"}, "--seconds takes a number"},
        {{"--seconds", "-1"}, "--seconds takes a number"},
        {{"--seconds", "5x"}, "--seconds takes a number"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--demo", "fly"}, "--demo knows only 'drive'"},
        {{"--screenshot", "a.png"}, "--screenshot needs --seconds"},
    };
    for (const Bad& b : bad) {
        Options x;
        EXPECT_FALSE(parse_options(b.args, x, error)) << b.args[0];
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

namespace {
// Runs the game binary, returning its exit status and standard output.
int run_game(const std::string& args, std::string& out) {
    std::string cmd = std::string(PICKUP_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    out.clear();
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(Game, HeadlessRunFromAFreshDataFolderShowsTheLoadingScreenThenTheMenu) {
    char tmpl[] = "/tmp/pickup-e2e-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::string out;
    ASSERT_EQ(run_game("--headless --seconds 12 --data-dir " + dir.string(), out), 0) << out;
    const char* lines[] = {
        "Scene 0 (Loading) loaded at 0.00 s",
        "QZ >> Admob consent is sent",
        "QZ >> Admob:aoad:Loaded_H_Ecpm",
        "QZ >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm",
        "QZ >> Admob:mediumBanner:Loaded_H_Ecpm",
        "QZ >> Admob:iad:Loaded_H_Ecpm",
        "QZ >> Admob:rad:Loaded_H_Ecpm",
        "Firebase Messaging Initialized",
        "Scene 1 (Menu) loaded at 8.5",
    };
    for (const char* line : lines) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
    EXPECT_TRUE(fs::exists(dir / "pickup.log"));
    // The menu's three promotion panels cached the shipped descriptor and its icons.
    for (const char* file : {"Quorlex_MoreApps.json", "Quorlex_NativeAds.json", "Quorlex_SelfCrossPromo.json",
                             "MoreAppIcon_0.png", "NativeAds_0.png", "SelfCrossPromo_0.png"})
        EXPECT_TRUE(fs::exists(dir / file)) << file;
    fs::remove_all(dir);
}

TEST(Game, DriveDemoReachesEveryTargetOrFailsWhenOutOfTime) {
    char tmpl[] = "/tmp/pickup-e2e-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::string out;
    ASSERT_EQ(run_game("--headless --demo drive --data-dir " + dir.string(), out), 0) << out;
    std::istringstream lines(out);
    std::string line;
    int reached = 0;
    double last = 0;
    while (std::getline(lines, line)) {
        int index = 0;
        double t = 0;
        if (std::sscanf(line.c_str(), "Autopilot reached target %d at %lf s", &index, &t) != 2) continue;
        EXPECT_EQ(index, ++reached) << "targets in route order";
        EXPECT_GT(t, last);
        last = t;
    }
    EXPECT_EQ(reached, 6) << out;
    EXPECT_EQ(run_game("--headless --demo drive --seconds 5 --data-dir " + dir.string(), out), 1) << out;
    EXPECT_NE(out.find("the route was not finished within 5 s"), std::string::npos) << out;
    fs::remove_all(dir);
}

TEST(Game, BadCommandLinesExitWithStatusTwo) {
    std::string out;
    EXPECT_EQ(run_game("--nope", out), 2);
    EXPECT_NE(out.find("unknown option"), std::string::npos);
    EXPECT_EQ(run_game("--headless --scene Nowhere --data-dir /tmp", out), 2);
    EXPECT_NE(out.find("no scene 'Nowhere'"), std::string::npos) << out;
    EXPECT_EQ(run_game("--help", out), 0);
    EXPECT_NE(out.find("--data-dir"), std::string::npos);
}
