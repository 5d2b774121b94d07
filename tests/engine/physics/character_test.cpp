/*
 * Drives a character mover through a physics world and checks walking speed, falling, and blocking
 * by a wall. The mover takes a velocity that stays in force until it is replaced, and moves only
 * when the world steps, so each test sets a velocity, steps, and then reads the position.
 */
#include "engine/physics/character_mover.h"
#include "tests/engine/physics/fixtures.h"

#include <gtest/gtest.h>

using namespace engine::physics;
using namespace engine::physics::testing;

TEST(CharacterMover, WalksAtTheGivenSpeedAndKeepsItsFeetOnTheGround) {
    World w;
    static_box(w, btVector3(0, -0.5f, 0), btVector3(50, 0.5f, 50));
    CharacterDef d;
    d.position = btVector3(0, 1.0f, 0);
    CharacterMover* m = w.character(w.create_character(d));
    run(w, 1);
    EXPECT_TRUE(m->grounded());
    // The floor's top is at y = 0, so a resting centre at 0.9 puts the feet on it.
    EXPECT_NEAR(m->position().y(), 0.9f, 0.05f);
    m->simple_move(btVector3(2, 5, 0));  // the vertical part is not the caller's
    run(w, 2);
    // 2 m/s for 2 s gives 4 m; the upward 5 must leave the height unchanged.
    EXPECT_NEAR(m->position().x(), 4.0f, 0.15f);
    EXPECT_NEAR(m->position().y(), 0.9f, 0.05f);
    m->simple_move(btVector3(0, 0, 0));
    const float x = m->position().x();
    run(w, 0.5f);
    EXPECT_NEAR(m->position().x(), x, 1e-3f);
}

TEST(CharacterMover, FallsOffALedgeAndLandsBelow) {
    World w;
    static_box(w, btVector3(0, -0.5f, 0), btVector3(3, 0.5f, 3));       // ledge ends at x = 3
    static_box(w, btVector3(0, -3.5f, 0), btVector3(50, 0.5f, 50));     // floor 3 m lower
    CharacterDef d;
    d.position = btVector3(0, 0.95f, 0);
    CharacterMover* m = w.character(w.create_character(d));
    run(w, 0.5f);
    m->simple_move(btVector3(3, 0, 0));
    bool airborne = false;
    // 150 steps of 0.02 s are 3 s. The height test demands a real drop from the 0.9 standing
    // height, so a brief loss of contact at the edge does not count as airborne.
    for (int i = 0; i < 150; ++i) {
        w.step(dt);
        if (!m->grounded() && m->position().y() < 0.5f) airborne = true;
    }
    EXPECT_TRUE(airborne);
    EXPECT_TRUE(m->grounded());
    EXPECT_NEAR(m->position().y(), -3.0f + 0.9f, 0.08f);
    EXPECT_GT(m->position().x(), 6.0f);
}

TEST(CharacterMover, WallStopsItAndTriggersSeeIt) {
    World w;
    static_box(w, btVector3(0, -0.5f, 0), btVector3(50, 0.5f, 50));
    static_box(w, btVector3(3, 1, 0), btVector3(0.5f, 1, 5));  // wall face at x = 2.5
    BodyId zone = static_box(w, btVector3(1.5f, 1, 0), btVector3(0.5f, 1, 1), true);
    CharacterDef d;
    d.position = btVector3(0, 1.0f, 0);
    d.user_data = 42;
    CharacterMover* m = w.character(w.create_character(d));
    EXPECT_EQ(w.user_data(m->body()), 42u);
    m->simple_move(btVector3(3, 0, 0));
    int enters = 0;
    // Two seconds at 3 m/s would cover 6 m, so the wall has to do the stopping. Events are read
    // after each step and summed, which would expose a repeated enter.
    for (int i = 0; i < 100; ++i) {
        w.step(dt);
        for (const auto& e : w.events())
            if (e.kind == EventKind::trigger_enter && e.a == zone && e.b == m->body()) ++enters;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(m->position().x(), 2.5f - d.radius, 0.05f);
}
