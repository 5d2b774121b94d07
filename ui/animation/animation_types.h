// Scene registration of the UI animation components (MRS_Manager, UIAnimationsManager).
#pragma once

namespace engine {
class Registry;
}

void register_animation_types(engine::Registry& registry);
