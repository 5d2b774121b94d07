/*
 * Emits particles from a cone and box around the object and moves them each frame. simulate()
 * first ages, moves and removes the existing particles, then, while playing, emits new ones cycle
 * by cycle. All births pass through emit_from(), which enforces max_particles and draws from one
 * random generator, so the order of draws decides what a seed produces. After stop() the movement
 * half still runs, letting live particles finish.
 */
#include "engine/media/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/scenes/registry.h"

namespace engine {

void ParticleSystem::reflect(TypeBuilder<ParticleSystem> t) {
    t.name("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("play_on_awake", &ParticleSystem::play_on_awake)
        .field("start_lifetime", &ParticleSystem::start_lifetime)
        .field("start_speed", &ParticleSystem::start_speed)
        .field("start_size", &ParticleSystem::start_size)
        .field("start_color", &ParticleSystem::start_color)
        .field("end_color", &ParticleSystem::end_color)
        .field("rate_over_time", &ParticleSystem::rate_over_time)
        .field("burst_count", &ParticleSystem::burst_count)
        .field("max_particles", &ParticleSystem::max_particles)
        .field("gravity_modifier", &ParticleSystem::gravity_modifier)
        .field("cone_angle", &ParticleSystem::cone_angle)
        .field("box_size", &ParticleSystem::box_size)
        .field("seed", &ParticleSystem::seed)
        .field("palette", &ParticleSystem::palette)
        .field("end_size", &ParticleSystem::end_size)
        .field("drag", &ParticleSystem::drag)
        .method("play", &ParticleSystem::play);
}

void ParticleSystem::awake() {
    if (play_on_awake) play();
}

void ParticleSystem::play() {
    // Seeded once, by whichever of play() or emit_from() runs first. Playing again after a stop
    // continues the random sequence, and a later change to seed has no effect.
    if (!seeded_) {
        rng_.seed(static_cast<std::uint32_t>(seed));
        seeded_ = true;
    }
    // Calling play() while already playing neither restarts the cycle nor repeats the burst.
    if (playing_) return;
    playing_ = true;
    cycle_time_ = 0;
    emit_debt_ = 0;
    if (burst_count > 0) emit(burst_count);
}

void ParticleSystem::stop(bool clear_particles) {
    playing_ = false;
    if (clear_particles) particles_.clear();
}

void ParticleSystem::emit(int count) { emit_from(object().position(), count, {}); }

void ParticleSystem::emit_at(Vec3 position, int count, Vec3 velocity) { emit_from(position, count, velocity); }

void ParticleSystem::emit_from(Vec3 origin, int count, Vec3 velocity) {
    if (!seeded_) {
        rng_.seed(static_cast<std::uint32_t>(seed));
        seeded_ = true;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Quat rot = object().rotation();
    float cone = std::clamp(cone_angle, 0.0f, 180.0f) * k_deg2rad;
    // The limit is tested before each birth, so a request may be met only in part; callers that
    // need the number made must compare sizes.
    for (int i = 0; i < count && particle_count() < max_particles; ++i) {
        // Uniform direction inside the cone around local up.
        float cos_t = 1 - unit(rng_) * (1 - std::cos(cone));
        // Rounding can push 1 - cos_t * cos_t just below zero, which would make the root NaN. At
        // 25 degrees cos_t lies between about 0.906 and 1; at 180 it spans -1 to 1, the whole
        // sphere.
        float sin_t = std::sqrt(std::max(0.0f, 1 - cos_t * cos_t));
        float phi = unit(rng_) * 2 * k_pi;
        Vec3 dir = rot * Vec3{sin_t * std::cos(phi), cos_t, sin_t * std::sin(phi)};
        Vec3 jitter{(unit(rng_) - 0.5f) * box_size.x, (unit(rng_) - 0.5f) * box_size.y,
                    (unit(rng_) - 0.5f) * box_size.z};
        Particle p;
        p.position = origin + rot * jitter;
        p.velocity = dir * start_speed + velocity;
        // Kept above zero because simulate() divides age by it.
        p.lifetime = std::max(start_lifetime, 1e-3f);
        p.size = start_size;
        p.base = start_color;
        if (!palette.empty()) {
            // The product can round up to palette.size(), hence the cap on the index. With three
            // colours, a draw of 0.5 gives 1.5 and picks index 1. This extra draw happens only
            // with a palette, so adding one changes the particles that follow.
            const auto pick = std::min(palette.size() - 1, static_cast<std::size_t>(unit(rng_) * static_cast<float>(palette.size())));
            p.base = palette[pick];
        }
        p.color = p.base;
        particles_.push_back(p);
    }
}

void ParticleSystem::update() { simulate(engine().time().delta_time); }

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    Vec3 g{0, -9.81f * gravity_modifier, 0};
    // Exponential decay makes drag independent of frame rate: with drag 1, two steps of 0.5 s keep
    // 0.607 each, 0.368 together, the same as one step of 1 s.
    const float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        float t = clamp01(p.age / p.lifetime);
        const Color to = palette.empty() ? end_color : Color{p.base.r, p.base.g, p.base.b, end_color.a};
        p.color = {lerp(p.base.r, to.r, t), lerp(p.base.g, to.g, t), lerp(p.base.b, to.b, t), lerp(p.base.a, to.a, t)};
        if (end_size >= 0) p.size = lerp(start_size, end_size, t);
    }
    // Removing the dead before emitting frees their places under max_particles in the same frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    float remaining = dt;
    // Splits the frame at cycle ends. With duration 1, cycle_time_ 0.8 and dt 0.5, it runs a step
    // of 0.2, wraps, then one of 0.3.
    while (remaining > 0 && playing_) {
        float cycle_left = std::max(duration, 1e-3f) - cycle_time_;
        float step = std::min(remaining, cycle_left);
        // Carries fractions of a particle between steps. At rate 20 and 0.016 s each step adds
        // 0.32, so the fourth reaches 1.28, emits one and keeps 0.28.
        emit_debt_ += rate_over_time * step;
        int n = static_cast<int>(emit_debt_);
        emit_debt_ -= static_cast<float>(n);
        // Spread this step's particles over it, as if born one by one, so a long frame
        // does not make them all the same age.
        std::size_t first = particles_.size();
        emit(n);
        std::size_t made = particles_.size() - first;
        for (std::size_t k = 0; k < made; ++k) {
            Particle& p = particles_[first + k];
            // Earlier particles get the greater age: two made in a 0.1 s step start at 0.075 and
            // 0.025 s.
            float age = step * (1.0f - (static_cast<float>(k) + 0.5f) / static_cast<float>(made));
            p.age = age;
            p.position += p.velocity * age;
        }
        cycle_time_ += step;
        remaining -= step;
        if (cycle_time_ >= std::max(duration, 1e-3f)) {
            if (looping) {
                cycle_time_ = 0;
                // Bursts come after the ageing loop, so their particles start at age 0.
                if (burst_count > 0) emit(burst_count);
            } else {
                playing_ = false;
            }
        }
    }
}

}  // namespace engine
