// Registers the menu's components (menu, garage pickups, level selection screen).
#pragma once

namespace engine {
class Registry;
}

void register_menu_types(engine::Registry& registry);
