/*
 * Checks the parameter lists that configure tweens: alternating keys and values are turned into a
 * lookup that ignores the case of keys and is read through typed getters. Bad pairs and unusable
 * ease or loop values are reported in the log while the rest stays usable. LogCapture lets the
 * tests count those messages, so a new message with the same prefix would change the counts.
 */
#include "kits/tween/params.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

using tween::Ease;
using tween::LoopType;

TEST(Params, KeysMatchWithoutRegardToCase) {
    auto p = tween::make_params({"loopType", "pingPong", "EaseType", "spring", "time", 2});
    EXPECT_EQ(p.loop("looptype", LoopType::none), LoopType::ping_pong);
    EXPECT_EQ(p.loop("LOOPTYPE", LoopType::none), LoopType::ping_pong);
    EXPECT_EQ(p.ease("easetype", Ease::linear), Ease::spring);
    EXPECT_EQ(p.number("TIME"), 2.0f);
    // The whole key has to match; having "time" as its beginning is not enough.
    EXPECT_FALSE(p.has("times"));
}

TEST(Params, HoldsEveryKindOfValue) {
    auto p = tween::make_params({"x", 1.5f, "islocal", true, "name", "panel", "rotation",
                                 engine::Vec3{1, 2, 3}, "easetype", Ease::linear, "loop",
                                 LoopType::loop});
    EXPECT_EQ(p.number("x"), 1.5f);
    EXPECT_EQ(p.boolean("islocal"), true);
    EXPECT_EQ(p.text("name"), "panel");
    ASSERT_NE(p.find("rotation")->vector(), nullptr);
    EXPECT_EQ(*p.find("rotation")->vector(), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(p.ease("easetype", Ease::spring), Ease::linear);
    EXPECT_EQ(p.loop("loop", LoopType::none), LoopType::loop);
    // A typed read of another kind gives nothing rather than a converted value.
    EXPECT_FALSE(p.number("islocal").has_value());
    EXPECT_FALSE(p.boolean("x").has_value());
    EXPECT_EQ(p.find("x")->object(), nullptr);
}

TEST(Params, LaterPairWithSameKeyWins) {
    // The two spellings are one key, so the list holds a single entry and the second value
    // replaces the first.
    auto p = tween::make_params({"time", 1, "Time", 3});
    EXPECT_EQ(p.size(), 1u);
    EXPECT_EQ(p.number("time"), 3.0f);
}

TEST(Params, MalformedListsKeepTheGoodPairsAndSaySo) {
    engine::LogCapture log;
    // The pairs are x=1, then 5=2, then y=3, then a lone z. The second has a number for a key and
    // the last has no value, which gives two messages and two entries kept.
    auto p = tween::make_params({"x", 1, 5, 2, "y", 3, "z"});
    EXPECT_EQ(p.size(), 2u);
    EXPECT_EQ(p.number("x"), 1.0f);
    EXPECT_EQ(p.number("y"), 3.0f);
    EXPECT_FALSE(p.has("z"));
    EXPECT_EQ(log.count("tween:"), 2);
}

TEST(Params, UnknownEaseOrLoopNameFallsBackWithError) {
    engine::LogCapture log;
    auto p = tween::make_params({"easetype", "easeOutExpo", "looptype", "forever", "t", 4});
    EXPECT_EQ(p.ease("easetype", Ease::linear), Ease::linear);
    EXPECT_EQ(p.loop("looptype", LoopType::none), LoopType::none);
    // The key is present but holds the number 4, which is no ease, so this read logs the third
    // message.
    EXPECT_EQ(p.ease("t", Ease::spring), Ease::spring);
    EXPECT_TRUE(log.contains("easeOutExpo"));
    EXPECT_TRUE(log.contains("forever"));
    EXPECT_EQ(log.count("tween:"), 3);
    // Absent keys fall back silently.
    log.clear();
    EXPECT_EQ(p.ease("nothing", Ease::spring), Ease::spring);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
