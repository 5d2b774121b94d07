#pragma once

namespace engine {
class Registry;
}

// The promotion components by their scene-data names.
void register_promo_types(engine::Registry& registry);
