// ParticleSystem: a CPU particle emitter simulated on scaled time. Particles live in world
// space: moving the system moves where new particles start, not the ones already flying.
// Deterministic for a given seed, so headless runs and tests see the same particles.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scenes/reflect.h"

namespace engine {

struct Particle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1;  // seconds
    float size = 0.2f;            // metres
    Color color;
    Color base;                   // its colour at birth (from the palette, else start_color)
};

class ParticleSystem : public Component {
public:
    static void reflect(TypeBuilder<ParticleSystem> t);

    float duration = 1;          // seconds of emission per cycle
    bool looping = true;
    bool play_on_awake = true;
    float start_lifetime = 1;    // seconds
    float start_speed = 5;       // metres per second along the emission cone
    float start_size = 0.2f;     // metres across at birth
    Color start_color = Color::white();
    Color end_color{1, 1, 1, 0};  // colour at the end of a particle's life
    float rate_over_time = 20;   // particles per second while emitting
    int burst_count = 0;         // particles emitted at once when a cycle starts, at least 0
    int max_particles = 1000;    // at most this many alive at once
    float gravity_modifier = 0;  // times 9.81 m/s^2 downwards
    float cone_angle = 25;       // degrees around the object's up axis
    Vec3 box_size{0, 0, 0};      // emission volume around the object, metres
    int seed = 1;                // random seed, the same seed the same particles
    // Colours picked at random per particle (confetti); empty: start_color. A picked colour
    // keeps its hue and fades to end_color's alpha.
    std::vector<Color> palette;
    float end_size = -1;         // metres across at the end of a life; negative: start_size throughout
    float drag = 0;              // share of its speed a particle loses per second (air)

    void play();
    // Stops emitting; particles already alive finish their lives unless `clear` is set.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    // Emits `count` particles now.
    void emit(int count);
    // Emits `count` particles at a world position, each also carrying `velocity` (dust thrown
    // off a wheel), whether or not the system is playing.
    void emit_at(Vec3 position, int count, Vec3 velocity = {});
    bool is_playing() const { return playing_; }
    bool is_alive() const { return playing_ || !particles_.empty(); }
    int particle_count() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float cycle_time() const { return cycle_time_; }

    void awake() override;
    void update() override;
    // Advances the simulation by `dt` scaled seconds (update() uses the frame time).
    void simulate(float dt);

private:
    void emit_from(Vec3 origin, int count, Vec3 velocity);
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool playing_ = false;
    float cycle_time_ = 0;
    float emit_debt_ = 0;
    bool seeded_ = false;
};

}  // namespace engine
