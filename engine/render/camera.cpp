/*
 * Ties a text name to each member of the camera, light and sky components through a chain of calls
 * on the type builder. The names are string literals, separate from the C++ members, so renaming a
 * member leaves its public name as it was.
 */
#include "engine/render/camera.h"

#include "engine/scenes/registry.h"

namespace engine {

void Camera::reflect(TypeBuilder<Camera> t) {
    t.name("Camera")
        .field("field_of_view", &Camera::field_of_view)
        .field("near_clip", &Camera::near_clip)
        .field("far_clip", &Camera::far_clip)
        .field("depth", &Camera::depth)
        .field("background", &Camera::background)
        .field("fog_distance", &Camera::fog_distance)
        .field("shadow_distance", &Camera::shadow_distance)
        .field("enclosed", &Camera::enclosed);
}

void Light::reflect(TypeBuilder<Light> t) {
    // The member `type` goes by "light_type"; every other name in these three lists matches its
    // member.
    t.name("Light")
        .field("light_type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spot_angle", &Light::spot_angle)
        .field("ambient", &Light::ambient)
        .field("ground_ambient", &Light::ground_ambient)
        .field("shadows", &Light::shadows);
}

void Sky::reflect(TypeBuilder<Sky> t) {
    t.name("Sky")
        .field("zenith", &Sky::zenith)
        .field("horizon", &Sky::horizon)
        .field("sun_size", &Sky::sun_size)
        .field("fog_distance", &Sky::fog_distance)
        .field("exposure", &Sky::exposure);
}

}  // namespace engine
