/*
 * Filters trigger callbacks by the other object's tag and relays them to scene events. Occupants
 * aren't counted: with two tagged objects inside, on_exit already runs when the first leaves.
 */
#include "game/missions/zone_events.h"

#include "engine/core/object.h"
#include "engine/scenes/registry.h"

using namespace engine;

void TriggerEvents::reflect(TypeBuilder<TriggerEvents> t) {
    t.name("TriggerEvents")
        .field("tag", &TriggerEvents::tag)
        .field("on_enter", &TriggerEvents::on_enter)
        .field("on_exit", &TriggerEvents::on_exit);
}

void TriggerEvents::on_trigger_enter(Object& other) {
    if (other.compare_tag(tag)) on_enter.invoke();
}

void TriggerEvents::on_trigger_exit(Object& other) {
    if (other.compare_tag(tag)) on_exit.invoke();
}
