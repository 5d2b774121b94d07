/*
 * Small scenes are put together object by object, turned into a RenderList by build_render_list,
 * and the list is checked: draw items, world pass, lights, sky and fog. Nothing is drawn, so the
 * checks end where a renderer would start. The fixture's engine, mesh library and list are new for
 * each test, but within a test the same list is built into repeatedly, so a build must replace
 * what the one before it left. Scene changes show up only after the next build.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/environment.h"
#include "engine/media/material.h"
#include "engine/media/particles.h"
#include "engine/media/road.h"
#include "engine/media/water.h"
#include "engine/media/weather.h"
#include "engine/render/camera.h"
#include "engine/render/scene_render.h"

namespace engine {
namespace {

struct SceneRender : ::testing::Test {
    Engine engine;
    // Model files are read from the real assets folder, so the tests that name one depend on its
    // meshes, parts and sizes.
    MeshLibrary meshes{PICKUP_ASSETS_DIR};
    RenderList list;

    // Returns the component; the object it sits on is reached through object(), which is how a
    // test switches the whole camera off.
    Camera* camera(const char* name, int depth, Vec3 at) {
        Object* o = engine.create_object(name);
        o->set_position(at);
        auto* c = o->add_component<Camera>();
        c->depth = depth;
        return c;
    }
};

TEST_F(SceneRender, TheActiveCameraIsTheEnabledOneWithTheHighestDepth) {
    EXPECT_EQ(active_camera(engine), nullptr);
    EXPECT_FALSE(build_render_list(engine, 16.0f / 9, meshes, list)) << "no camera: a default view";
    Camera* drive = camera("DriveCamera", 0, {0, 2, -5});
    Camera* air = camera("Camera1", 1, {0, 20, 0});
    // With no Sky in the scene the list takes its sky from the active camera, so a distinct red
    // shows which camera was used.
    air->background = {1, 0, 0, 1};
    EXPECT_EQ(active_camera(engine), air);
    ASSERT_TRUE(build_render_list(engine, 16.0f / 9, meshes, list));
    EXPECT_EQ(list.sky, air->background);
    air->object().set_active(false);  // the way scenes switch cameras
    EXPECT_EQ(active_camera(engine), drive);
    // The other way to take a camera out: here the component is disabled while its object stays
    // active. Both ways must make active_camera pass over it.
    drive->set_enabled(false);
    EXPECT_EQ(active_camera(engine), nullptr);
}

TEST_F(SceneRender, RenderersBecomeItemsWithTheirMaterialPerSlot) {
    camera("Main", 0, {0, 0, -10});
    // One material used twice, in the crate's only slot and in the ramp's second, so a later edit
    // can be seen in two items.
    auto shared = std::make_shared<Material>();
    shared->texture_offset = {0.25f, 0};
    shared->color = {0, 1, 0, 1};

    Object* crate = engine.create_object("Crate");
    crate->set_position({1, 2, 3});
    crate->add_component<MeshRenderer>()->materials = {shared};
    Object* ramp = engine.create_object("Ramp");
    auto* rr = ramp->add_component<MeshRenderer>();
    rr->mesh = "models/ramp.obj";  // deck and sides
    rr->materials = {std::make_shared<Material>(), shared};
    Object* hidden = engine.create_object("Hidden");
    hidden->add_component<MeshRenderer>();
    hidden->set_active(false);
    Object* off = engine.create_object("Off");
    off->add_component<MeshRenderer>()->visible = false;
    Object* missing = engine.create_object("Missing");
    missing->add_component<MeshRenderer>()->mesh = "models/none.obj";

    // The capture has to start before the first build, because the missing model is logged then
    // and not again.
    LogCapture logs;
    build_render_list(engine, 1, meshes, list);
    // One item for the crate and two for the ramp's two parts. The inactive object, the invisible
    // renderer and the one whose model cannot be found add none.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].mesh, "box");
    // Indices are row, then column, with the translation in column 3: the crate at (1, 2, 3) gives
    // 1 in row 0 and 3 in row 2.
    EXPECT_FLOAT_EQ(list.items[0].model.at(0, 3), 1);
    EXPECT_FLOAT_EQ(list.items[0].model.at(2, 3), 3);
    EXPECT_FLOAT_EQ(list.items[0].uv_offset.x, 0.25f);
    EXPECT_EQ(list.items[1].index_count, 6u) << "the deck quad";
    EXPECT_EQ(list.items[2].color, shared->color) << "slot 1 draws the sides";
    EXPECT_EQ(logs.count("models/none.obj"), 1);

    shared->texture_offset = {0.5f, 0};  // a shared material changes everywhere
    build_render_list(engine, 1, meshes, list);
    EXPECT_FLOAT_EQ(list.items[0].uv_offset.x, 0.5f);
    EXPECT_FLOAT_EQ(list.items[2].uv_offset.x, 0.5f);
    EXPECT_EQ(logs.count("models/none.obj"), 1) << "a missing model is reported once";
}

TEST_F(SceneRender, AGltfMeshIsFoundByFileAndNameAndDrawnPartByPart) {
    camera("Main", 0, {0, 1, -10});
    Object* truck = engine.create_object("Truck");
    auto* mr = truck->add_component<MeshRenderer>();
    mr->mesh = "models/pickup_2.gltf#Body";
    mr->materials = {std::make_shared<Material>()};
    // Looked up with the same key the renderer uses, file and mesh name joined by '#', so the
    // expected counts come from the asset and not from numbers written here.
    const MeshData* body = meshes.get(mr->mesh);
    ASSERT_TRUE(body);
    ASSERT_GT(body->submeshes.size(), 3u) << "paint, trim, glass ...";
    ASSERT_TRUE(build_render_list(engine, 16.0f / 9, meshes, list));
    // The renderer has a single material but the mesh has more than three parts: parts without a
    // slot of their own must still be drawn.
    ASSERT_EQ(list.items.size(), body->submeshes.size()) << "one item per part";
    // The parts' index counts must add up to the whole index buffer, which would fail if a part
    // were dropped or drawn with too wide a range.
    std::uint32_t drawn = 0;
    for (const DrawItem& d : list.items) drawn += d.index_count;
    EXPECT_EQ(drawn, body->indices.size());

    LogCapture logs;
    EXPECT_EQ(meshes.get("models/pickup_2.gltf#Nope"), nullptr);
    EXPECT_TRUE(logs.contains("models/pickup_2.gltf has no mesh 'Nope'"));
    EXPECT_EQ(meshes.get("models/absent.gltf#Body"), nullptr);
    EXPECT_TRUE(logs.contains("models/absent.gltf: cannot be read"));
}

// Round primitives turn coarse at 25 times their size; a model's mesh with a ".far" version
// in its file at 16 times its longest side (a wheel is 0.84 m across), others never.
TEST_F(SceneRender, FarMeshesUseTheirCoarseVersionsScaledBySize) {
    camera("Main", 0, {0, 0, 0});
    struct Case {
        const char* mesh;
        float distance, scale;
        const char* drawn;
    };
    // The limit grows with the scale. A sphere at scale 1 changes beyond 25, so 40 is far, but at
    // scale 4 the limit is 100 and 40 is near. The wheel's limit is 16 * 0.84 = 13.44, which falls
    // between 13 and 14; at scale 2 it is 26.88, so 14 is near again.
    const Case cases[] = {
        {"sphere", 10, 1, "sphere"},     {"sphere", 40, 1, "sphere.far"},
        {"sphere", 40, 4, "sphere"},     {"cylinder", 80, 1, "cylinder.far"},
        {"box", 500, 1, "box"},          {"models/ramp.obj", 500, 1, "models/ramp.obj"},
        {"models/wheel_0.gltf#wheel_0", 13, 1, "models/wheel_0.gltf#wheel_0"},
        {"models/wheel_0.gltf#wheel_0", 14, 1, "models/wheel_0.gltf#wheel_0.far"},
        {"models/wheel_0.gltf#wheel_0", 14, 2, "models/wheel_0.gltf#wheel_0"},
        {"models/pickup_2.gltf#Body", 500, 1, "models/pickup_2.gltf#Body"},
    };
    for (const Case& c : cases) {
        Object* o = engine.create_object(c.mesh);
        // The camera is at the origin, so the z position is the distance itself.
        o->set_position({0, 0, c.distance});
        o->set_local_scale({c.scale, c.scale, c.scale});
        o->add_component<MeshRenderer>()->mesh = c.mesh;
        build_render_list(engine, 1, meshes, list);
        ASSERT_FALSE(list.items.empty());
        EXPECT_EQ(list.items.back().mesh, c.drawn) << c.mesh << " at " << c.distance;
        // The chosen name must also load, or a far version could be picked that has no mesh behind
        // it.
        EXPECT_NE(meshes.get(list.items.back().mesh), nullptr);
        // Each case needs the scene to itself, since the check reads the last item. The tick of
        // zero seconds follows the destroy without moving time on.
        engine.destroy(o);
        engine.tick(0);
    }
}

TEST_F(SceneRender, TerrainLightsAndParticles) {
    camera("Main", 0, {0, 0, -10});
    Object* ground = engine.create_object("Ground");
    auto* t = ground->add_component<Terrain>();
    t->size = {100, 50};
    TerrainLayer layer;
    layer.diffuse = Texture::solid(2, 2, 10, 200, 10);
    layer.tile_size = {10, 5};
    t->set_layers({layer});
    Object* sun = engine.create_object("Sun");
    // A light shines along its object's forward axis, +z when unturned; 90 degrees about x turns
    // that to (0, -1, 0), within rounding.
    sun->set_euler_angles({90, 0, 0});  // straight down
    sun->add_component<Light>()->intensity = 0.5f;
    Object* lamp = engine.create_object("Lamp");
    lamp->set_position({1, 1, 1});
    lamp->add_component<Light>()->type = Light::Type::point;
    Object* fx = engine.create_object("Sparks");
    auto* ps = fx->add_component<ParticleSystem>();
    ps->emit(5);

    build_render_list(engine, 1, meshes, list);
    EXPECT_TRUE(list.items.empty());  // the ground goes to the world pass
    ASSERT_EQ(list.world.terrains.size(), 1u);
    const TerrainDraw& td = list.world.terrains[0];
    // The list points at the terrain's own grid and does not copy it, so the terrain has to stay
    // alive while the list is in use.
    EXPECT_EQ(td.grid, &t->grid());
    // The scale is one over the tile size: 1 / 10 = 0.1 and 1 / 5 = 0.2. Layer slots that are not
    // filled stay null.
    EXPECT_FLOAT_EQ(td.tile_scale[0].x, 0.1f);  // repeats per metre
    EXPECT_FLOAT_EQ(td.tile_scale[0].y, 0.2f);
    EXPECT_EQ(td.layers[0], layer.diffuse);
    EXPECT_EQ(td.layers[1], nullptr);
    EXPECT_NEAR(list.sun_direction.y, -1, 1e-5f);
    EXPECT_FLOAT_EQ(list.sun_intensity, 0.5f);
    // Only the lamp is listed here; the sun goes into the list's own sun fields.
    ASSERT_EQ(list.point_lights.size(), 1u);
    EXPECT_EQ(list.particles.size(), 5u);
}

TEST_F(SceneRender, RoadsWaterAndWeatherGoToTheWorldPassAndWeatherDimsTheFrame) {
    camera("Main", 0, {0, 0, -10});
    Object* sun = engine.create_object("Sun");
    sun->add_component<Light>()->intensity = 1;
    auto* road = engine.create_object("Road")->add_component<Road>();
    road->points = {{0, 0, 0}, {0, 0, 30}};
    engine.create_object("Empty")->add_component<Road>();  // no points: nothing to draw
    Object* pond = engine.create_object("Pond");
    pond->set_local_scale({2, 1, 3});
    pond->add_component<Water>()->size = {10, 5};

    build_render_list(engine, 1, meshes, list);
    // A copy is kept as the baseline, because the builds below overwrite list.
    const RenderList clear = list;
    ASSERT_EQ(list.world.roads.size(), 1u);
    EXPECT_EQ(list.world.roads[0].mesh, &road->mesh());
    ASSERT_EQ(list.world.water.size(), 1u);
    // The size is multiplied by the object's x and z scale: 10 * 2 = 20 and 5 * 3 = 15.
    EXPECT_FLOAT_EQ(list.world.water[0].size.x, 20);
    EXPECT_FLOAT_EQ(list.world.water[0].size.y, 15);
    EXPECT_TRUE(list.world.weather.empty());

    // Rain greys the frame; snow on top whitens the ground; switched off, the frame is clear.
    Object* rain = engine.create_object("Rain");
    auto* r = rain->add_component<Weather>();
    // Far over the limit on purpose: the list must carry the capped count.
    r->count = 99999;
    build_render_list(engine, 1, meshes, list);
    ASSERT_EQ(list.world.weather.size(), 1u);
    EXPECT_EQ(list.world.weather[0].count, Weather::max_count);
    EXPECT_LT(list.world.weather[0].velocity.y, -10);
    EXPECT_FLOAT_EQ(list.sun_intensity, clear.sun_intensity * r->light);
    EXPECT_FLOAT_EQ(list.fog_distance, clear.fog_distance * r->fog_scale);
    // The haze colour's alpha is not opacity here but the weight with which the sky is pulled
    // towards that colour.
    EXPECT_NEAR(list.sky.r, lerp(clear.sky.r, r->haze.r, r->haze.a), 1e-5f);
    EXPECT_FLOAT_EQ(list.world.ground_cover, 0);
    auto* s = engine.create_object("Snow")->add_component<Weather>();
    s->kind = Weather::snow;
    s->ground_cover = 0.6f;
    build_render_list(engine, 1, meshes, list);
    EXPECT_TRUE(list.world.weather[1].snow);
    EXPECT_FLOAT_EQ(list.world.ground_cover, 0.6f);
    // Effects multiply, so with both on the sun is dimmed by each factor in turn, starting from
    // the clear value and not from the last build's.
    EXPECT_FLOAT_EQ(list.sun_intensity, clear.sun_intensity * r->light * s->light);
    rain->set_active(false);
    s->object().set_active(false);
    build_render_list(engine, 1, meshes, list);
    EXPECT_TRUE(list.world.weather.empty());
    // Equal to the baseline again: dimming is worked out afresh in each build and never written
    // back to the sun.
    EXPECT_FLOAT_EQ(list.sun_intensity, clear.sun_intensity);
    EXPECT_FLOAT_EQ(list.sky.g, clear.sky.g);
}

TEST_F(SceneRender, SkySpotLightsAndWeatherTintsReachTheList) {
    camera("Main", 0, {0, 0, -10});
    Object* sun = engine.create_object("Sun");
    auto* light = sun->add_component<Light>();
    light->intensity = 1;
    light->ambient = {0.4f, 0.4f, 0.4f, 1};
    auto* sky = engine.create_object("Sky")->add_component<Sky>();
    sky->horizon = {0.8f, 0.6f, 0.4f, 1};
    sky->fog_distance = 200;
    Object* lamp = engine.create_object("Headlight");
    lamp->add_component<Light>()->type = Light::Type::spot;
    lamp->get_component<Light>()->spot_angle = 60;

    build_render_list(engine, 1, meshes, list);
    EXPECT_TRUE(list.sky_dome);
    EXPECT_TRUE(list.shadows);
    EXPECT_EQ(list.sky, sky->horizon);  // the fog fades into the horizon
    EXPECT_FLOAT_EQ(list.fog_distance, 200);
    ASSERT_EQ(list.point_lights.size(), 1u);
    // Spot lights share the list with point lights and are told apart by spot_cos, the cosine of
    // half the full angle: 60 degrees gives cos 30.
    EXPECT_NEAR(list.point_lights[0].spot_cos, std::cos(30 * k_deg2rad), 1e-5f);

    // Rain darkens and brings the fog in, snow whitens; together they combine, and clearing
    // one leaves the other.
    SceneEnvironment& env = SceneEnvironment::of(engine);
    // In order, the values are the factor on the sun, the factor on the ambient light, the haze
    // with its weight in alpha, and the factor on the fog distance. The checks below use each of
    // them.
    env.set_weather_tint("rain", {0.5f, 0.8f, {0.5f, 0.5f, 0.55f, 0.5f}, 0.5f});
    env.set_weather_tint("snow", {1, 1.2f, {1, 1, 1, 0.5f}, 0.8f});
    build_render_list(engine, 1, meshes, list);
    EXPECT_FLOAT_EQ(list.sun_intensity, 0.5f);
    EXPECT_NEAR(list.fog_distance, 200 * 0.5f * 0.8f, 1e-3f);
    const WeatherTint both = env.combined_tint();
    EXPECT_FLOAT_EQ(both.haze.a, 0.75f);  // 1 - (1 - 0.5)(1 - 0.5)
    // An even mix of 0.5 and 1 would give exactly 0.75, so this passes only if the later tint
    // counts for more.
    EXPECT_GT(both.haze.r, 0.75f);        // snow, laid last, weighs more than rain's grey
    env.clear_weather_tint("rain");
    build_render_list(engine, 1, meshes, list);
    EXPECT_FLOAT_EQ(list.sun_intensity, 1);
    // Snow's haze has weight 0.5: 0.8 + (1 - 0.8) * 0.5 = 0.9.
    EXPECT_NEAR(list.sky.r, 0.9f, 1e-5f);  // halfway to white
    // The haze is mixed in first and the factor applied after: 0.4 moves halfway to 1, giving 0.7,
    // and 0.7 * 1.2 = 0.84.
    EXPECT_NEAR(list.ambient.r, (0.4f + 0.6f * 0.5f) * 1.2f, 1e-5f);
    env.clear_weather_tint("snow");
    env.clear_weather_tint("snow");  // clearing twice is harmless
    build_render_list(engine, 1, meshes, list);
    // Compared exactly: with no tint left the horizon colour must come through untouched.
    EXPECT_EQ(list.sky, sky->horizon);
}

}  // namespace
}  // namespace engine
