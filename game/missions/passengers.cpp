/*
 * Walks waiting passengers to the parked vehicle and completes the level when they are all on
 * board. Boarding sets them walking after a delay and steers them in the physics step, until
 * touching an object tagged "Player" deactivates them. That inactive state is itself the record of
 * having boarded, so the two classes exchange no message about it.
 */
#include "game/missions/passengers.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"
#include "game/missions/game_play.h"
#include "game/missions/level_common.h"

using namespace engine;

// ------------------------------------------------------------------ Passanger

void Passanger::reflect(TypeBuilder<Passanger> t) {
    t.name("Passanger")
        .method("WalkAnim", &Passanger::WalkAnim)
        .method("SetAnim", &Passanger::SetAnim);
}

void Passanger::on_collision_enter(const Collision& contact) {
    if (!contact.other || !contact.other->compare_tag("Player")) return;
    log_info("player");
    // Boarding::boarded() counts by this, so hiding a passenger for another reason would count as
    // boarding too.
    object().set_active(false);
    Walk = false;
}

void Passanger::WalkAnim() {
    if (auto* a = get_component<Animator>()) a->set_float("pess", 1.5f);
    // This flag is what lets Boarding move the passenger; without an Animator the walk still
    // happens.
    Walk = true;
}

void Passanger::SetAnim(float a) {
    if (auto* an = get_component<Animator>()) an->set_float("pess", a);
}

// ------------------------------------------------------------------ Boarding

void Boarding::reflect(TypeBuilder<Boarding> t) {
    t.name("Boarding")
        .field("passengers", &Boarding::passengers)
        .field("walk_speed", &Boarding::walk_speed)
        .field("delay", &Boarding::delay);
}

int Boarding::boarded() const {
    int n = 0;
    for (auto& p : passengers)
        if (!p || !p->active_self()) ++n;
    return n;
}

void Boarding::update() {
    if (!started && player_vehicle_parked(engine())) {
        started = true;
        invoke("Set off", delay, [this] {
            for (auto& p : passengers)
                if (p)
                    if (auto* pa = p->get_component<Passanger>()) pa->WalkAnim();
        });
    }
    // The check for an empty list matters: 0 boarded of 0 would otherwise complete the level as
    // soon as boarding starts.
    if (started && !completed && !passengers.empty() && boarded() == int(passengers.size())) {
        completed = true;
        log_info("Boarding: all " + std::to_string(passengers.size()) + " passengers are on board");
        if (Object* v = player_vehicle_object(engine()))
            if (auto* gp = v->get_component<GamePlay>()) gp->OnLevelComplete();
    }
}

void Boarding::fixed_update() {
    Object* v = player_vehicle_object(engine());
    if (!v) return;
    for (auto& p : passengers) {
        Object* o = p.get();
        if (!o || !o->active_in_hierarchy()) continue;
        auto* pa = o->get_component<Passanger>();
        auto* rb = o->get_component<Rigidbody>();
        if (!pa || !rb) continue;
        Vec3 to = v->position() - o->position();
        to.y = 0;
        // Those not yet told to walk are held still here, and the distance check avoids taking a
        // direction from a vector of almost no length.
        if (!pa->Walk || to.length() < 0.01f) {
            rb->set_velocity({0, rb->velocity().y, 0});
            continue;
        }
        const Vec3 dir = to.normalized();
        // Only the horizontal part is set, so falling goes on: a direction of (0.6, 0, 0.8) at a
        // walk_speed of 2 gives 1.2 and 1.6.
        rb->set_velocity({dir.x * walk_speed, rb->velocity().y, dir.z * walk_speed});
        o->set_rotation(Quat::look_rotation(dir));
    }
}
