// Libraries opened while running: a present one gives its functions, a missing library or
// function is a clear error and never a crash.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/core/run_time_library.h"

namespace engine {
namespace {

TEST(RunTimeLibrary, FindsAPresentFunctionAndNamesWhatIsMissing) {
    RunTimeLibrary c("libc.so.6");
    std::size_t (*length)(const char*) = nullptr;
    c.find(length, "strlen");
    ASSERT_TRUE(c.ok()) << c.error();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("pickup"), 6u);

    void (*none)() = nullptr;
    c.find(none, "no_such_function_here");
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(c.ok());
    EXPECT_NE(c.error().find("no_such_function_here"), std::string::npos) << c.error();

    RunTimeLibrary gone("libno-such-library.so.9");
    gone.find(length, "strlen");
    EXPECT_FALSE(gone.ok());
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(gone.error().find("libno-such-library.so.9"), std::string::npos) << gone.error();
}

}  // namespace
}  // namespace engine
