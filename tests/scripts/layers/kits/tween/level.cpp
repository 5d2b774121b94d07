// Includes of its own layer and the one below: the layer check passes them.
#include "engine/core/object.h"
#include "kits/vehicle/vehicle_kit.h"
