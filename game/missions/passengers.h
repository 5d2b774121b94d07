// Passengers: a figure that stops walking and goes when the player touches it (Passanger), and
// a stop whose passengers board the parked truck and so end the level (Boarding).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

class Passanger : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<Passanger> t);

    bool Walk = false;

    void on_collision_enter(const engine::Collision& contact) override;
    void WalkAnim();
    void SetAnim(float a);
};

// Passengers waiting at a stop walk to the truck once it is parked; each one that touches it
// has boarded (its Passanger goes). When all have boarded the level is complete: this is what
// ends a level whose bay has no end point after it.
class Boarding : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<Boarding> t);

    std::vector<engine::Ref<engine::Object>> passengers;
    float walk_speed = 2.2f;  // metres per second
    float delay = 1.0f;       // scaled seconds after parking before they set off
    bool started = false;
    bool completed = false;

    void update() override;
    void fixed_update() override;
    int boarded() const;
};
