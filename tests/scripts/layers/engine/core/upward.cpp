// A planted upward include: the layer check must name it.
#include "engine/core/object.h"
#include "game/flow/prefs_keys.h"
