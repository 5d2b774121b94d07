// Parking: a bay the truck must fit (ParkingBay: its whole body inside the lines, facing the
// way the bay asks), a level that ends once the truck is parked (ParkedEnds), and what the
// level's designer tells the autopilot about a step of the way (RouteHint).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

namespace engine {
class Text;
}

// On a "Bus_Park" bay: the controller counts the time in the bay only while the truck fits it,
// every corner of its body within `width` x `length` about the bay's centre and its nose the
// way `facing` says, and so must `also` when it is shown (the car a towing level pulls). At a loading dock (`bed` above 0) the top of its body must also stand
// level with the dock's floor, `bed` metres above the bay, within `level_tolerance`: the
// player sets the suspension for it. `marker` shows while the truck fits, so the player sees
// when to stop; `gauge` says how far the bed is from level.
class ParkingBay : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ParkingBay> t);

    float width = 3.6f, length = 7.4f;  // metres, inside the lines
    int facing = 1;                     // one of 1: nose towards the bay's +z, -1: tail first, 0: either
    float bed = 0;                      // metres; 0: any height
    float level_tolerance = 0.06f;      // metres either way
    engine::Ref<engine::Object> also;   // a body that must stand in the lines too (the towed car)
    engine::Ref<engine::Object> marker;
    engine::Ref<engine::Text> gauge;

    // Whether `truck` (a body with a box collider) stands inside the lines, facing right, and
    // at a dock level with it.
    bool holds(const engine::Object& truck) const;
    // Metres the top of the truck's body stands above the dock's floor (below: negative).
    float bed_offset(const engine::Object& truck) const;
    void fixed_update() override;

private:
    bool inside_lines(const engine::Object& body) const;
};

// On a level whose last step is a bay: once the truck is parked there, after `delay` scaled
// seconds, the level is complete.
class ParkedEnds : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ParkedEnds> t);

    float delay = 1.0f;  // scaled seconds
    bool fired = false;

    void update() override;

private:
    engine::Routine End();
};

// On a step of a level's "Route": the speed to hold through it (a jump needs its speed, a narrow
// bridge a slow one), for the autopilot.
class RouteHint : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<RouteHint> t);

    float speed = 0;  // metres per second; 0: the autopilot's own
};
