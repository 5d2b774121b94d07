// The look of turning wheels: the cab's steering wheel and the front wheels' yaw, a steering
// wheel following the truck's input, and wheels spinning in the showroom. Amounts given per
// frame depend on the frame rate, as designed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

class SteeringWheelRotation : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<SteeringWheelRotation> t);

    float steeringWheelRotationAmount = 0;  // degrees the steering wheel is turned
    float wheelRotationDampening = 0.5f;    // 0..1: the front wheels turn this fraction of the steering wheel's degrees
    engine::Ref<engine::Object> frontLeftWheel, frontRightWheel;

    void update() override;
};

// Ours: turns a cab's steering wheel with the truck's steering input (full lock = `turn` degrees).
class SteeringWheelFollow : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<SteeringWheelFollow> t);

    engine::Ref<SteeringWheelRotation> wheel;
    float turn = 270;  // degrees the steering wheel turns at full lock

    void update() override;
};

class WheelRotation : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<WheelRotation> t);

    static inline bool Flag = true;  // every wheel spins while set
    float rotspeed = 100;            // degrees per second

    void update() override;
};
