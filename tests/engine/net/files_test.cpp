/*
 * Exercises the file helpers on a real disk, and the choice of the data folder from the
 * environment. Each FilesTest works in a folder of its own that is made before it and removed
 * after it. Reads report a missing file as an empty optional; writes and deletes report success as
 * a bool.
 */
#include "engine/net/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace engine::net;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests running at the same time out of each other's
        // folders. A folder left by a run that broke off is removed first, since process ids come
        // round again.
        dir_ = (fs::temp_directory_path() /
                ("files_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        fs::remove_all(dir_);
        ASSERT_TRUE(ensure_dir(dir_));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(FilesTest, TextAndBytesRoundTripAndReplace) {
    const std::string path = join_path(dir_, "a.json");
    EXPECT_FALSE(file_exists(path));
    EXPECT_FALSE(read_text(path).has_value());

    ASSERT_TRUE(write_text(path, "first, longer content"));
    // The second text is shorter than the first, so any tail of the old content would show.
    ASSERT_TRUE(write_text(path, "second"));
    EXPECT_EQ(read_text(path).value(), "second");

    // Zero bytes and both line-end characters must survive: nothing is cut at a 0 and nothing is
    // translated.
    const std::vector<std::uint8_t> bytes = {0, 255, 10, 13, 0, 7};
    ASSERT_TRUE(write_bytes(path, bytes));
    EXPECT_EQ(read_bytes(path).value(), bytes);
    EXPECT_EQ(read_text(path).value().size(), bytes.size());

    // Nothing but the file itself: no temporary left behind.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "a.json");
    }
    EXPECT_EQ(entries, 1);
    // Others may read the result. A file created for its owner only and then renamed into place
    // would keep that narrower mode.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(FilesTest, FailedWriteKeepsOldFileAndDeleteIsIdempotent) {
    const std::string path = join_path(dir_, "keep.txt");
    ASSERT_TRUE(write_text(path, "old"));
    EXPECT_FALSE(write_text(join_path(dir_, "no/such/folder/x.txt"), "new"));
    // A directory where the file should go: the rename fails, the old content stays.
    const std::string blocked = join_path(dir_, "blocked");
    fs::create_directories(join_path(blocked, "inner"));
    EXPECT_FALSE(write_text(blocked, "new"));
    EXPECT_FALSE(file_exists(blocked)) << "a folder is not a file";
    EXPECT_EQ(read_text(path).value(), "old");

    EXPECT_TRUE(delete_file(path));
    EXPECT_FALSE(file_exists(path));
    // Deleting what is already gone counts as success.
    EXPECT_TRUE(delete_file(path));
}

TEST(DataDir, FollowsXdgThenHome) {
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    // The values are copied because setenv may invalidate what getenv returned. The old pointers
    // are used later only to tell set from unset.
    const std::string saved = old_xdg ? old_xdg : "";
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(default_data_dir("pickup"), "/x/data/pickup");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(default_data_dir("pickup"), "/home/p/.local/share/pickup");
    // The environment belongs to the whole process, so later tests would see the changes. The
    // checks above are EXPECTs, which carry on after a failure and so still reach this.
    if (old_xdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (old_home) ::setenv("HOME", saved_home.c_str(), 1); else ::unsetenv("HOME");
}

}  // namespace
