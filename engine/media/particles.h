// ParticleSystem: a CPU particle emitter simulated on scaled time. Particles live in world
// space: moving the system moves where new particles start, not the ones already flying.
// Deterministic for a given seed, so headless runs and tests see the same particles.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Particle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1;  // seconds
    float size = 0.2f;            // metres
    Color color;
};

class ParticleSystem : public Component {
public:
    float duration = 1;          // seconds of emission per cycle
    bool looping = true;
    bool play_on_awake = true;
    float start_lifetime = 1;    // seconds
    float start_speed = 5;       // metres per second along the emission cone
    float start_size = 0.2f;
    Color start_color = Color::white();
    Color end_color{1, 1, 1, 0};  // colour at the end of a particle's life
    float rate_over_time = 20;   // particles per second while emitting
    int burst_count = 0;         // particles emitted at once when a cycle starts
    int max_particles = 1000;
    float gravity_modifier = 0;  // times 9.81 m/s^2 downwards
    float cone_angle = 25;       // degrees around the object's up axis
    Vec3 box_size{0, 0, 0};      // emission volume around the object, metres
    int seed = 1;

    void play();
    // Stops emitting; particles already alive finish their lives unless `clear` is set.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    // Emits `count` particles now.
    void emit(int count);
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
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool playing_ = false;
    float cycle_time_ = 0;
    float emit_debt_ = 0;
    bool seeded_ = false;
};

}  // namespace engine
