/*
 * Assembles a pickup from engine components: a root with the rigid body and chassis box, a child
 * for the cabin box and one child per wheel. Sizes, mass and offsets come from the options, and
 * child positions are relative to the root, so the whole vehicle follows the pose given to it.
 */
#include "kits/vehicle/pickup_builder.h"

#include "engine/core/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace kits::vehicle {

engine::Object* build_pickup(engine::Engine& e, std::string name, engine::Vec3 position, engine::Quat rotation,
                             const PickupOptions& s) {
    engine::Object* root = e.create_object(std::move(name));
    root->set_tag("Player");
    root->set_position(position);
    root->set_rotation(rotation);
    auto* rb = root->add_component<engine::Rigidbody>();
    rb->mass = s.mass;
    rb->center_of_mass = s.center_of_mass;
    rb->angular_drag = s.angular_drag;
    auto* chassis = root->add_component<engine::BoxCollider>();
    chassis->size = s.chassis_size;
    chassis->center = s.chassis_center;
    engine::Object* cabin = e.create_object("Cabin", root);
    cabin->set_local_position(s.cabin_center);
    cabin->add_component<engine::BoxCollider>()->size = s.cabin_size;
    const struct {
        const char* name;
        // Offsets from the root: with a half_track of 0.8 the wheels sit at x -0.8 and 0.8, 1.6
        // apart.
        float x, z;
    } wheels[] = {{"WheelFL", -s.half_track, s.front_axle},
                  {"WheelFR", s.half_track, s.front_axle},
                  {"WheelRL", -s.half_track, s.rear_axle},
                  {"WheelRR", s.half_track, s.rear_axle}};
    for (const auto& w : wheels) {
        engine::Object* o = e.create_object(w.name, root);
        o->set_local_position({w.x, s.wheel_mount_height, w.z});
        auto* wc = o->add_component<engine::WheelCollider>();
        wc->radius = s.wheel_radius;
        wc->suspension_distance = s.suspension_distance;
    }
    // Added last, when the body and all four wheels are already in place.
    root->add_component<VehicleController>();
    return root;
}

}  // namespace kits::vehicle
