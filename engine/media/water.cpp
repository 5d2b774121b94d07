/*
 * Lists the water's settings for reflection and, when the component starts, can set its object's
 * height from the terrain below.
 */
#include "engine/media/water.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/media/asset_codecs.h"
#include "engine/media/terrain.h"
#include "engine/scenes/registry.h"

namespace engine {

void Water::reflect(TypeBuilder<Water> t) {
    t.name("Water")
        .field("size", &Water::size)
        .field("shallow", &Water::shallow)
        .field("deep", &Water::deep)
        .field("opacity", &Water::opacity)
        .field("wave_height", &Water::wave_height)
        .field("wave_length", &Water::wave_length)
        .field("ripple_size", &Water::ripple_size)
        .field("flow", &Water::flow)
        .field("normal_map", &Water::normal_map)
        .field("fill_depth", &Water::fill_depth)
        .field("round", &Water::round);
}

void Water::start() {
    // Zero or a negative depth leaves the object at the height it was given.
    if (fill_depth <= 0) return;
    const Vec3 p = object().position();
    // The first enabled terrain found that contains the centre decides; with none, the object
    // stays put. Ground at -3 with a fill_depth of 2 puts the surface at -1, x and z unchanged.
    for (Object* root : engine().root_objects())
        for (Terrain* t : root->get_components_in_children<Terrain>())
            if (t->enabled() && t->contains(p.x, p.z)) {
                object().set_position({p.x, t->height_at(p.x, p.z) + fill_depth, p.z});
                return;
            }
}

}  // namespace engine
