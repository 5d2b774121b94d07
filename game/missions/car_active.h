// The garage's choice in the level scene: only the chosen player vehicle is shown.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

// Shows only the player vehicle chosen in the garage ("Vehicle").
class CarActive : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<CarActive> t);

    std::vector<engine::Ref<engine::Object>> Car;
    void awake() override;
};
