/*
 * Sets a water object's height from the ground under its centre when it starts.
 */
#include "engine/media/water.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/media/terrain.h"

namespace engine {

void Water::start() {
    if (fill_depth <= 0) return;
    const Vec3 p = object().position();
    for (Object* root : engine().root_objects())
        for (Terrain* t : root->get_components_in_children<Terrain>())
            if (t->enabled() && t->contains(p.x, p.z)) {
                // The first enabled terrain containing the centre wins; without one, the object
                // keeps its height.
                object().set_position({p.x, t->height_at(p.x, p.z) + fill_depth, p.z});
                return;
            }
}

}  // namespace engine
