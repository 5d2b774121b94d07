// Deliberately wrong: engine code reaching up into a kit. See CMakeLists.txt beside this file.
#include "engine/core/engine.h"
#include "kits/vehicle/vehicle_kit.h"
