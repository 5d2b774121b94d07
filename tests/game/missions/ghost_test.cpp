/*
 * Checks that a recorded drive survives being turned into bytes and back, that altered bytes are
 * refused with a fitting message, and that a pose between two samples is interpolated. The tests
 * share one three-pose recording. The damage cases copy its encoded bytes, change them at known
 * offsets, decode them and look for a phrase in the error. Where a pose or pace value is itself
 * under test, the check sum is recomputed after the change, so that the decoder gets as far as
 * that value.
 */
#include "game/missions/ghost.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace engine;

namespace {

GhostRecording three_poses() {
    GhostRecording r;
    r.interval = 0.1f;
    r.poses = {{{0, 0, 0}, Quat::identity(), 0}, {{0, 0, 2}, Quat::euler(0, 90, 0), 10}, {{4, 1, 2}, Quat::euler(0, 90, 0), -20}};
    return r;
}

// The check sum recomputed after a change, as a file written by another program would carry it.
void reseal(std::vector<std::uint8_t>& bytes) {
    // 32-bit FNV-1a over all but the last four bytes, which then receive the sum, lowest byte
    // first. The buffer must hold at least those four bytes.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + std::size_t(i)] = std::uint8_t(h >> (8 * i));
}

void put_f32(std::vector<std::uint8_t>& bytes, std::size_t at, float f) {
    const auto v = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

}  // namespace

TEST(GhostFile, ARecordingReadsBackAsItWasWritten) {
    const GhostRecording r = three_poses();
    const auto bytes = encode_ghost(r);
    // 16 header bytes, 32 for a pose (position 12, rotation 16, steer 4) and 4 for the check sum:
    // 16 + 96 + 4 = 116.
    EXPECT_EQ(bytes.size(), 16u + 3 * 32 + 4);
    std::string error;
    const auto back = decode_ghost(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_FLOAT_EQ(back->interval, 0.1f);
    ASSERT_EQ(back->poses.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(back->poses[i].position, r.poses[i].position));
        EXPECT_NEAR(angle_between(back->poses[i].rotation, r.poses[i].rotation), 0, 1e-3);
        EXPECT_FLOAT_EQ(back->poses[i].steer, r.poses[i].steer);
    }
}

// Whatever happened to the file, it is refused with the reason, never half read.
TEST(GhostFile, ADamagedFileIsRefusedWithItsReason) {
    const auto good = encode_ghost(three_poses());
    struct Case {
        const char* damage;
        std::function<void(std::vector<std::uint8_t>&)> apply;
        const char* says;
    };
    // The version and count cases keep the old check sum yet expect their own messages, so the
    // header must be judged before the sum. The flipped bit at byte 40 changes a rotation float of
    // pose 0 so slightly that the value stays plausible and the sum has to catch it.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "shorter than any recording"},
        {"cut short", [](auto& b) { b.resize(b.size() - 7); }, "3 poses make 116"},
        {"a byte more", [](auto& b) { b.push_back(0); }, "3 poses make 116"},
        {"another kind of file", [](auto& b) { b[0] = '{'; }, "is not a ghost recording"},
        {"a later version", [](auto& b) { b[4] = 2; }, "is of version 2"},
        {"no poses", [](auto& b) { std::memset(&b[8], 0, 4); }, "holds 0 poses"},
        {"a count past any drive", [](auto& b) { std::memset(&b[8], 0xff, 4); }, "holds 4294967295 poses"},
        {"a flipped bit", [](auto& b) { b[40] ^= 0x10; }, "check sum"},
        {"a pace of no time",
         [](auto& b) {
             put_f32(b, 12, 0);
             reseal(b);
         },
         "pace"},
        {"a position of NaN",
         [](auto& b) {
             // Pose 1 starts at 16 + 32 = 48; 4 bytes further lies the second float of its
             // position.
             put_f32(b, 16 + 32 + 4, std::numeric_limits<float>::quiet_NaN());
             reseal(b);
         },
         "pose (1)"},
        {"a rotation of nothing",
         [](auto& b) {
             for (std::size_t k = 0; k < 4; ++k) put_f32(b, 16 + 2 * 32 + 12 + 4 * k, 0);
             reseal(b);
         },
         "pose (2)"},
        {"wheels turned past a right angle",
         [](auto& b) {
             put_f32(b, 16 + 28, 400);
             reseal(b);
         },
         "pose (0)"},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.apply(bytes);
        std::string error;
        EXPECT_FALSE(decode_ghost(bytes, error)) << c.damage;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.damage << ": " << error;
    }
}

TEST(GhostFile, TheFileNameIsMadeOnlyOfAPlainSetName) {
    EXPECT_EQ(ghost_file_name("timed", 3), "ghost_timed_3.bin");
    for (const char* bad : {"", "../timed", "a/b", "tim ed"}) EXPECT_EQ(ghost_file_name(bad, 3), "") << bad;
    EXPECT_EQ(ghost_file_name("timed", -1), "");
}

// Between two poses the ghost is where the truck was then; before START at the first, after
// the end at the last (standing at the finish).
TEST(GhostRecording, ThePoseAtATimeLiesBetweenThePosesAroundIt) {
    const GhostRecording r = three_poses();
    EXPECT_NEAR(r.duration(), 0.2, 1e-6);
    EXPECT_TRUE(near(r.at(-1).position, {0, 0, 0}));
    EXPECT_TRUE(near(r.at(0.05).position, {0, 0, 1}));
    EXPECT_NEAR(angle_between(r.at(0.05).rotation, Quat::euler(0, 45, 0)), 0, 0.01);
    EXPECT_FLOAT_EQ(r.at(0.05).steer, 5);
    // 0.175 / 0.1 = 1.75, three quarters of the way from pose 1 to pose 2: x = 0.75 * 4 = 3, y =
    // 0.75.
    EXPECT_TRUE(near(r.at(0.175).position, {3, 0.75f, 2}, 1e-3f));
    EXPECT_TRUE(near(r.at(5).position, {4, 1, 2}));
}
