/*
 * Finds the RectTransform on the same object anew at each call.
 */
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rect_transform() const { return object().get_component<RectTransform>(); }

}  // namespace engine
