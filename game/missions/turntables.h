// Objects turning about a point: around a target, a showroom turntable, and an orbit that keeps
// facing what it circles. Amounts given per frame depend on the frame rate, as designed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

class Rotate : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<Rotate> t);

    engine::Ref<engine::Object> target;
    void update() override;
};

// A showroom turntable: one degree a frame.
class RotateCar : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<RotateCar> t);

    void update() override;
};

class Rotation : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<Rotation> t);

    engine::Ref<engine::Object> Ambulance;
    void update() override;
};
