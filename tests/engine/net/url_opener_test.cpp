/*
 * Checks which addresses an opener accepts and how it hands them to an external program. In
 * record-only mode the accepted addresses are compared as an ordered list; in system mode a
 * generated shell script plays the program and writes down the arguments it received.
 */
#include "engine/net/url_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/net/files.h"

namespace {

using namespace engine::net;
namespace fs = std::filesystem;

TEST(UrlOpener, AcceptsOnlyPlainWebAddresses) {
    const std::pair<const char*, bool> rows[] = {
        {"https://store.test/details?id=com.a.b", true},
        {"HTTP://store.test/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://x/a b", false},
        {"https://x/a\nb", false},
        {"https://", false},
        {"", false},
    };
    UrlOpener opener(OpenMode::record_only);
    std::vector<std::string> accepted;
    for (const auto& [url, ok] : rows) {
        EXPECT_EQ(is_openable_url(url), ok) << url;
        EXPECT_EQ(opener.open(url), ok) << url;
        if (ok) accepted.push_back(url);
    }
    EXPECT_EQ(opener.opened(), accepted);
}

TEST(UrlOpener, SystemModePassesTheAddressAsOneArgumentWithoutAShell) {
    const fs::path dir = fs::temp_directory_path() / ("url_opener_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "fake-open";
    const fs::path out = dir / "args.txt";
    {
        std::ofstream s(script);
        // The script writes a .part file and then renames it, so the polling loop below cannot
        // find args.txt half written.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".part'\n"
          << "mv '" << out.string() << ".part' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);

    UrlOpener opener(OpenMode::system, script.string());
    // A shell would split this at the semicolon and expand ${IFS} and $(id); a count of 1 and
    // unchanged text prove that none saw it.
    const std::string url = "https://store.test/details?id=a;touch${IFS}pwned&x=$(id)";
    ASSERT_TRUE(opener.open(url));
    // The script runs as a separate process, so its output is awaited for up to 500 * 10 ms = 5 s.
    for (int i = 0; i < 500 && !file_exists(out.string()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(file_exists(out.string()));
    EXPECT_EQ(read_text(out.string()).value(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    UrlOpener missing(OpenMode::system, (dir / "no-such-program").string());
    EXPECT_FALSE(missing.open("https://store.test/"));
    fs::remove_all(dir);
}

}  // namespace
