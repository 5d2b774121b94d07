/*
 * Judges whether a vehicle fits a bay and ends a level once it is parked. ParkingBay measures the
 * body's corners in the bay's own space, and every physics step uses the result for its marker and
 * the height for its gauge. ParkedEnds does not ask the bay itself: it waits for
 * player_vehicle_parked() and completes the level through the vehicle's GamePlay.
 */
#include "game/missions/parking.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/scenes/registry.h"
#include "engine/ui/graphic.h"
#include "game/missions/game_play.h"
#include "game/missions/level_common.h"

using namespace engine;

// ------------------------------------------------------------------ ParkingBay

void ParkingBay::reflect(TypeBuilder<ParkingBay> t) {
    t.name("ParkingBay")
        .field("width", &ParkingBay::width)
        .field("length", &ParkingBay::length)
        .field("facing", &ParkingBay::facing)
        .field("bed", &ParkingBay::bed)
        .field("level_tolerance", &ParkingBay::level_tolerance)
        .field("also", &ParkingBay::also)
        .field("marker", &ParkingBay::marker)
        .field("gauge", &ParkingBay::gauge);
}

bool ParkingBay::inside_lines(const Object& body) const {
    const auto* box = body.get_component<BoxCollider>();
    if (!box) return false;
    const Object& bay = object();
    // Multiplying by facing turns the test round for tail first: a dot of -0.9 with facing -1
    // gives 0.9 and passes. Standing exactly across the bay fails for both.
    if (facing != 0 && dot(body.forward(), bay.forward()) * float(facing) <= 0) return false;
    const Vec3 half = box->size * 0.5f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const Vec3 corner = body.transform_point(box->center + Vec3{sx * half.x, 0, sz * half.z});
            // In the bay's space a turned bay needs no special case. Height is not compared here;
            // with a width of 3.6, a corner may lie up to 1.8 to either side.
            const Vec3 local = bay.inverse_transform_point(corner);
            if (std::fabs(local.x) > width * 0.5f || std::fabs(local.z) > length * 0.5f) return false;
        }
    return true;
}

float ParkingBay::bed_offset(const Object& truck) const {
    const auto* body = truck.get_component<BoxCollider>();
    if (!body) return 0;
    const float top = truck.transform_point(body->center + Vec3{0, body->size.y * 0.5f, 0}).y;
    // With the bay at height 0, a bed of 1.2 and a top at 1.1 this is -0.1, beyond the default
    // tolerance, and the gauge reads "RAISE 0.10 m".
    return top - (object().position().y + bed);
}

bool ParkingBay::holds(const Object& truck) const {
    // A second body that is unset or hidden sets no condition.
    if (const Object* car = also.get(); car && car->active_in_hierarchy() && !inside_lines(*car)) return false;
    return inside_lines(truck) && (bed <= 0 || std::fabs(bed_offset(truck)) <= level_tolerance);
}

void ParkingBay::fixed_update() {
    const Object* truck = player_vehicle_object(engine());
    set_shown(marker, truck && holds(*truck));
    if (!gauge || !truck || bed <= 0) return;
    const float off = bed_offset(*truck);
    char line[48];
    if (std::fabs(off) <= level_tolerance) std::snprintf(line, sizeof line, "BED LEVEL");
    else std::snprintf(line, sizeof line, "%s %.2f m", off < 0 ? "RAISE" : "LOWER", static_cast<double>(std::fabs(off)));
    gauge->set_text(line);
}

// ------------------------------------------------------------------ ParkedEnds

void ParkedEnds::reflect(TypeBuilder<ParkedEnds> t) { t.name("ParkedEnds").field("delay", &ParkedEnds::delay); }

void ParkedEnds::update() {
    if (fired || !player_vehicle_parked(engine())) return;
    fired = true;
    start_routine("End", End());
}

Routine ParkedEnds::End() {
    co_await wait_seconds(delay);
    // Looked up after the wait, since the player's vehicle may have changed or gone during the
    // delay.
    if (Object* v = player_vehicle_object(engine()))
        if (auto* gp = v->get_component<GamePlay>()) gp->OnLevelComplete();
}

// ------------------------------------------------------------------ RouteHint

void RouteHint::reflect(TypeBuilder<RouteHint> t) { t.name("RouteHint").field("speed", &RouteHint::speed); }
