/*
 * Checks how level records written as JSON become scene objects, and how the drivable area decides
 * that the truck has left it. Most tests pass JSON text to a helper that writes it to a temporary
 * set file, has it built into a list of level objects and removes the file again. The results are
 * then read as plain JSON, by child name or by component position, so the order of a level's
 * components matters here. Malformed input must end in a SceneError whose text holds the expected
 * phrase. The last test needs no file and asks a DrivableArea directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scenes/registry.h"
#include "game/missions/drivable_area.h"
#include "game/missions/level_records.h"

using engine::SceneError;
using json = nlohmann::json;

namespace {
json objects_of(const std::string& text) {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/records-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // set is read below.
    std::ofstream(dir + "/set.json") << text;
    // Removes the directory on return and also when level_set_objects throws, which the malformed
    // cases rely on happening.
    struct Gone {
        std::string d;
        ~Gone() { std::filesystem::remove_all(d); }
    } gone{dir};
    return level_set_objects(dir + "/set.json", std::string(PICKUP_ASSETS_DIR) + "/templates/props");
}
// The object must have a "children" list. The pointer leads into the caller's JSON and lives no
// longer than it; null means that no child has the name.
const json* child(const json& o, const std::string& name) {
    for (auto& c : o["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}
}  // namespace

TEST(LevelRecords, ARecordBecomesTheObjectsNamesAndTagsOfTheLevel) {
    const json levels = objects_of(R"({"towing": [1], "levels": [
        {"time": 40, "start": [5, 0, 90], "route": [["checkpoint", 0, 50], ["via", 0, 80], ["checkpoint2", 20, 90],
                                                     ["bay", 40, 90], ["end", 60, 90]]},
        // a comment is allowed
        {"time": 30, "start": [0, 0], "route": [["finish", 0, 30]], "walk": [4, 4], "passengers": [[1, 1]]}]})");
    ASSERT_EQ(levels.size(), 2u);
    const json& l0 = levels[0];
    EXPECT_EQ(l0["name"], "Level0");
    EXPECT_EQ(l0["active"], false);
    EXPECT_EQ(l0["components"][0]["time"], 40);
    // A record gives x, z and heading, while a position is x, height, z: [5, 0, 90] becomes [5, 1,
    // 0], and the 90 is not part of the position.
    EXPECT_EQ((*child(l0, "Start"))["position"], json::array({5, 1, 0}));
    EXPECT_EQ((*child(l0, "Park"))["position"], json::array({40, 1, 90})) << "the bay is where the truck parks";
    const json& cps = (*child(l0, "CheckPoints"))["children"];
    ASSERT_EQ(cps.size(), 4u) << "via points are not counted";
    const char* tags[] = {"CheckPoints", "CheckPoint2", "Bus_Park", "EndPoint"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(cps[k]["tag"], tags[k]);
        EXPECT_EQ(cps[k]["name"], k == 0 ? "P1" : "P" + std::to_string(k + 1));
        // Looks for the presence of the "active" key and not its value: P1 must lack it, the later
        // ones must carry it.
        EXPECT_EQ(cps[k].contains("active"), k != 0) << "only P1 is shown at the start";
    }
    // Unlike the checkpoints, the route keeps its via point, so all five steps appear.
    EXPECT_EQ((*child(l0, "Route"))["children"].size(), 5u);
    EXPECT_EQ(child(l0, "TowedCar"), nullptr);

    const json& l1 = levels[1];
    EXPECT_EQ((*child(l1, "CheckPoints"))["children"][0]["tag"], "CubeFinish");
    EXPECT_NE(child(l1, "TowedCar"), nullptr);
    EXPECT_EQ((*child(l1, "ThirdCheck"))["tag"], "ThirdCheck");
    EXPECT_EQ((*child(l1, "ThirdCheck"))["children"][0]["name"], "Cylinder");
    // Passengers are named by their full path from the level root, numbered from 0, so renaming a
    // level or the group changes this string too.
    EXPECT_EQ((*child(l1, "Boarding"))["components"][0]["passengers"][0], "Level1/Passengers/Passenger0");
}

TEST(LevelRecords, AMalformedRecordNamesTheLevelAndTheProblem) {
    struct Case {
        const char* record;
        const char* problem;
    };
    // Each record is sound but for one defect, so the message can come from that defect alone.
    // Items are counted from 0 and a leading kind name counts as one: in ["end", 0, 1e300] the bad
    // z is item 2. 1e300 is finite as a double but too large for a float, and the message still
    // shows it in full.
    const Case cases[] = {
        {R"({"start": [0, 0], "route": [["end", 0, 9]]})", "level 0: 'time' must be a whole number"},
        {R"({"time": 9, "route": [["end", 0, 9]]})", "needs a 'start'"},
        {R"({"time": 9, "start": [0, 0], "route": [["jump", 0, 9]]})", "route step 0: unknown step 'jump'"},
        {R"({"time": 9, "start": [0, 0], "route": [["via", 0, 9]]})", "the route has no checkpoint"},
        {R"({"time": 9, "start": [0], "route": [["end", 0, 9]]})", "start: expected [x, z, ...]"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "props": [["statue", 1, 1]]})", "unknown prop 'statue'"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "lava": 1})", "unknown key 'lava'"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "drivable_margin": "wide"})", "'drivable_margin' is not a number"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "drivable_margin": 0})", "'drivable_margin' 0 is outside"},
        // Numbers: finite, within the world, headings within a turn, sizes above nothing.
        {R"({"time": 9, "start": [1e30, 0], "route": [["end", 0, 9]]})", "level 0: start: item 0 1e+30 is outside -10000 to 10000"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 1e300]]})", "level 0: route step 0: item 2 1e+300 is outside"},
        {R"({"time": 9, "start": [0, 0], "route": [["checkpoint", 0, 9, 1e30], ["end", 0, 20]]})", "route step 0: item 3 1e+30 is outside -360 to 360"},
        {R"({"time": 99999, "start": [0, 0], "route": [["end", 0, 9]]})", "'time' must be a whole number of seconds above 0, at most 3600"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "water": [[5, 5, 0, -4, 10]]})", "water item 0: item 3 -4 is outside 0.01 to 1000"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "props": [["ramp", 5, 5, 0, 1e9]]})", "props item 0: item 4 1e+09 is outside"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "road_width": "wide"})", "'road_width' is not a number"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "props": 5})", "'props' must be a list"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "passengers": {"a": 1}})", "'passengers' must be a list"},
        {R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "drivable_margin": 1e300})", "'drivable_margin' 1e+300 is outside"},
    };
    for (const Case& c : cases) {
        try {
            // The record becomes the sole level of its set, which is why the messages speak of
            // level 0.
            objects_of(std::string(R"({"levels": [)") + c.record + "]}");
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.record;
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(generate_level_set("/nowhere", json("../escape")), SceneError);
}

// A file's lists have limits no designer meets (a million checkpoints took minutes and gigabytes
// to build), a set has levels, and towing names levels of the set.
TEST(LevelRecords, AMalformedSetNamesTheFileAndTheProblem) {
    const std::string level = R"({"time": 9, "start": [0, 0], "route": [["end", 0, 9]]})";
    std::string steps;
    // k runs from 0 to 2000, giving 2001 via steps; with the end step added in the last case the
    // route has 2002 entries, over the limit of 2000.
    for (int k = 0; k <= 2000; ++k) steps += std::string(k ? ", " : "") + "[\"via\", 0, " + std::to_string(k) + "]";
    struct Case {
        std::string file;
        const char* problem;
    };
    // The towing cases have a single level, so 0 is the one valid number: 1 lies past the end, -1
    // before the start, and "1" is text and not a number.
    const Case cases[] = {
        {R"({"levels": []})", "set.json: the 'levels' list is empty"},
        {R"({"towing": [1], "levels": [)" + level + "]}", "set.json: 'towing' names level 1; the levels are 0 to 0"},
        {R"({"towing": [-1], "levels": [)" + level + "]}", "'towing' names level -1"},
        {R"({"towing": ["1"], "levels": [)" + level + "]}", "'towing' names level \"1\""},
        {R"({"levels": [{"time": 9, "start": [0, 0], "route": [)" + steps + R"(, ["end", 0, 9]]}]})",
         "set.json: level 0: 'route' has 2002 entries; at most 2000"},
    };
    for (const Case& c : cases) {
        try {
            objects_of(c.file);
            ADD_FAILURE() << "accepted: " << c.file.substr(0, 120);
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

// What lies flat on the ground casts no shadow (it could not be seen, and a software
// rasteriser would still draw it into the shadow map), and the pool's sandy bank runs round
// its water rather than under it, where it would be drawn and hidden again.
TEST(LevelRecords, RoadsAndPoolsLieFlatWithNothingUnderTheWater) {
    const json levels = objects_of(R"({"levels": [{"time": 30, "start": [0, 0], "route": [["end", 0, 60]],
        "road": [[0, 0], [0, 40], [20, 60]], "water": [[-20, 30, 0, 14, 60]]}]})");
    ASSERT_EQ(levels.size(), 1u);
    const json* road = child(levels[0], "Road");
    const json* water = child(levels[0], "Water");
    ASSERT_TRUE(road && water);
    const json& pool = (*water)["children"][0];
    std::vector<const json*> shapes;
    for (const json* group : {road, &pool})
        for (const json& c : (*group)["children"]) shapes.push_back(&c);
    // Without a minimum count, the loop below would pass on empty groups having checked nothing.
    ASSERT_GE(shapes.size(), 7u);
    for (const json* s : shapes) EXPECT_EQ((*s)["components"][0]["casts_shadows"], false) << (*s)["name"];

    const json* surface = child(pool, "Surface");
    ASSERT_TRUE(surface);
    // Takes the scale as the full size and the position as the centre: centre 30 and scale 60 give
    // 0 to 60. This holds because the shapes are compared within the same pool and taken as
    // unturned.
    auto extent = [](const json& o, int axis) {
        const float c = o["position"][axis], h = 0.5f * o["scale"][axis].get<float>();
        return std::pair{c - h, c + h};
    };
    for (const json& c : pool["children"]) {
        if (c["name"] == "Surface") continue;
        const auto [x0, x1] = extent(c, 0);
        const auto [z0, z1] = extent(c, 2);
        const auto [sx0, sx1] = extent(*surface, 0);
        const auto [sz0, sz1] = extent(*surface, 2);
        // Area of the common rectangle. Each side is clamped at 0 first, otherwise two negative
        // gaps would multiply to a positive area for shapes that lie apart on both axes. Pieces
        // that merely share an edge give 0, and the small limit below leaves room for float
        // rounding.
        const float overlap = std::max(0.0f, std::min(x1, sx1) - std::max(x0, sx0)) * std::max(0.0f, std::min(z1, sz1) - std::max(z0, sz0));
        EXPECT_LT(overlap, 1e-3f) << c["name"] << " lies under the water";
    }
}

// Each level's drivable area is its route (from the start) and its road, with a margin round
// them: the file's or the record's, else 50 m.
TEST(LevelRecords, EveryLevelGetsItsDrivableArea) {
    const json levels = objects_of(R"({"drivable_margin": 30, "levels": [
        {"time": 9, "start": [0, -5], "road": [[0, -10], [0, 40]], "route": [["via", 0, 20], ["end", 10, 40]]},
        {"time": 9, "start": [0, 0], "route": [["end", 0, 9]], "drivable_margin": 12.5}]})");
    const json& area = levels[0]["components"][1];
    EXPECT_EQ(area["type"], "DrivableArea");
    // The route comes first, led by the start and including via points, and the road follows as a
    // path of its own.
    EXPECT_EQ(area["paths"], json::parse("[[[0, -5], [0, 20], [10, 40]], [[0, -10], [0, 40]]]"));
    EXPECT_EQ(area["margin"], 30);
    EXPECT_EQ(levels[1]["components"][1]["margin"], 12.5);
    EXPECT_EQ(objects_of(R"({"levels": [{"time": 9, "start": [0, 0], "route": [["end", 0, 9]]}]})")[0]["components"][1]["margin"], 50);
}

TEST(DrivableArea, InsideWithinTheMarginOfAPathAndAboveTheFloor) {
    DrivableArea a;
    EXPECT_EQ(a.outside({900, 0, 900}), "") << "no paths: no edge";
    a.paths = {{{0, 0}, {0, 100}}, {{0, 100}, {50, 150}}};
    a.margin = 10;
    struct Case {
        engine::Vec3 at;
        std::string_view says;
    };
    // Distance is taken to the path segments, ends included: (0, -9) is 9 m from the first point
    // and inside, (0, -11) is outside. (30, 125) is about 3.5 m from the slanting second path,
    // though 30 m or more from the first. (0, 140) is about 28 m from the second path and 40 m
    // from the first. The last two stand on the path, so height decides: -6 has fallen, while 30 m
    // up is still inside.
    for (Case c : {Case{{9, 0.5f, 50}, ""}, Case{{11, 0.5f, 50}, DrivableArea::left_text}, Case{{0, 0.5f, -9}, ""},
                   Case{{0, 0.5f, -11}, DrivableArea::left_text}, Case{{30, 0.5f, 125}, ""}, Case{{0, 0.5f, 140}, DrivableArea::left_text},
                   Case{{0, -6, 50}, DrivableArea::fell_text}, Case{{0, 30, 50}, ""}})
        EXPECT_EQ(a.outside(c.at), c.says) << c.at.x << ", " << c.at.y << ", " << c.at.z;
}
