/*
 * Checks rotation maths and object poses against results that can be worked out by hand, mostly
 * with 90 degree turns. Poses are set and read back directly, with no engine tick in between.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
void expect_near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerRoundTripsAndComposesYawLast) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 190, 300}};
    // Angles are compared in degrees, with a wider tolerance than the default used for positions
    // and directions.
    for (Vec3 c : cases) expect_near(Quat::euler(c).euler_angles(), c, 0.05f);
    // Yaw of 90 degrees turns forward (+Z) into +X.
    expect_near(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    // Pitch of 90 degrees turns forward down.
    expect_near(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3{0, -1, 0});
    expect_near(Quat::look_rotation({1, 0, 1}) * Vec3::forward(), Vec3{1, 0, 1}.normalized());
}

TEST(Transform, WorldAndLocalFollowTheParent) {
    Engine e;
    Object* p = e.create_object("p");
    p->set_position({10, 0, 0});
    p->set_euler_angles({0, 90, 0});
    p->set_local_scale({2, 2, 2});
    Object* c = e.create_object("c", p);
    c->set_local_position({0, 0, 1});
    // The parent's yaw turns local +Z into world +X and its scale doubles it: 10 + 1 * 2 = 12.
    expect_near(c->position(), {12, 0, 0});
    c->set_position({10, 5, 0});
    // The world offset of 5 up is halved by the parent's scale.
    expect_near(c->local_position(), {0, 2.5f, 0});
    expect_near(c->forward(), Vec3::right());
    // Re-parenting keeps the world pose by default.
    Vec3 before = c->position();
    c->set_parent(nullptr);
    expect_near(c->position(), before);
    expect_near(c->lossy_scale(), {2, 2, 2});
}

TEST(Transform, LookAtAndRotateAround) {
    Engine e;
    Object* o = e.create_object("o");
    o->set_position({0, 0, 0});
    o->look_at({0, 0, -5});
    expect_near(o->forward(), {0, 0, -1});
    o->set_position({1, 0, 0});
    o->rotate_around({0, 0, 0}, Vec3::up(), 90);
    // A 90 degree yaw takes +X to -Z, and turns the facing from -Z to -X as well.
    expect_near(o->position(), {0, 0, -1});
    expect_near(o->forward(), {-1, 0, 0});
}
