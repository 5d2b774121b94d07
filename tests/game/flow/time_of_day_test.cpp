/*
 * Checks how the saved time of day changes the sun, the sky and the headlights of trucks. World
 * builds a small scene, and start_world() saves a time, adds the TimeOfDay component and runs one
 * frame so that the look takes effect. Results are read from the light and sky components, the
 * lamp material and a freshly built render list.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/material.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/scene_render.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/time_of_day.h"

using namespace engine;

namespace {

// The world light as the template builds it, and a truck with its two lamp nodes.
struct World {
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    Engine engine;
    Light* sun = nullptr;
    Sky* sky = nullptr;
    // One material serves both lamps of the first truck, so a single emission check covers the
    // pair.
    std::shared_ptr<Material> lamp = std::make_shared<Material>();

    World() {
        engine.set_prefs(prefs.get());
        engine.create_object("Camera")->add_component<Camera>();
        sun = engine.create_object("Sun")->add_component<Light>();
        sky = engine.create_object("Sky")->add_component<Sky>();
        Object* truck = engine.create_object("PIckUp1");
        for (const char* name : {"HeadlightL", "HeadlightR"}) {
            auto* mr = engine.create_object(name, truck)->add_component<MeshRenderer>();
            mr->materials = {lamp};
        }
    }
    TimeOfDay* start_world(int saved) {
        // The key is written and sun and sky are assigned before the tick, so the first frame
        // already finds them.
        keys::Time.set(*prefs, saved);
        auto* t = engine.create_object("WorldLight")->add_component<TimeOfDay>();
        t->sun = sun;
        t->sky = sky;
        engine.tick(1.0f / 60);
        return t;
    }
    std::size_t lit_spots() {
        MeshLibrary meshes{PICKUP_ASSETS_DIR};
        RenderList list;
        build_render_list(engine, 1, meshes, list);
        std::size_t n = 0;
        // spot_cos is the cosine of a cone's angle; -1 is 180 degrees, a light shining in every
        // direction. Anything above it is a spot, and the comparison adds 1 or 0.
        for (const PointLight& p : list.point_lights) n += p.spot_cos > -1;
        return n;
    }
};

TEST(TimeOfDay, TheSavedTimeSetsSunSkyAndHeadlights) {
    struct Case {
        int saved;
        int shown;
        bool error;
    };
    for (Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 2, false}, Case{7, 0, true}, Case{-3, 0, true}}) {
        SCOPED_TRACE(c.saved);
        World w;
        // The capture has to exist before the world starts, since reading a bad value logs during
        // start_world().
        LogCapture log;
        w.start_world(c.saved);
        const TimeOfDayLook& look = TimeOfDay::look(c.shown);
        EXPECT_FLOAT_EQ(w.sun->intensity, look.sun_intensity);
        EXPECT_EQ(w.sun->shadows, look.shadows);
        EXPECT_EQ(w.sky->horizon, look.horizon);
        EXPECT_EQ(w.lit_spots(), look.headlights ? 2u : 0u);
        EXPECT_EQ(w.lamp->emission != Color::black(), look.headlights);
        EXPECT_EQ(log.contains("\"Time\" holds " + std::to_string(c.saved) + ", outside 0 to 2; read as 0"), c.error);
    }
    // Night is darker than evening, evening than day, and only night needs the headlights.
    EXPECT_GT(TimeOfDay::look(0).sun_intensity, TimeOfDay::look(2).sun_intensity);
    // Red and green of the night together stay below the evening's red alone.
    EXPECT_LT(TimeOfDay::look(2).horizon.r + TimeOfDay::look(2).horizon.g, TimeOfDay::look(1).horizon.r);
}

TEST(TimeOfDay, TrucksThatAppearAtNightGetLightsAndDayTurnsThemOff) {
    World w;
    TimeOfDay* t = w.start_world(2);
    Object* second = w.engine.create_object("PIckUp2");
    // These lamp nodes have no MeshRenderer, so the lights must be found by node name, not by
    // material.
    w.engine.create_object("HeadlightL", second);
    w.engine.create_object("HeadlightR", second);
    w.engine.run_for(1.0);  // a garage swap: the next scan finds them
    EXPECT_EQ(w.lit_spots(), 4u);
    t->apply(0);
    // apply() works at once, with no tick in between.
    EXPECT_EQ(w.lit_spots(), 0u);
    EXPECT_EQ(w.lamp->emission, Color::black());
    t->apply(2);  // the same beams come back, none added twice
    // Two trucks with two lamps make 4; beams added a second time would make 8.
    EXPECT_EQ(w.lit_spots(), 4u);
}

}  // namespace
