// Small helpers the menu's handlers share: switching scene objects and their children and
// the interactable state of a widget, each doing nothing for an empty reference; the ad manager;
// which garage trucks the player owns.
#pragma once
#include <initializer_list>

#include "ads/admob_ads_manager.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/selectable.h"
#include "game/flow/prefs_keys.h"

namespace menu_util {

inline void set_on(const engine::Ref<engine::Object>& o, bool on) {
    if (o) o->set_active(on);
}
inline void set_child_on(const engine::Ref<engine::Object>& o, int index, bool on) {
    if (!o) return;
    if (engine::Object* c = o->child(index)) c->set_active(on);
}
// Only entry `index` of `objects` on (none for an index outside them); the others go off first,
// so the one shown is the one enabled last.
inline void show_only(std::initializer_list<const engine::Ref<engine::Object>*> objects, int index) {
    int k = 0;
    for (const auto* o : objects)
        if (k++ != index) set_on(*o, false);
    if (index >= 0 && index < static_cast<int>(objects.size())) set_on(*objects.begin()[index], true);
}
inline void set_interactable(const engine::Ref<engine::Object>& o, bool on) {
    if (!o) return;
    if (auto* s = o->get_component<engine::Selectable>()) s->interactable = on;
}

// The ad manager, when there is one; the menu relies on none of its results.
inline AdmobAdsManager* ads() { return AdmobAdsManager::instance; }

// Garage truck `vehicle` (0..2) belongs to the player: the first always, the others once bought.
inline bool vehicle_owned(const engine::Prefs& p, int vehicle) {
    switch (vehicle) {
        case 0: return true;
        case 1: return keys::R2_Buy.get(p) == 1;
        case 2: return keys::R3_Buy.get(p) == 1;
        default: return false;
    }
}

// The truck a level will be played with: the saved choice when the player owns it, else the first.
inline int saved_vehicle(const engine::Prefs& p) {
    const int v = keys::Vehicle.get(p);
    return vehicle_owned(p, v) ? v : 0;
}

}  // namespace menu_util
