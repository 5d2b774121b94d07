/*
 * Forces SDL's dummy video driver and checks that the front end comes back null with exactly one
 * log line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/sdl/desktop_front_end.h"

namespace engine {
namespace {

TEST(DesktopFrontEnd, WithoutADisplayItSaysSoInOneLineAndGivesNone) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // A copy, since setenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    LogCapture logs;
    auto fe = make_desktop_front_end();
    // Restored before the checks, because a failing ASSERT leaves the test at once.
    if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(fe, nullptr);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].text.find("running headless"), std::string::npos) << logs.lines()[0].text;
}

}  // namespace
}  // namespace engine
