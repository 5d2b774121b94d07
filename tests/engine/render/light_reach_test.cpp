#include <gtest/gtest.h>

#include <random>

#include "engine/render/light_reach.h"

namespace engine {
namespace {

// The lit shaders' share of a light at a point (lighting_inc.glsl), leaving out the surface's
// facing: zero exactly where the light must not reach.
float shader_light(const PointLight& l, Vec3 at) {
    const Vec3 d = l.position - at;
    const float dist = d.length();
    const Vec3 to_light = d / std::max(dist, 1e-4f);
    const float fall = std::clamp(1 - dist / std::max(l.range, 1e-3f), 0.0f, 1.0f);
    float spot = 1;
    if (l.spot_cos > -1) {
        const float edge = l.spot_cos + (1 - l.spot_cos) * 0.35f;
        const float t = std::clamp((dot(-to_light, l.direction.normalized()) - l.spot_cos) / (edge - l.spot_cos), 0.0f, 1.0f);
        spot = t * t * (3 - 2 * t);
    }
    return fall * fall * spot;
}

// A headlight as the night levels have them: 30 m, 55 degrees across, pitched down a little.
PointLight headlight() {
    return {{2, 1, 3}, {1, 1, 1, 1}, 3, 30, Vec3{0.2f, -0.16f, 1}.normalized(), std::cos(27.5f * k_deg2rad)};
}

TEST(LightReach, BallsAheadAreReachedThoseBehindBesideAndBeyondAreNot) {
    const PointLight l = headlight();
    const LightReach reach(l);
    const Vec3 ahead = l.direction.normalized(), side = cross(ahead, Vec3::up()).normalized();
    struct Case {
        Vec3 centre;
        float radius;
        bool reached;
    } cases[] = {
        {l.position + ahead * 10, 0.5f, true},                   // in the beam
        {l.position, 0.1f, true},                                // round the lamp itself
        {l.position - ahead * 3, 1, false},                      // behind it (the truck's own body)
        {l.position - ahead * 3, 3.2f, true},                    // big enough to reach past it
        {l.position + ahead * 5 + side * 5, 1, false},           // 45 degrees off the axis
        {l.position + ahead * 5 + side * 5, 3, true},            // ... but wide enough to touch the cone
        {l.position + ahead * 32, 1, false},                     // past the range
        {l.position + ahead * 30.5f, 1, true},                   // overlapping its end
        {l.position + ahead * 20 + side * 9, 0.5f, true},         // near the rim, inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(reach.reaches(c.centre, c.radius), c.reached)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
    PointLight bulb = l;
    bulb.spot_cos = -1;
    EXPECT_TRUE(LightReach(bulb).reaches(l.position - ahead * 3, 1)) << "a point light shines all round";
    EXPECT_FALSE(LightReach(bulb).reaches(l.position - ahead * 32, 1));
}

// Every point some of the light falls on is inside the box and inside any ball holding it.
TEST(LightReach, NothingTheShaderLightsIsLeftOut) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    const PointLight lights[] = {headlight(),
                                 {{0, 5, 0}, {1, 1, 1, 1}, 1, 8, {0, -1, 0}, std::cos(40 * k_deg2rad)},
                                 {{0, 5, 0}, {1, 1, 1, 1}, 1, 8, {1, 0, 0}, std::cos(80 * k_deg2rad)},
                                 {{-3, 2, 7}, {1, 1, 1, 1}, 1, 6, {0, 0, 1}, -1},
                                 {{0, 1, 0}, {1, 1, 1, 1}, 1, 10, {0, 0, 1}, -0.5f}};
    for (const PointLight& l : lights) {
        const LightReach reach(l);
        int lit = 0;
        for (int i = 0; i < 200000; ++i) {
            const Vec3 at = l.position + Vec3{unit(rng), unit(rng), unit(rng)} * (l.range * 1.1f);
            if (shader_light(l, at) <= 0) continue;
            ++lit;
            ASSERT_TRUE(at.x >= reach.lo().x && at.y >= reach.lo().y && at.z >= reach.lo().z && at.x <= reach.hi().x &&
                        at.y <= reach.hi().y && at.z <= reach.hi().z)
                << at.x << "," << at.y << "," << at.z;
            const Vec3 centre = at + Vec3{unit(rng), unit(rng), unit(rng)} * 2;
            ASSERT_TRUE(reach.reaches(centre, (centre - at).length())) << at.x << "," << at.y << "," << at.z;
        }
        EXPECT_GT(lit, 1000);
    }
    // The box is no bigger than the beam: nothing behind a headlight, its width the cone's.
    const PointLight l = headlight();
    const LightReach beam(l);
    EXPECT_GT(beam.lo().z, l.position.z - 0.01f);
    EXPECT_LT(beam.hi().z, l.position.z + l.range * 1.01f);
    EXPECT_LT(beam.hi().x - beam.lo().x, l.range * 1.2f);
}

}  // namespace
}  // namespace engine
