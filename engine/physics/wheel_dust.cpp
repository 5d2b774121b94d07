/*
 * Emits dust at each grounded wheel of the body above, once a frame. The speed of the body sets a
 * rate per wheel, and debt_ carries fractions of a puff from frame to frame so that low rates
 * still emit at the right pace.
 */
#include "engine/physics/wheel_dust.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/media/particles.h"
#include "engine/media/terrain.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenes/registry.h"

namespace engine {

void WheelDust::reflect(TypeBuilder<WheelDust> t) {
    t.name("WheelDust")
        .field("min_speed", &WheelDust::min_speed)
        .field("rate_per_speed", &WheelDust::rate_per_speed)
        .field("max_rate", &WheelDust::max_rate)
        .field("loose_threshold", &WheelDust::loose_threshold);
}

void WheelDust::update() {
    auto* dust = get_component<ParticleSystem>();
    auto* body = object().get_component_in_parent<Rigidbody>();
    const float dt = engine().time().delta_time;
    if (!dust || !body || dt <= 0) return;
    const Vec3 velocity = body->velocity();
    const float speed = velocity.length();
    std::vector<WheelCollider*> wheels = body->object().get_components_in_children<WheelCollider>();
    // Entries follow the order of the wheel list; added wheels start owing nothing.
    debt_.resize(wheels.size(), 0);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheels[i];
        Object* ground = w->is_grounded() ? w->ground() : nullptr;
        const Terrain* terrain = ground ? ground->get_component<Terrain>() : nullptr;
        Vec3 centre;
        Quat turn;
        w->get_world_pose(centre, turn);
        // The wheel centre moved one radius down the body's own up axis, so it follows the
        // vehicle's tilt.
        const Vec3 contact = centre - body->object().up() * w->radius;
        bool loose = false;
        if (terrain && speed >= min_speed) {
            const auto weights = terrain->weights_at(contact.x, contact.z);
            loose = weights[1] + weights[3] >= loose_threshold;
        }
        if (!loose) {
            // Leaving loose ground or slowing down drops the fraction owed, so none is emitted on
            // return.
            debt_[i] = 0;
            continue;
        }
        // At 10 m/s the default rate is 30 puffs a second; a frame of 1/60 s adds 0.5, so one puff
        // leaves every second frame. From about 13.3 m/s the cap of 40 holds.
        debt_[i] += std::min(max_rate, rate_per_speed * speed) * dt;
        const int n = static_cast<int>(debt_[i]);
        debt_[i] -= static_cast<float>(n);
        // Thrown back and up off the tyre, slower than the truck so it trails behind.
        if (n > 0) dust->emit_at(contact + Vec3{0, 0.15f, 0}, n, velocity * 0.25f + Vec3{0, 0.6f, 0});
    }
}

}  // namespace engine
