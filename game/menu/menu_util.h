// Small helpers the menu's handlers share: switching scene objects and their children and
// the interactable state of a widget, each doing nothing for an empty reference; the ad manager.
#pragma once
#include "ads/admob_ads_manager.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace menu_util {

inline void set_on(const engine::Ref<engine::Object>& o, bool on) {
    if (o) o->set_active(on);
}
inline void set_child_on(const engine::Ref<engine::Object>& o, int index, bool on) {
    if (!o) return;
    if (engine::Object* c = o->child(index)) c->set_active(on);
}
inline void set_interactable(const engine::Ref<engine::Object>& o, bool on) {
    if (!o) return;
    if (auto* s = o->get_component<engine::Selectable>()) s->interactable = on;
}

// The ad manager, when there is one; the menu relies on none of its results.
inline AdmobAdsManager* ads() { return AdmobAdsManager::instance; }

}  // namespace menu_util
