#include "kits/vehicle/drive_camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/scenes/registry.h"
#include "kits/vehicle/vehicle_kit.h"

namespace kits::vehicle {

void DriveCamera::reflect(engine::TypeBuilder<DriveCamera> t) {
    t.name("DriveCamera")
        .field("target", &DriveCamera::target)
        .field("distance", &DriveCamera::distance)
        .field("height", &DriveCamera::height)
        .field("look_height", &DriveCamera::look_height)
        .field("follow", &DriveCamera::follow);
}

void DriveCamera::late_update() {
    engine::Object* t = target.get();
    if (!t)
        if (VehicleController* v = VehicleKit::of(engine()).active_player_vehicle()) t = &v->object();
    if (!t) return;
    // Behind the vehicle's flat heading, so a nose-up ramp does not swing the camera under it.
    engine::Vec3 back = t->forward();
    back.y = 0;
    back = back.length_squared() > 1e-6f ? back.normalized() : engine::Vec3::forward();
    const engine::Vec3 want = t->position() - back * distance + engine::Vec3::up() * height;
    engine::Object& self = object();
    const float dt = engine().time().unscaled_delta_time;
    // Unscaled: a finished level (time nearly stopped) still settles the view.
    const float k = snapped_ ? 1.0f - std::exp(-follow * dt) : 1.0f;
    self.set_position(self.position() + (want - self.position()) * k);
    self.look_at(t->position() + engine::Vec3::up() * look_height);
    snapped_ = true;
}

}  // namespace kits::vehicle
