// WheelDust: puffs of dust where the wheels of the vehicle above it touch loose ground (a
// terrain's dirt or sand) while it moves, into the ParticleSystem on its own object. More
// speed, more dust; asphalt, grass and anything that is not a terrain make none.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/scenes/reflect.h"

namespace engine {

class WheelDust : public Component {
public:
    static void reflect(TypeBuilder<WheelDust> t);

    float min_speed = 2.5f;       // metres per second before any dust rises
    float rate_per_speed = 3;     // puffs per second per wheel, per metre per second
    float max_rate = 40;          // puffs per second per wheel
    float loose_threshold = 0.35f;  // 0..1 dirt + sand weight of the ground that counts as loose

    void update() override;

private:
    std::vector<float> debt_;  // puffs owed per wheel
};

}  // namespace engine
