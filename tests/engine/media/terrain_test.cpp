/*
 * Checks generated terrain and roads by numeric properties of the results: heights, layer weights,
 * normals and mesh layout. The terrain tests build their ground with hills(), set the fields under
 * test and only then query it; when a field changes after a query, they call rebuild(). Expected
 * numbers follow from the 100 by 100 ground and from ramp(), whose height depends on z alone. The
 * road test needs one engine tick before it reads anything, since that is when the road reshapes
 * the terrain.
 */
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/media/road.h"
#include "engine/media/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

Terrain* hills(Engine& e, float height = 12, int seed = 3) {
    Object* o = e.create_object("Ground");
    auto* t = o->add_component<Terrain>();
    // 51 samples a side make 50 cells, so a cell is 100 / 50 = 2 across.
    t->size = {100, 100};
    t->resolution = 51;
    t->height_scale = height;
    t->hill_size = 30;
    t->seed = seed;
    return t;
}

// A red ramp from 0 on the image's top row (the +z edge) to 1 on its bottom row (-z).
std::shared_ptr<Texture> ramp(int side) {
    auto t = Texture::solid(side, side, 0, 0, 0);
    // Only the red byte of each four-byte pixel changes. The side must be at least 2, because side
    // - 1 divides; with 16 rows, each step is exactly 255 / 15 = 17.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            t->rgba[static_cast<std::size_t>((y * side + x) * 4)] = static_cast<std::uint8_t>(255 * y / (side - 1));
    return t;
}

// Largest height difference over 21 evenly spaced samples, both ends included. Only x and z of the
// two points matter; their y is ignored.
float spread(const Terrain& t, Vec3 a, Vec3 b) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i <= 20; ++i) {
        Vec3 p = lerp(a, b, static_cast<float>(i) / 20);
        lo = std::min(lo, t.height_at(p.x, p.z));
        hi = std::max(hi, t.height_at(p.x, p.z));
    }
    return hi - lo;
}

}  // namespace

TEST(Terrain, HeightsComeFromTheMapTheHillsOrNothing) {
    Engine e;
    Terrain* flat = hills(e, 0);
    EXPECT_FLOAT_EQ(flat->height_at(13, -7), 0);

    Terrain* mapped = hills(e, 10);
    mapped->object().set_position({500, 2, 0});  // world queries follow the object
    mapped->height_map = ramp(16);
    // The object's y of 2 is added to the map's 0 to 10: red 0 at z = 50 gives 2, red 1 at z = -50
    // gives 12, and halfway gives 2 + 5 = 7 at whatever x.
    EXPECT_NEAR(mapped->height_at(500, 50), 2, 1e-3);
    EXPECT_NEAR(mapped->height_at(500, -50), 12, 1e-3);
    EXPECT_NEAR(mapped->height_at(520, 0), 7, 0.1);
    EXPECT_NEAR(mapped->height_at(500, -400), 12, 1e-3);  // outside: the edge height

    Terrain* a = hills(e, 12, 3);
    Terrain* b = hills(e, 12, 3);
    Terrain* c = hills(e, 12, 4);
    float lo = 1e9f, hi = -1e9f, differs = 0;
    for (float x = -45; x <= 45; x += 7.5f)
        for (float z = -45; z <= 45; z += 7.5f) {
            float h = a->height_at(x, z);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
            EXPECT_FLOAT_EQ(h, b->height_at(x, z));
            // Another seed may agree at some points, so only the largest difference over the grid
            // has to be clear.
            differs = std::max(differs, std::abs(h - c->height_at(x, z)));
        }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 12);
    EXPECT_GT(hi - lo, 3);  // real hills, not a plane
    EXPECT_GT(differs, 1);
}

TEST(Terrain, FlattenedPathIsLevelAcrossAndPaintedDirt) {
    Engine e;
    Terrain* t = hills(e);
    // This point lies 30 from the path line at z = 10, so levelling must leave its height exactly
    // as it was.
    const float before_far = t->height_at(-40, 40);
    const float bump_before = spread(*t, {-3, 0, 10}, {3, 0, 10});
    const auto v0 = t->version();
    t->flatten_along({{{-40, 0, 10}, {40, 0, 10}}, 8, 6});
    EXPECT_GT(t->version(), v0);
    for (float x : {-30.0f, -10.0f, 0.0f, 20.0f}) EXPECT_LT(spread(*t, {x, 0, 7}, {x, 0, 13}), 0.05f) << x;
    // The 0.3 floor keeps the check fair where the ground was already almost level before the path
    // was laid.
    EXPECT_LT(spread(*t, {-3, 0, 10}, {3, 0, 10}), std::max(bump_before, 0.3f));  // along: gentle
    EXPECT_FLOAT_EQ(t->height_at(-40, 40), before_far);
    auto w = t->weights_at(0, 10);
    EXPECT_GT(w[1], 0.9f);  // dirt under and beside a levelled path
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1, 1e-4);
}

TEST(Terrain, LayerWeightsByRuleOrSplatMap) {
    Engine e;
    Terrain* steep = hills(e, 100);
    // The ramp gives a slope of 1, so the unit normal's z is about 1 / sqrt(2) = 0.71, and the
    // check asks for more than 0.6.
    steep->height_map = ramp(8);  // 100 m over 100 m
    EXPECT_GT(steep->weights_at(0, 0)[2], 0.9f);  // rock
    EXPECT_GT(steep->normal_at(0, 0).z, 0.6f);    // the ground rises towards -z

    // A slope of only 0.1 is too gentle for rock, so here height decides: sand at the bottom of
    // the ramp, none at the top.
    Terrain* gentle = hills(e, 10);
    gentle->height_map = ramp(8);
    EXPECT_GT(gentle->weights_at(0, 50)[3], 0.9f);  // sand low down
    EXPECT_LT(gentle->weights_at(0, -50)[3], 0.01f);
    EXPECT_LT(gentle->weights_at(0, -50)[2], 0.01f);

    // Blue is the third channel, so it must drive weight 2 alone and override the rules checked
    // above.
    gentle->splat_map = Texture::solid(4, 4, 0, 0, 255, 0);
    gentle->rebuild();
    auto w = gentle->weights_at(10, 10);
    EXPECT_FLOAT_EQ(w[2], 1);
    EXPECT_FLOAT_EQ(w[0] + w[1] + w[3], 0);
}

// The ground beyond the edges: from the edge samples themselves (no step where the two meet)
// out to `horizon` metres past every edge, level further out, and one surface without holes
// or overlaps: its triangles, all facing up, cover exactly the ring between the two squares.
TEST(Terrain, TheGroundGoesOnPastTheEdgesWithoutAGap) {
    Engine e;
    Terrain* plain = hills(e);
    EXPECT_TRUE(plain->grid().ring.empty()) << "no horizon: the world ends at the edges";
    EXPECT_TRUE(plain->grid().hills.empty());

    Terrain* t = hills(e);
    t->object().set_local_scale({2, 1, 2});  // metres beyond the edges, whatever the scale
    t->horizon = 1000;
    const TerrainGrid& g = t->grid();
    const TerrainRing& r = g.ring;
    ASSERT_FALSE(r.empty());
    // 1000 metres divided by the object's scale of 2.
    EXPECT_FLOAT_EQ(r.reach, 500);  // in the grid's frame
    const float half = g.size.x * 0.5f;
    int on_edge = 0;
    float area = 0;
    std::vector<bool> surface(r.positions.size(), false);  // the skirt's lowered copies aside
    for (std::uint32_t i : r.indices) surface[i] = true;
    for (std::size_t i = 0; i < r.positions.size(); ++i) {
        if (!surface[i]) continue;
        const Vec3 p = r.positions[i];
        // Distance past the square's edge, taken on the larger axis: with half = 50, (50, 20)
        // gives 0 and (550, 0) gives 500.
        const float out = std::max(std::abs(p.x), std::abs(p.z)) - half;
        EXPECT_GE(out, -1e-3f);
        EXPECT_LE(out, r.reach + 1e-3f);
        if (std::abs(out) < 1e-3f) {
            ++on_edge;
            const int ix = static_cast<int>(std::lround((p.x + half) / g.cell)), iz = static_cast<int>(std::lround((p.z + half) / g.cell));
            EXPECT_FLOAT_EQ(p.y, g.heights[static_cast<std::size_t>(g.index(ix, iz))]) << "meets the edge at " << ix << " " << iz;
        }
        if (out > r.reach - 1) {
            EXPECT_FLOAT_EQ(p.y, r.base) << "level far out";
        }
        EXPECT_NEAR(r.weights[i][0] + r.weights[i][1] + r.weights[i][2] + r.weights[i][3], 1, 1e-4);
    }
    // Four sides of 51 samples share their corners, so 200 vertices are expected; a duplicated or
    // skipped edge vertex would change the count.
    EXPECT_EQ(on_edge, 4 * (g.resolution - 1)) << "every edge sample";
    for (std::size_t i = 0; i + 2 < r.indices.size(); i += 3) {
        const Vec3 a = r.positions[r.indices[i]], b = r.positions[r.indices[i + 1]], c = r.positions[r.indices[i + 2]];
        // Twice the signed area in the xz plane, which is the negated y of (b - a) x (c - a).
        // Negative therefore means facing up, and subtracting half of it adds a positive area.
        const float turn = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        EXPECT_LT(turn, 0) << "clockwise from above, as the grid's cells";
        area -= turn * 0.5f;
    }
    const float outer = 2 * (half + r.reach);
    // 1100 squared less 100 squared is 1,200,000. With every triangle facing up, a hole lowers the
    // sum and an overlap raises it.
    EXPECT_NEAR(area, outer * outer - g.size.x * g.size.y, 1e-3f * outer * outer);
    EXPECT_FALSE(r.skirt.empty()) << "a hilly edge hangs a skirt where coarse cells meet it";
    Terrain* flat = hills(e, 0);
    flat->horizon = 300;
    EXPECT_FALSE(flat->grid().ring.empty());
    EXPECT_TRUE(flat->grid().ring.skirt.empty()) << "a straight edge needs none";

    // Hills round the horizon come with a horizon, from the seed, up to the height asked for.
    t->horizon_hills = 60;
    t->rebuild();
    const TerrainHills& h = t->grid().hills;
    ASSERT_FALSE(h.empty());
    for (const auto* ridge : {&h.near_ridge, &h.far_ridge}) {
        const auto [lo, hi] = std::minmax_element(ridge->begin(), ridge->end());
        EXPECT_GT(*lo, 0);
        EXPECT_LE(*hi, 60.0f);
        EXPECT_GT(*hi - *lo, 10.0f) << "they rise and fall";
    }
    Terrain* other = hills(e, 12, 4);
    other->horizon = 1000;
    other->horizon_hills = 60;
    EXPECT_NE(other->grid().hills.far_ridge, h.far_ridge) << "another seed, other hills";
}

TEST(Road, SmoothPathPassesThroughItsPoints) {
    // The repeated point makes a segment of zero length, which the smoothing has to survive.
    const std::vector<Vec3> pts{{0, 0, 0}, {0, 0, 20}, {15, 0, 30}, {15, 0, 30}, {30, 0, 30}};
    for (bool closed : {false, true}) {
        auto line = smooth_path(pts, 2, closed);
        for (Vec3 p : pts) {
            float best = 1e9f;
            for (Vec3 q : line) best = std::min(best, (q - p).length());
            EXPECT_LT(best, 1e-3f) << closed;
        }
        // Steps may exceed the requested 2 but must stay under 3.5. A NaN position would fail here
        // too, as comparisons with NaN are false.
        for (std::size_t i = 1; i < line.size(); ++i) EXPECT_LT((line[i] - line[i - 1]).length(), 3.5f);
        EXPECT_LT((line.back() - (closed ? pts.front() : pts.back())).length(), 1e-3f);
    }
    EXPECT_EQ(smooth_path({{1, 2, 3}}, 2, false).size(), 1u);
}

TEST(Road, LevelsTheTerrainAndLiesOnItWithCamber) {
    Engine e;
    Terrain* t = hills(e, 12);
    Object* o = e.create_object("Road");
    auto* road = o->add_component<Road>();
    road->points = {{-40, 0, -30}, {0, 0, 0}, {30, 0, 35}};
    road->width = 7;
    road->shoulder = 1;
    const auto v0 = t->version();
    e.tick(0.02f);  // start: the road levels its band
    EXPECT_GT(t->version(), v0);

    const SurfaceMesh& m = road->mesh();
    ASSERT_GT(m.positions.size(), 20u);
    // Each cross section has five vertices in order: outer edge, left, centre, right, outer edge.
    // Left to right is the width of 7, and the outer pair adds a shoulder of 1 on both sides,
    // making 9.
    ASSERT_EQ(m.positions.size() % 5, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (std::size_t s = 0; s < m.positions.size(); s += 5) {
        const Vec3 left = m.positions[s + 1], centre = m.positions[s + 2], right = m.positions[s + 3];
        EXPECT_NEAR((right - left).length(), 7, 0.05f);
        EXPECT_NEAR((m.positions[s + 4] - m.positions[s]).length(), 9, 0.05f);
        for (const Vec3& p : {left, right}) EXPECT_NEAR(p.y - t->height_at(p.x, p.z), road->lift, 0.06f);
        // Camber is a rise per unit of half width, so the centre stands camber * 7 / 2 above the
        // middle of its two edges.
        EXPECT_NEAR(centre.y - (left.y + right.y) / 2, road->camber * 3.5f, 0.01f);
        EXPECT_GT(m.normals[s + 2].y, 0.9f);
    }
}
