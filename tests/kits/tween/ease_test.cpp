/*
 * Checks the easing curves against a table of known points, then the clamping of progress, the
 * mapping of a fraction onto a value range, and the lookup of curves by name. The table drives the
 * first two tests, so a row added for a new curve is also checked for its behaviour outside 0 to
 * 1. The expected numbers are constants, not results of the code under test.
 */
#include "kits/tween/ease.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tween::Ease;

// The in and out forms of a curve mirror each other, which helps when adding rows: in(t) is 1 -
// out(1 - t). For bounce, in at 0.25 is 1 - 0.972656 = 0.027344.
struct Row {
    Ease ease;
    float t;
    float expected;  // from the curve's defining formula, worked out separately
};

// Points chosen to land on every piece of the piecewise curves (bounce arcs) and on
// the overshoot of back, elastic and spring.
const Row k_rows[] = {
    {Ease::linear, 0.0f, 0.0f},          {Ease::linear, 0.25f, 0.25f},
    {Ease::linear, 1.0f, 1.0f},          {Ease::spring, 0.1f, 0.484519f},
    {Ease::spring, 0.25f, 1.161445f},    {Ease::spring, 0.5f, 1.088388f},
    {Ease::spring, 0.75f, 0.985564f},    {Ease::spring, 1.0f, 1.0f},
    {Ease::ease_out_back, 0.1f, 0.408828f}, {Ease::ease_out_back, 0.5f, 1.087698f},
    {Ease::ease_out_back, 0.75f, 1.064137f}, {Ease::ease_out_back, 1.0f, 1.0f},
    {Ease::ease_in_back, 0.25f, -0.064137f}, {Ease::ease_in_back, 0.5f, -0.087698f},
    {Ease::ease_in_back, 0.9f, 0.591172f},  {Ease::ease_in_back, 1.0f, 1.0f},
    {Ease::ease_out_bounce, 0.1f, 0.075625f}, {Ease::ease_out_bounce, 0.5f, 0.765625f},
    {Ease::ease_out_bounce, 0.75f, 0.972656f}, {Ease::ease_out_bounce, 0.9f, 0.988125f},
    {Ease::ease_out_bounce, 1.0f, 1.0f},    {Ease::ease_in_bounce, 0.1f, 0.011875f},
    {Ease::ease_in_bounce, 0.25f, 0.027344f}, {Ease::ease_in_bounce, 0.5f, 0.234375f},
    {Ease::ease_in_bounce, 0.9f, 0.924375f}, {Ease::ease_out_elastic, 0.0f, 0.0f},
    {Ease::ease_out_elastic, 0.1f, 1.25f},  {Ease::ease_out_elastic, 0.5f, 1.015625f},
    {Ease::ease_out_elastic, 0.9f, 0.998047f}, {Ease::ease_out_elastic, 1.0f, 1.0f},
    {Ease::ease_in_elastic, 0.0f, 0.0f},    {Ease::ease_in_elastic, 0.5f, -0.015625f},
    {Ease::ease_in_elastic, 0.75f, 0.088388f}, {Ease::ease_in_elastic, 0.9f, -0.25f},
    {Ease::ease_in_elastic, 1.0f, 1.0f},
};

TEST(Ease, MatchesDefiningFormulaAtTablePoints) {
    for (const Row& r : k_rows) {
        // The table is rounded to six decimals, so the tolerance has to cover that rounding as
        // well as float error in the curve.
        EXPECT_NEAR(tween::ease_fraction(r.ease, r.t), r.expected, 2e-5f)
            << tween::ease_name(r.ease) << " at t=" << r.t;
    }
}

// Clamping applies to progress, not to the result: back, elastic and spring may still leave 0 to 1
// in mid-curve, as in-back does with -0.087698 at 0.5.
TEST(Ease, ProgressOutsideUnitRangeIsClamped) {
    for (const Row& r : k_rows) {
        EXPECT_FLOAT_EQ(tween::ease_fraction(r.ease, -0.5f), 0.0f) << tween::ease_name(r.ease);
        EXPECT_FLOAT_EQ(tween::ease_fraction(r.ease, 7.0f), 1.0f) << tween::ease_name(r.ease);
    }
}

TEST(Ease, ValueMapsFractionOntoRange) {
    // Half-way through the out-bounce from 10 to -10: 10 - 20 * 0.765625.
    EXPECT_NEAR(tween::ease_value(Ease::ease_out_bounce, 10.0f, -10.0f, 0.5f), -5.3125f, 1e-4f);
}

TEST(Ease, NamesRoundTripAndAreExact) {
    const char* names[] = {"linear",        "spring",         "easeOutBack",  "easeInBack",
                           "easeInBounce",  "easeOutBounce",  "easeOutElastic", "easeInElastic"};
    for (const char* n : names) {
        auto e = tween::ease_from_name(n);
        // Stops the test here on an unknown name, since reading an empty optional below would be
        // undefined.
        ASSERT_TRUE(e.has_value()) << n;
        EXPECT_EQ(tween::ease_name(*e), n);
    }
    EXPECT_FALSE(tween::ease_from_name("easeoutback").has_value());
    EXPECT_FALSE(tween::ease_from_name("").has_value());
}

}  // namespace
