/*
 * Builds small scenes in a physics world, in most tests steps them at a fixed rate, and compares
 * poses, events and query results with figures worked out from the geometry. Bodies are named by
 * ids, which the tests keep using after the body is gone to check that a dead id stays dead.
 * Events belong to the step just taken, so the loops read them right after each step and before
 * the next one. Several tests destroy bodies during that walk, which is why the receiving loop
 * asks whether both ids are still alive before it uses an event.
 */
#include "tests/engine/physics/fixtures.h"
#include "engine/physics/character_mover.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

// The centre lies 0.5 below zero and the half height is 0.5, so the top face is at y = 0. A box of
// half size 0.5 therefore rests with its origin at y = 0.5, the figure the landing checks use.
BodyId ground(World& w) { return static_box(w, btVector3(0, -0.5f, 0), btVector3(50, 0.5f, 50)); }

BodyId box(World& w, btVector3 pos, BodyType type = BodyType::dynamic, float half = 0.5f) {
    BodyDef d;
    d.type = type;
    d.position = pos;
    ShapeDef s;
    s.half_extents = btVector3(half, half, half);
    d.shapes = {s};
    return w.create_body(d);
}

BodyId trigger_box(World& w, btVector3 pos, btVector3 half) { return static_box(w, pos, half, true); }


}  // namespace

TEST(PhysicsWorld, BodyFallsLandsAndReportsOneContact) {
    World w;
    BodyId g = ground(w);
    BodyId b = box(w, btVector3(0, 5, 0));
    int enters = 0;
    // 250 steps at 0.02 s are 5 s, far longer than the 4.5 m fall takes. The remaining steps let
    // the box rest, so a contact that flickered while at rest would raise the count above one.
    for (int i = 0; i < 250; ++i) {
        w.step(dt);
        for (const auto& e : w.events()) {
            if (e.kind != EventKind::collision_enter) continue;
            ++enters;
            // The order of the two bodies in a collision event is left open here, unlike trigger
            // events, where the trigger has to come first.
            EXPECT_TRUE((e.a == g && e.b == b) || (e.a == b && e.b == g));
            EXPECT_GT(e.relative_velocity.length(), 5.0f);  // it hit at speed
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(w.transform(b).getOrigin().y(), 0.5f, 0.02f);
}

// Every collider kind comes to rest where its geometry says.
TEST(PhysicsWorld, ShapesRestAtTheirGeometricHeight) {
    auto field = std::make_shared<HeightFieldData>();
    // 11 samples a side make 11 * 11 = 121 heights and 10 cells, so the field spans 20 m.
    field->width = field->length = 11;
    field->cell_size = 2.0f;
    field->heights.assign(121, 3.0f);  // flat at 3 m, so the mid-height shift is what matters
    field->heights[0] = 1.0f;          // one low corner far away, so min != max
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-20, 1, -20}, {20, 1, -20}, {20, 1, 20}, {-20, 1, 20}};
    // Both triangles are wound so that their normals point up: for 0, 2, 1 the edges (40, 0, 40)
    // and (40, 0, 0) have a cross product with y = 1600.
    mesh->indices = {0, 2, 1, 0, 3, 2};

    // The value rest_y is the height of the falling body's origin at rest, not of its lowest
    // point.
    struct Case {
        const char* name;
        ShapeDef ground;
        ShapeDef falling;
        float rest_y;
    };
    ShapeDef flat_box;
    flat_box.half_extents = btVector3(20, 0.5f, 20);
    // Lowers the shape inside its body, so that the body can stay at the origin while the top face
    // lies at y = 0.
    flat_box.offset = btVector3(0, -0.5f, 0);
    ShapeDef hf;
    hf.type = ShapeType::height_field;
    hf.height_field = field;
    ShapeDef tri;
    tri.type = ShapeType::mesh;
    tri.mesh = mesh;
    ShapeDef sphere;
    sphere.type = ShapeType::sphere;
    sphere.radius = 0.5f;
    ShapeDef capsule;
    capsule.type = ShapeType::capsule;
    capsule.radius = 0.3f;
    capsule.height = 2.0f;
    ShapeDef cube;
    cube.half_extents = btVector3(0.25f, 0.25f, 0.25f);
    // Each rest height is the surface height plus half the falling shape's height: the cube on the
    // field gives 3 + 0.25 = 3.25. The capsule's height of 2 includes its round ends, so it rests
    // at 1 on the box and at 1 + 1 = 2 on the mesh.
    const Case cases[] = {
        {"sphere on box", flat_box, sphere, 0.5f},   {"capsule on box", flat_box, capsule, 1.0f},
        {"cube on height field", hf, cube, 3.25f},   {"sphere on height field", hf, sphere, 3.5f},
        {"sphere on mesh", tri, sphere, 1.5f},       {"capsule on mesh", tri, capsule, 2.0f},
    };
    for (const Case& c : cases) {
        World w;
        BodyDef gd;
        gd.type = BodyType::static_body;
        gd.shapes = {c.ground};
        w.create_body(gd);
        BodyDef fd;
        fd.position = btVector3(1, 6, 1);
        fd.shapes = {c.falling};
        fd.freeze = freeze_rotation;  // keeps the capsule upright
        BodyId f = w.create_body(fd);
        for (int i = 0; i < 300; ++i) w.step(dt);
        EXPECT_NEAR(w.transform(f).getOrigin().y(), c.rest_y, 0.05f) << c.name;
    }
}

TEST(PhysicsWorld, TriggerReportsEnterStayEveryStepAndExit) {
    World w;
    BodyId t = trigger_box(w, btVector3(0, 1, 0), btVector3(1, 1, 1));
    // A kinematic box of half size 0.5 crossing a 2 m trigger at 5 m/s overlaps it for 3 m.
    BodyId k = box(w, btVector3(-3, 1, 0), BodyType::kinematic);
    int enter = 0, stay = 0, exit = 0;
    // The box goes from x = -3 to x = 3. It starts and ends clear of the trigger, so both the
    // enter and the exit fall inside the loop.
    for (int i = 0; i <= 60; ++i) {
        // The position is computed from i instead of being added up, so rounding errors do not
        // build up over the steps.
        w.set_transform(k, btVector3(-3 + 5.0f * dt * i, 1, 0), btQuaternion::getIdentity());
        w.step(dt);
        for (const auto& e : w.events()) {
            ASSERT_EQ(e.a, t);  // the trigger comes first
            ASSERT_EQ(e.b, k);
            enter += e.kind == EventKind::trigger_enter;
            stay += e.kind == EventKind::trigger_stay;
            exit += e.kind == EventKind::trigger_exit;
        }
    }
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(exit, 1);
    // 3 m at 0.1 m per step: 29 or 30 steps depending on the touching ends.
    EXPECT_GE(stay, 28);
    // The two touch while the box centre is within 1 + 0.5 = 1.5 m of the trigger's, which is i =
    // 15 to 45. That makes 31 positions with both touching ends, the upper bound.
    EXPECT_LE(stay, 31);
}

TEST(PhysicsWorld, TriggersNeverPushAndStaticPairsAreIgnored) {
    World w;
    ground(w);
    trigger_box(w, btVector3(0, 0, 0), btVector3(3, 3, 3));  // overlaps the static ground too
    BodyId b = box(w, btVector3(0, 4, 0));
    // Counts trigger_enter events whose second body is anything but the falling box. With the
    // trigger in first place, such an event could only come from the ground.
    int trigger_events_with_ground = 0;
    for (int i = 0; i < 150; ++i) {
        w.step(dt);
        for (const auto& e : w.events())
            if (e.kind == EventKind::trigger_enter && !(e.b == b)) ++trigger_events_with_ground;
    }
    EXPECT_EQ(trigger_events_with_ground, 0);
    EXPECT_NEAR(w.transform(b).getOrigin().y(), 0.5f, 0.02f);  // fell through the trigger onto the ground
}

TEST(PhysicsWorld, BodyDestroyedInsideAHandlerIsNotReportedAgain) {
    World w;
    ground(w);
    BodyId t = trigger_box(w, btVector3(0, 1, 0), btVector3(2, 1, 2));
    // Both boxes start at the same height with a 0.6 m gap between them, so they fall alike
    // without touching and reach the trigger in the same step. The event list can then still name
    // a after its handler has run.
    BodyId a = box(w, btVector3(-0.8f, 3, 0));
    BodyId b = box(w, btVector3(0.8f, 3, 0));
    int after = 0, handled = 0;
    bool destroyed = false;
    for (int i = 0; i < 100; ++i) {
        w.step(dt);
        for (const auto& e : w.events()) {
            if (!w.alive(e.a) || !w.alive(e.b)) continue;  // what the engine's dispatch does
            // Events of a dead body are dropped one line earlier, so this counts only if a still
            // tests alive after its destruction.
            if (destroyed && (e.b == a || e.a == a)) ++after;
            if (e.kind == EventKind::trigger_enter && e.b == a) {
                // The loop is still walking the events here, so destroying a body must not disturb
                // the list being walked.
                w.destroy_body(a);
                destroyed = true;
                ++handled;
            }
        }
    }
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(w.alive(a));
    EXPECT_TRUE(w.alive(b));
    EXPECT_TRUE(w.alive(t));
    // The stale id is refused everywhere.
    w.set_transform(a, btVector3(0, 0, 0), btQuaternion::getIdentity());
    EXPECT_EQ(w.user_data(a), 0u);
    // The slot is reused under a new generation; the old id still tests dead.
    BodyId c = box(w, btVector3(10, 1, 10));
    // The index matches while the old id stays dead, so an index alone does not identify a body.
    // If alive() compared only the index, a would now reach c.
    EXPECT_EQ(c.index, a.index);
    EXPECT_FALSE(w.alive(a));
}

TEST(PhysicsWorld, TriggerDestroyedWhileItsEventsAreWalked) {
    World w;
    BodyId t = trigger_box(w, btVector3(0, 0, 0), btVector3(2, 2, 2));
    box(w, btVector3(-1, 0, 0), BodyType::kinematic);
    box(w, btVector3(1, 0, 0), BodyType::kinematic);
    // Both boxes lie inside the trigger, so this one step yields an enter event for each of them.
    w.step(dt);
    int delivered = 0;
    for (const auto& e : w.events()) {
        if (!w.alive(e.a) || !w.alive(e.b)) continue;
        // The first event destroys the trigger, and the second is then skipped because its first
        // id is dead. Without the alive check the count would be 2.
        ++delivered;
        w.destroy_body(t);
    }
    EXPECT_EQ(delivered, 1);
    w.step(dt);
    // A destroyed trigger leaves no exit events behind for the bodies that were inside it.
    EXPECT_TRUE(w.events().empty());
}

TEST(PhysicsWorld, FrozenBodyStaysUnderAPushAndMovesWhenReleased) {
    World w;
    ground(w);
    BodyId b = box(w, btVector3(0, 0.5f, 0));
    // Lets the box settle first, so that start is a rest pose and the small tolerance below
    // measures only what the shove and the ram do.
    for (int i = 0; i < 20; ++i) w.step(dt);
    w.set_freeze(b, freeze_all);
    const btVector3 start = w.transform(b).getOrigin();
    // A shove and a heavy box thrown at it.
    w.apply_impulse(b, btVector3(50, 0, 30), start);
    // The faces are 2 m apart. At 10 m/s the ram covers that in about 10 of the 50 steps, so it
    // does strike the frozen box.
    BodyId ram = box(w, btVector3(-3, 0.5f, 0));
    w.set_mass(ram, 20);
    w.set_linear_velocity(ram, btVector3(10, 0, 0));
    for (int i = 0; i < 50; ++i) w.step(dt);
    EXPECT_LT((w.transform(b).getOrigin() - start).length(), 0.001f);
    EXPECT_LT(w.transform(b).getRotation().angleShortestPath(btQuaternion::getIdentity()), 0.001f);

    w.set_freeze(b, freeze_none);
    EXPECT_EQ(w.freeze(b), freeze_none);
    // The impulse goes through the centre of mass, so it adds no spin, and it points along +x,
    // away from the side the ram came from.
    w.apply_impulse(b, btVector3(20, 0, 0), w.center_of_mass_world(b));
    for (int i = 0; i < 10; ++i) w.step(dt);
    EXPECT_GT(w.transform(b).getOrigin().x(), start.x() + 0.5f);
}

TEST(PhysicsWorld, PartialFreezeKeepsOnlyThoseAxes) {
    World w;
    BodyId b = box(w, btVector3(0, 10, 0));
    w.set_freeze(b, freeze_position_y);  // hovers, but slides sideways
    // The downward speed has to be discarded along with gravity, while 1 m/s along x for 50 steps
    // of 0.02 s gives the 1 m checked below.
    w.set_linear_velocity(b, btVector3(1, -5, 0));
    for (int i = 0; i < 50; ++i) w.step(dt);
    EXPECT_NEAR(w.transform(b).getOrigin().y(), 10.0f, 1e-4f);
    EXPECT_NEAR(w.transform(b).getOrigin().x(), 1.0f, 0.01f);
}

TEST(PhysicsWorld, KinematicSwitchStopsAndRestartsSimulation) {
    World w;
    ground(w);
    BodyId b = box(w, btVector3(0, 5, 0));
    // The box is already falling when it is switched, so the check on held also shows that its
    // speed no longer carries it on.
    for (int i = 0; i < 10; ++i) w.step(dt);
    w.set_kinematic(b, true);
    EXPECT_TRUE(w.kinematic(b));
    const float held = w.transform(b).getOrigin().y();
    for (int i = 0; i < 30; ++i) w.step(dt);
    EXPECT_NEAR(w.transform(b).getOrigin().y(), held, 1e-5f);
    w.set_transform(b, btVector3(2, 3, 0), btQuaternion::getIdentity());
    w.step(dt);
    EXPECT_NEAR(w.transform(b).getOrigin().x(), 2.0f, 1e-5f);
    w.set_kinematic(b, false);
    // The box has to start falling again by itself from y = 3, with no impulse to wake it.
    for (int i = 0; i < 100; ++i) w.step(dt);
    EXPECT_NEAR(w.transform(b).getOrigin().y(), 0.5f, 0.02f);
}

TEST(PhysicsWorld, CentreOfMassOffsetKeepsTheOriginPose) {
    World w;
    BodyDef d;
    d.position = btVector3(1, 2, 3);
    d.center_of_mass = btVector3(0, -0.4f, 0);
    d.use_gravity = false;
    d.shapes = {ShapeDef{}};
    BodyId b = w.create_body(d);
    EXPECT_LT((w.transform(b).getOrigin() - btVector3(1, 2, 3)).length(), 1e-5f);
    // The centre of mass is the origin pose plus the rotated offset: 2 - 0.4 = 1.6 here. Bullet
    // keeps a rigid body's frame at its centre of mass, so poses must be converted on the way in
    // and out.
    EXPECT_LT((w.center_of_mass_world(b) - btVector3(1, 1.6f, 3)).length(), 1e-5f);
    w.set_transform(b, btVector3(5, 5, 5), btQuaternion(btVector3(0, 0, 1), float(M_PI)));
    // Half a turn about z flips the offset from -0.4 to +0.4, hence 5 + 0.4 = 5.4. An offset added
    // without the rotation would give 4.6.
    EXPECT_LT((w.center_of_mass_world(b) - btVector3(5, 5.4f, 5)).length(), 1e-4f);
}

TEST(PhysicsWorld, RaycastSkipsTriggersAndTheIgnoredBody) {
    World w;
    BodyId g = ground(w);
    trigger_box(w, btVector3(0, 2, 0), btVector3(1, 1, 1));
    BodyId b = box(w, btVector3(0, 5, 0), BodyType::kinematic);
    // No step has run yet, so a ray has to find bodies as soon as they are created. On its way
    // down it meets the ignored box, then the trigger, then the ground at y = 0.
    auto hit = w.raycast(btVector3(0, 10, 0), btVector3(0, -10, 0), b);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, g);
    EXPECT_NEAR(hit->point.y(), 0.0f, 1e-4f);
    auto first = w.raycast(btVector3(0, 10, 0), btVector3(0, -10, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, b);

    // A character's capsule is no ground either.
    CharacterDef c;
    // At x = 3 the ray misses both the box and the trigger, which leaves the character as the only
    // thing above the ground.
    c.position = btVector3(3, 1, 0);
    w.create_character(c);
    auto past = w.raycast(btVector3(3, 10, 0), btVector3(3, -10, 0));
    ASSERT_TRUE(past);
    EXPECT_EQ(past->body, g);
}

TEST(PhysicsWorld, SameInputsGiveTheSameResult) {
    auto run = [] {
        World w;
        ground(w);
        std::vector<BodyId> bs;
        // Each box is shifted 0.3 m sideways from the one below, so the pile collapses with many
        // contacts, where a change in processing order would show in the result.
        for (int i = 0; i < 8; ++i) bs.push_back(box(w, btVector3(0.3f * i, 1.0f + 1.1f * i, 0.1f * i)));
        for (int i = 0; i < 200; ++i) w.step(dt);
        std::vector<float> out;
        for (auto b : bs) {
            auto t = w.transform(b);
            out.insert(out.end(), {float(t.getOrigin().x()), float(t.getOrigin().y()), float(t.getOrigin().z())});
        }
        return out;
    };
    // Compares 24 floats exactly, with no tolerance, between two separate worlds.
    EXPECT_EQ(run(), run());
}
