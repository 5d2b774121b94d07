#include "kits/vehicle/drive_demo.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/colliders.h"
#include "kits/vehicle/autopilot.h"
#include "kits/vehicle/pickup_builder.h"

#include <cstdio>

namespace kits::vehicle {

using engine::Vec3;

DemoCourse build_demo_course(engine::Engine& e) {
    DemoCourse c;
    engine::Object* ground = e.create_object("Ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<engine::BoxCollider>()->size = {800, 1, 800};
    // A few crates beside the road: static geometry the route passes but never touches.
    const Vec3 crates[] = {{12, 1, 40}, {-14, 1, 95}, {85, 1, 40}, {40, 1, -45}};
    for (Vec3 p : crates) {
        engine::Object* o = e.create_object("Crate");
        o->set_position(p);
        o->add_component<engine::BoxCollider>()->size = {2, 2, 2};
    }
    // A loop with two right-angle corners, a hairpin and a long straight.
    const Vec3 points[] = {{0, 0, 70}, {70, 0, 80}, {75, 0, 0}, {10, 0, -20}, {-40, 0, 60}, {0, 0, 120}};
    const size_t n = std::size(points);
    for (size_t i = 0; i < n; ++i) {
        engine::Object* t = e.create_object("Target" + std::to_string(i + 1));
        t->set_tag("Target");
        t->set_position(points[i]);
        const Vec3 on = (i + 1 < n ? points[i + 1] : points[i] + (points[i] - points[i - 1])) - points[i];
        t->set_rotation(engine::Quat::look_rotation(on.normalized()));
        c.targets.push_back(t);
    }
    c.vehicle = build_pickup(e, "Pickup", {0, 1.0f, 0});
    engine::Object* driver = e.create_object("Autopilot");
    c.autopilot = driver->add_component<Autopilot>();
    for (engine::Object* t : c.targets) c.autopilot->route.push_back(t->ref());
    return c;
}

int run_drive_demo(engine::Engine& e, double timeout) {
    DemoCourse c = build_demo_course(e);
    c.autopilot->on_reached = [](int index, double t) {
        char line[96];
        std::snprintf(line, sizeof line, "Autopilot reached target %d at %.1f s", index + 1, t);
        engine::log_info(line);
    };
    const double start = e.time().time;
    while (!c.autopilot->finished() && e.time().time - start < timeout && !e.quit_requested())
        e.tick(e.time().fixed_delta_time);
    if (c.autopilot->finished()) return 0;
    engine::log_error("Autopilot reached " + std::to_string(c.autopilot->reached()) + " of " +
                      std::to_string(c.targets.size()) + " targets in " + std::to_string(int(timeout)) + " s");
    return 1;
}

}  // namespace kits::vehicle
