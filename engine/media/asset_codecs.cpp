/*
 * Finds the engine behind a scene load or save, trying the template root before the listed roots,
 * where null entries are skipped. A load without one throws, while a save gets null.
 */
#include "engine/media/asset_codecs.h"

#include "engine/core/object.h"

namespace engine {

Engine& engine_of(const LoadContext& ctx, Object* template_root) {
    if (template_root) return template_root->engine();
    for (Object* o : ctx.roots)
        if (o) return o->engine();
    throw SceneError("asset field outside any object");
}

Engine* engine_of(const WriteContext& w) {
    if (w.engine()) return w.engine();
    if (w.template_root) return &w.template_root->engine();
    for (const Object* o : w.roots)
        if (o) return &o->engine();
    return nullptr;
}

}  // namespace engine
