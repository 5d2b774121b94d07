#include "game/menu/register.h"

#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"
#include "game/menu/change_wheels.h"

using namespace engine;

void register_menu_types(Registry& registry) {
    registry.add<ChangeWheels>("ChangeWheels")
        .field("Fl_Wheels", &ChangeWheels::Fl_Wheels)
        .field("Fr_Wheels", &ChangeWheels::Fr_Wheels)
        .field("Rl_Wheels", &ChangeWheels::Rl_Wheels)
        .field("Rr_Wheels", &ChangeWheels::Rr_Wheels)
        .field("Vehicle", &ChangeWheels::Vehicle)
        .field("Flag", &ChangeWheels::Flag)
        .field("Flag_Material", &ChangeWheels::Flag_Material);
}
