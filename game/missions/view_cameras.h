// Cameras that props switch or steer: the air camera shown while the truck flies, and the
// showroom's orbit camera turned by dragging a finger.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenes/reflect.h"

// Shows the air camera while the truck flies.
class CheckWheel : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<CheckWheel> t);

    engine::Ref<engine::WheelCollider> WheelLF, WheelRf;
    engine::Ref<engine::Object> Camera;
    float pos = 0;  // world height in metres above which the truck is in the air
    bool isGroundedLF = false, isGroundedRF = false;

    void fixed_update() override;
};

// A camera orbiting a target, turned by dragging a finger that is not on the UI.
class OrbitCam : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<OrbitCam> t);

    engine::Ref<engine::Object> target;
    float distance = 10;  // metres from the target
    float xSpeed = 250;   // degrees of yaw per pixel dragged, times 0.02
    float ySpeed = 120;   // degrees of pitch per pixel dragged, times 0.02
    float yMinLimit = -20;  // degrees of pitch
    float yMaxLimit = 80;   // degrees of pitch
    float x = 0, y = 0;  // yaw and pitch, degrees
    bool flag = true;

    void SetCameraBoolTrue() { flag = true; }
    void SetCameraBoolFalse() { flag = false; }

    void start() override;
    void update() override;
};
