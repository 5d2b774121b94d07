// Towing: the towed car hung on the truck's hitch, and the visible tow bar between them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

// On a towed car: when it is shown it stands behind the active player vehicle and hangs on the
// vehicle's "TowHitch" point by a ball joint `bar_length` ahead of its own hook, so it swings and
// drags behind.
class TowHitch : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<TowHitch> t);

    engine::Vec3 hook{0, 0.45f, 2.1f};  // local point on this car where the bar is fixed, metres
    float bar_length = 1.6f;            // metres from the hook to the hitch
    void start() override;
    // The hitch point on the vehicle and the hook on this car, world space.
    engine::Vec3 hook_world() const;
};

// The visible tow bar: stretched each frame from the truck's hitch (`hitch`, or else its parent)
// to the hook of the towed car that is out.
class TowBar : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<TowBar> t);

    engine::Ref<engine::Object> hitch;
    void late_update() override;
};
