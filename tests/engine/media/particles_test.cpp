/*
 * Drives particle systems by hand: simulate moves one system forward by the given seconds, emit
 * adds particles at once, and the counts, positions, velocities and colours are compared with sums
 * done on paper. The engine serves to own the objects; no test ticks it, so no time passes between
 * the calls.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/media/particles.h"

namespace engine {
namespace {

struct Particles : ::testing::Test {
    Engine engine;
    ParticleSystem* make(const char* name, bool play_on_awake = false) {
        Object* o = engine.create_object(name);
        // The object stays inactive until the fields are set, so the system wakes with the
        // play_on_awake the test asked for. The engine owns it; callers only borrow the pointer.
        o->set_active(false);
        auto* ps = o->add_component<ParticleSystem>();
        ps->play_on_awake = play_on_awake;
        ps->rate_over_time = 20;
        ps->start_lifetime = 1;
        o->set_active(true);
        return ps;
    }
};

TEST_F(Particles, EmitsAtItsRateAndStoppedParticlesLiveOutTheirLives) {
    ParticleSystem* ps = make("Sparks", true);
    EXPECT_TRUE(ps->is_playing());
    ps->simulate(0.5f);
    EXPECT_EQ(ps->particle_count(), 10);
    ps->stop();
    EXPECT_FALSE(ps->is_playing());
    EXPECT_TRUE(ps->is_alive());
    ps->simulate(0.6f);  // the oldest pass their one-second life
    // At 1.1 s the particles born in the first 0.1 s are gone. Another 0.5 s later even the last,
    // born at about 0.5 s, has outlived its second.
    EXPECT_GT(ps->particle_count(), 0);
    EXPECT_LT(ps->particle_count(), 10);
    ps->simulate(0.5f);
    EXPECT_FALSE(ps->is_alive());

    ps->play();
    ps->simulate(0.25f);
    ps->stop(true);
    EXPECT_EQ(ps->particle_count(), 0);
}

TEST_F(Particles, OneCycleWithoutLoopingThenBurstsAndTheCap) {
    ParticleSystem* ps = make("Once");
    ps->looping = false;
    ps->duration = 0.5f;
    ps->burst_count = 7;
    ps->max_particles = 15;
    ps->play();
    EXPECT_EQ(ps->particle_count(), 7) << "the burst comes with play";
    ps->simulate(0.3f);
    EXPECT_EQ(ps->particle_count(), 13);
    // 0.3 s at 20 a second added 6 to the burst's 7. Of these 0.4 s only 0.2 s still belong to the
    // cycle, worth 4 more: 17, cut to 15. No particle is a second old yet, so no death hides the
    // cap.
    ps->simulate(0.4f);
    EXPECT_FALSE(ps->is_playing()) << "the cycle is over";
    EXPECT_EQ(ps->particle_count(), 15) << "capped";
}

TEST_F(Particles, MovingTheSystemMovesOnlyNewParticlesAndTheSeedRepeats) {
    ParticleSystem* a = make("A");
    ParticleSystem* b = make("B");
    // Without speed a particle stays where it was born, so its position shows where the system
    // stood at that moment.
    a->start_speed = b->start_speed = 0;
    a->emit(1);
    a->object().set_position({10, 0, 0});  // an effect player moving its effect
    a->emit(1);
    EXPECT_FLOAT_EQ(a->particles()[0].position.x, 0);
    EXPECT_FLOAT_EQ(a->particles()[1].position.x, 10);

    a->clear();
    a->object().set_position({0, 0, 0});
    a->start_speed = b->start_speed = 5;
    a->cone_angle = b->cone_angle = 40;
    a->seed = b->seed = 99;
    ParticleSystem* c = make("C");
    c->seed = 99;
    c->start_speed = 5;
    c->cone_angle = 40;
    c->emit(3);
    ParticleSystem* d = make("D");
    d->seed = 99;
    d->start_speed = 5;
    d->cone_angle = 40;
    d->emit(3);
    // Equal seeds and settings must give the same directions within the cone, exactly and not just
    // within a tolerance.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->particles()[static_cast<std::size_t>(i)].velocity,
                                          d->particles()[static_cast<std::size_t>(i)].velocity);
}

TEST_F(Particles, GravityBendsTheFlightAndColourFadesToTheEnd) {
    ParticleSystem* ps = make("Fountain");
    ps->start_speed = 0;
    ps->gravity_modifier = 1;
    ps->start_color = {1, 1, 1, 1};
    ps->end_color = {1, 0, 0, 0};
    ps->emit(1);
    ps->simulate(0.5f);
    // Gravity alone gives -9.81 * 0.5 = -4.905. Halfway through its one-second life the colour is
    // midway too, so green and alpha have gone from 1 to 0.5.
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
}

TEST(ParticleSystem, PaletteSizeOverLifeDragAndEmitAt) {
    Engine e;
    auto* ps = e.create_object("Confetti")->add_component<ParticleSystem>();
    // Added to an active object, the system may already be playing; stop(true) also removes its
    // particles, so the count below is emit_at's alone.
    ps->stop(true);
    ps->palette = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    ps->end_color = {1, 1, 1, 0};
    ps->start_size = 0.2f;
    ps->end_size = 1.0f;
    ps->start_speed = 0;
    ps->drag = 2;
    ps->start_lifetime = 2;
    ps->emit_at({5, 1, 0}, 200, {10, 0, 0});
    ASSERT_EQ(ps->particle_count(), 200);
    int red = 0;
    for (const Particle& p : ps->particles()) {
        EXPECT_EQ(p.position, (Vec3{5, 1, 0}));
        EXPECT_TRUE(p.color == ps->palette[0] || p.color == ps->palette[1]);
        red += p.color.r > 0.5f;
    }
    // An even choice between two colours gives about 100 reds in 200 with a standard deviation of
    // about 7, so these limits leave ample room for chance.
    EXPECT_GT(red, 60);
    EXPECT_LT(red, 140);
    // One second is half of the 2 s life: size is midway between 0.2 and 1.0, and drag 2 leaves 10
    // * e^-2 = 1.35 of the speed.
    ps->simulate(1);
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(p.size, 0.6f, 1e-4);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-4);                             // fading out ...
        EXPECT_TRUE(p.color.r == 1 || p.color.b == 1);  // ... in its own colour
        EXPECT_NEAR(p.velocity.x, 10 * std::exp(-2.0f), 1e-3);            // the air slows it
    }
}

}  // namespace
}  // namespace engine
