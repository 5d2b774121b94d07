/*
 * Exercises the physics components through the engine: objects get colliders, bodies, wheels or a
 * controller, the engine ticks, and the tests read back positions and the hooks that fired. Small
 * builders set up the ground, crates and trigger zones, and a recording component tallies events
 * by the other object's tag. The tests also cover changes made between ticks, such as moved
 * objects, fields written directly and terrain reshaped by a road, which the simulation has to
 * pick up.
 */
#include "engine/core/engine.h"
#include "engine/media/road.h"
#include "engine/media/terrain.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/wheel_dust.h"
#include "engine/media/particles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace engine;

namespace {

// Counts every physics hook it receives, by kind and by the other object's tag.
struct Recorder : Component {
    // Reading a tag that was never met yields 0, because operator[] inserts a zero count, so tests
    // can check for absent events directly.
    std::map<std::string, int> enter, stay, exit, hit;
    std::vector<Collision> hits;
    // Optional; called after the enter count is updated, so a test can change the scene from
    // inside a hook.
    std::function<void(Object&)> on_enter;
    void on_trigger_enter(Object& o) override {
        ++enter[o.tag()];
        if (on_enter) on_enter(o);
    }
    void on_trigger_stay(Object& o) override { ++stay[o.tag()]; }
    void on_trigger_exit(Object& o) override { ++exit[o.tag()]; }
    void on_collision_enter(const Collision& c) override {
        ++hit[c.other->tag()];
        hits.push_back(c);
    }
};

// The box is 1 thick and centred at -0.5, which puts its top at y = 0. The heights expected below
// rely on that.
Object* ground(Engine& e) {
    Object* g = e.create_object("Ground");
    g->set_tag("Ground");
    g->set_position({0, -0.5f, 0});
    g->add_component<BoxCollider>()->size = {40, 1, 40};
    return g;
}

// The collider keeps its default size; a crate at rest on the ground has its centre at y = 0.5.
Object* crate(Engine& e, Vec3 at, std::string tag = "Crate") {
    Object* o = e.create_object("Crate");
    o->set_tag(std::move(tag));
    o->set_position(at);
    o->add_component<Rigidbody>()->mass = 10;
    o->add_component<BoxCollider>();
    return o;
}

// A trigger box without a Rigidbody, so it reports overlaps but neither falls nor blocks.
Object* zone(Engine& e, Vec3 at, Vec3 size, std::string tag) {
    Object* o = e.create_object("Zone");
    o->set_tag(std::move(tag));
    o->set_position(at);
    auto* c = o->add_component<BoxCollider>();
    c->size = size;
    c->is_trigger = true;
    return o;
}

}  // namespace

TEST(PhysicsComponents, FallingBodyLandsAndBothObjectsHearOneContact) {
    Engine e;
    Object* g = ground(e);
    auto* gr = g->add_component<Recorder>();
    Object* c = crate(e, {0, 4, 0});
    auto* cr = c->add_component<Recorder>();
    e.run_for(3.0, 0.02f);
    EXPECT_NEAR(c->position().y, 0.5f, 0.02f);
    EXPECT_EQ(cr->hit["Ground"], 1);
    EXPECT_EQ(gr->hit["Crate"], 1);
    // Stops here if no hit was recorded, since the next lines index the first one.
    ASSERT_EQ(cr->hits.size(), 1u);
    EXPECT_GT(cr->hits[0].normal.y, 0.9f);  // the ground pushed the crate up
    // Each side gets the normal pointing towards itself, so the ground's copy is the crate's
    // reversed.
    EXPECT_LT(gr->hits[0].normal.y, -0.9f);
    // The crate drops 3.5 m, which gives roughly 8 m/s under normal gravity; a speed taken after
    // the contact was resolved would be near zero.
    EXPECT_GT(cr->hits[0].relative_velocity.length(), 5.0f);
}

TEST(PhysicsComponents, TriggerCountsEnterStayExitOnBothSides) {
    Engine e;
    Object* z = zone(e, {0, 1, 0}, {2, 2, 2}, "CheckPoints");
    auto* zr = z->add_component<Recorder>();
    Object* car = crate(e, {-3, 1, 0}, "Player");
    car->get_component<Rigidbody>()->is_kinematic = true;
    auto* carr = car->add_component<Recorder>();
    // The crate moves from x = -3 to 3 in steps of 0.1. Its half width of 0.5 and the zone's of 1
    // overlap while x is within 1.5 of the centre, which is 31 positions: one enter and about 30
    // stays.
    for (int i = 0; i <= 60; ++i) {
        car->set_position({-3 + 0.1f * i, 1, 0});
        e.tick(0.02f);
    }
    EXPECT_EQ(carr->enter["CheckPoints"], 1);
    EXPECT_EQ(carr->exit["CheckPoints"], 1);
    EXPECT_EQ(zr->enter["Player"], 1);
    EXPECT_EQ(zr->exit["Player"], 1);
    EXPECT_GE(carr->stay["CheckPoints"], 28);
    EXPECT_LE(carr->stay["CheckPoints"], 33);  // shape margins add a step at each end
    // Both objects must hear the same number of stays, whatever the margins add.
    EXPECT_EQ(zr->stay["Player"], carr->stay["CheckPoints"]);
}

TEST(PhysicsComponents, ObjectDestroyedOrHiddenInAHandlerGetsNoMoreEvents) {
    // Runs the same scene twice, once destroying the zone and once only deactivating it; both must
    // silence it equally.
    for (bool destroy : {true, false}) {
        Engine e;
        ground(e);
        // The zone reaches up to y = 2 and both crates start with their undersides at 2.5, so they
        // fall into it together.
        Object* z = zone(e, {0, 1, 0}, {6, 2, 6}, "Zone");
        // Two crates land inside in the same step; the first handler removes the zone.
        Object* a = crate(e, {-1, 3, 0}, "A");
        Object* b = crate(e, {1, 3, 0}, "B");
        auto* ar = a->add_component<Recorder>();
        auto* br = b->add_component<Recorder>();
        auto* zr = z->add_component<Recorder>();
        int zone_enters = 0;  // counted outside the zone, which may be gone when we look
        zr->on_enter = [&](Object&) {
            ++zone_enters;
            if (destroy) e.destroy(z);
            else z->set_active(false);
        };
        e.run_for(2.0, 0.02f);
        EXPECT_EQ(zone_enters, 1) << destroy;  // only the first crate reached it
        // Either crate may be reported first, so the counts are added up instead of naming one.
        EXPECT_EQ(ar->enter["Zone"] + br->enter["Zone"], 1) << destroy;
        EXPECT_EQ(ar->stay["Zone"] + br->stay["Zone"], 0) << destroy;
        // Removing the zone must not produce an exit either, although a crate was inside it.
        EXPECT_EQ(ar->exit["Zone"] + br->exit["Zone"], 0) << destroy;
        EXPECT_NEAR(a->position().y, 0.5f, 0.05f);  // the world stepped on
    }
}

TEST(PhysicsComponents, FrozenBodyHoldsUnderAPushUntilReleased) {
    Engine e;
    ground(e);
    Object* c = crate(e, {0, 0.5f, 0});
    auto* rb = c->get_component<Rigidbody>();
    e.run_for(0.5, 0.02f);
    rb->freeze_all();
    rb->set_kinematic(true);
    const Vec3 held = c->position();
    // On a 10 kg crate this impulse would mean 10 m/s if the freeze let it through.
    rb->add_impulse({100, 0, 0});
    Object* ram = crate(e, {-3, 0.5f, 0});
    ram->get_component<Rigidbody>()->mass = 200;
    e.run_for(0.04, 0.02f);
    // The facing sides are 2 m apart, so at 8 m/s the ram arrives after roughly a quarter of a
    // second, well within the run that follows.
    ram->get_component<Rigidbody>()->set_velocity({8, 0, 0});
    e.run_for(1.0, 0.02f);
    EXPECT_LT(distance(c->position(), held), 1e-3f);
    // Fields written directly are honoured too.
    rb->is_kinematic = false;
    rb->constraints = physics::freeze_none;
    e.run_for(0.04, 0.02f);
    // The same impulse as before now has to move the crate, which proves that the release took
    // effect.
    rb->add_impulse({100, 0, 0});
    e.run_for(0.5, 0.02f);
    EXPECT_GT(c->position().x, held.x + 0.5f);
}

TEST(PhysicsComponents, ChildCollidersJoinTheBodyAndCodeMovesTeleport) {
    Engine e;
    ground(e);
    Object* body = e.create_object("Body");
    body->set_position({0, 3, 0});
    body->add_component<Rigidbody>();
    Object* foot = e.create_object("Foot", body);
    foot->set_local_position({0, -1, 0});
    // The parent has no collider of its own. The sphere's centre is 1 below the body and its
    // radius is 0.25, so the body comes to rest at y = 1.25.
    foot->add_component<SphereCollider>()->radius = 0.25f;
    e.run_for(3.0, 0.02f);
    EXPECT_NEAR(body->position().y, 1.25f, 0.03f);  // rests on the child's sphere
    // Setting the position of a simulated body must carry over to the next step: x stays at 5,
    // while y drops below 4 because gravity still acts.
    body->set_position({5, 4, 5});
    e.tick(0.02f);
    EXPECT_NEAR(body->position().x, 5.0f, 1e-3f);
    EXPECT_LT(body->position().y, 4.0f);
}

TEST(PhysicsComponents, StaticColliderMovedByCodeFollows) {
    Engine e;
    Object* z = zone(e, {0, 0, 0}, {1, 1, 1}, "Zone");
    Object* probe = crate(e, {10, 0, 0});
    probe->get_component<Rigidbody>()->is_kinematic = true;
    auto* pr = probe->add_component<Recorder>();
    // These ticks establish that nothing overlaps yet, so the later enter can come only from
    // moving the zone.
    e.run_for(0.1, 0.02f);
    EXPECT_EQ(pr->enter["Zone"], 0);
    z->set_position({10, 0, 0});
    e.run_for(0.1, 0.02f);
    EXPECT_EQ(pr->enter["Zone"], 1);
}

TEST(PhysicsComponents, CharacterControllerWalksFallsAndStopsWithoutInput) {
    Engine e;
    Object* g = e.create_object("Ledge");
    g->set_position({0, -0.5f, 0});
    g->add_component<BoxCollider>()->size = {6, 1, 6};
    Object* floor = e.create_object("Floor");
    floor->set_position({0, -4.5f, 0});
    floor->add_component<BoxCollider>()->size = {60, 1, 60};
    Object* walker = e.create_object("Walker");
    // The controller's object position is at its feet, unlike the crates, whose position is their
    // centre.
    walker->set_position({0, 0.05f, 0});
    auto* cc = walker->add_component<CharacterController>();
    e.run_for(0.5, 0.02f);
    EXPECT_TRUE(cc->is_grounded());
    EXPECT_NEAR(walker->position().y, 0.0f, 0.06f);  // feet on the ledge
    // Movement is requested again before each tick: 50 ticks at 2 m/s cover 1 s and 2 m, still
    // short of the ledge's end at x = 3.
    for (int i = 0; i < 50; ++i) {
        cc->simple_move({2, 0, 0});
        e.tick(0.02f);
    }
    EXPECT_NEAR(walker->position().x, 2.0f, 0.15f);
    // Two more seconds at 4 m/s carry it over the edge; the floor's top is at y = -4.
    for (int i = 0; i < 100; ++i) {
        cc->simple_move({4, 0, 0});
        e.tick(0.02f);
    }
    EXPECT_NEAR(walker->position().y, -4.0f, 0.08f);  // walked off and landed on the floor
    EXPECT_TRUE(cc->is_grounded());
    const float x = walker->position().x;
    e.run_for(0.5, 0.02f);  // nobody calls simple_move: it stands
    EXPECT_NEAR(walker->position().x, x, 0.05f);
}

TEST(PhysicsComponents, RaycastFindsTheObject) {
    Engine e;
    Object* g = ground(e);
    Object* c = crate(e, {0, 5, 0});
    // A tick of zero length leaves the crate at its starting height, in the path of the ray.
    e.tick(0);
    // The last argument names an object to ignore. The crate at y = 5 would otherwise be hit
    // first; the ground's top is exactly 10 below the origin.
    auto hit = PhysicsSystem::of(e).raycast({0, 10, 0}, {0, -1, 0}, 20, c);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, g);
    EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
}

TEST(PhysicsComponents, GroundCollidersFollowTheTerrainAndTheRoad) {
    Engine e;
    Object* g = e.create_object("Ground");
    auto* t = g->add_component<Terrain>();
    t->size = {100, 100};
    // 51 samples across 100 m are 2 m apart, so fractional test points fall between samples and
    // check the interpolation as well.
    t->resolution = 51;
    t->height_scale = 12;
    t->hill_size = 30;
    g->add_component<TerrainCollider>();
    PhysicsSystem& physics = PhysicsSystem::of(e);
    // A miss returns -1000, far from any expected height, so it fails the comparison. The first
    // calls come before any tick, so the collider must already answer by then.
    auto ground_below = [&](float x, float z) {
        auto hit = physics.raycast({x, 50, z}, {0, -1, 0}, 100);
        return hit ? hit->point.y : -1000.0f;
    };
    // Where the collider stands is where the drawn ground is, between samples too.
    for (Vec2 p : {Vec2{10, 10}, Vec2{-20.7f, -25.3f}, Vec2{33.1f, -3.9f}, Vec2{-47, 47}})
        EXPECT_NEAR(ground_below(p.x, p.y), t->height_at(p.x, p.y), 0.01f) << p.x << "," << p.y;
    Object* a = crate(e, {10, 20, 10});
    e.run_for(2.0, 0.02f);
    EXPECT_GT(a->position().y, t->height_at(10, 10));  // it rests on the hills, not through them

    // A road started later levels the ground; the terrain's collider and its own follow.
    const float hill = ground_below(0, 10);
    Object* r = e.create_object("Road");
    auto* road = r->add_component<Road>();
    road->points = {{-40, 0, 10}, {40, 0, 10}};
    road->lift = 0.3f;  // well above the levelled ground: a hit at that height is the road's
    r->add_component<MeshCollider>();
    // Levelling the terrain and updating both colliders have to be finished within these two
    // ticks.
    e.tick(0.02f);
    e.tick(0.02f);
    EXPECT_NE(t->height_at(0, 10), hill);
    // The ray meets the road before the terrain, so the expected height is the levelled ground
    // plus 0.3 + 0.07 = 0.37.
    EXPECT_NEAR(ground_below(0, 10), t->height_at(0, 10) + 0.3f + 0.02f * 3.5f, 0.02f);
    // This point is 25 m to the side of the road, where the ray must still meet the terrain at its
    // current height.
    EXPECT_NEAR(ground_below(-30, 35), t->height_at(-30, 35), 0.01f);
}

TEST(PhysicsComponents, WheelDustRisesOnLooseGroundOnlyWhileMoving) {
    struct Case {
        const char* ground;
        std::uint8_t dirt;  // splat weight of the dirt layer; the rest is grass
        bool dusty;
    };
    for (const Case& c : {Case{"dirt", 255, true}, Case{"grass", 0, false}}) {
        Engine e;
        Object* g = e.create_object("Ground");
        auto* t = g->add_component<Terrain>();
        t->size = {300, 300};
        t->resolution = 31;
        // The two weights add up to 255 and the map is uniform, so each wheel meets the same
        // ground wherever the truck drives.
        t->splat_map = Texture::solid(2, 2, static_cast<std::uint8_t>(255 - c.dirt), c.dirt, 0, 0);
        g->add_component<TerrainCollider>();
        Object* truck = e.create_object("Truck");
        truck->set_position({0, 1.2f, 0});
        truck->add_component<Rigidbody>()->mass = 1500;
        truck->add_component<BoxCollider>()->size = {1.8f, 0.8f, 4.4f};
        std::vector<WheelCollider*> wheels;
        for (float z : {1.4f, -1.4f})
            for (float x : {-0.85f, 0.85f}) {
                Object* w = e.create_object("Wheel", truck);
                w->set_local_position({x, -0.3f, z});
                wheels.push_back(w->add_component<WheelCollider>());
            }
        Object* dust_object = e.create_object("Dust", truck);
        auto* dust = dust_object->add_component<ParticleSystem>();
        dust->stop(true);  // it only puffs when the wheels ask
        // Particles outlive the 3 s drive, so dust raised at its start is still there to be
        // counted.
        dust->start_lifetime = 5;
        dust->start_speed = 0.5f;
        dust->max_particles = 5000;
        dust_object->add_component<WheelDust>();
        e.run_for(1.5, 0.02f);
        EXPECT_EQ(dust->particle_count(), 0) << c.ground << ": standing still";
        for (auto* w : wheels) EXPECT_EQ(w->ground(), g);  // what each wheel stands on
        for (auto* w : wheels) w->motor_torque = 800;
        e.run_for(3.0, 0.02f);
        // Checked first so that an absence of dust on grass cannot be explained by a truck that
        // never moved.
        ASSERT_GT(truck->get_component<Rigidbody>()->velocity().length(), 3.0f) << c.ground;
        EXPECT_EQ(dust->particle_count() > 0, c.dusty) << c.ground;
        // With no particles this stays at 1e9, so the height is checked only in the dusty case.
        float lowest = 1e9f;
        for (const Particle& p : dust->particles()) lowest = std::min(lowest, p.position.y);
        if (c.dusty) {
            EXPECT_LT(lowest, 0.6f);  // thrown up from the tyres
        }
    }
}
