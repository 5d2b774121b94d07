// Small behaviours the scene data attaches to vehicles, props and showroom objects: a lever
// that springs back, a lift's material swap, visual steering and spinning of wheels,
// turntables and orbits, the air camera switch, the touch-drag orbit camera, terrain layers
// and the effect player. Amounts given per frame depend on the frame rate, as designed.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio.h"
#include "engine/media/material.h"
#include "engine/media/particles.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/widgets.h"

namespace engine {
class Registry;
}

// A lever (a slider whose 0 is the rest position) that returns to 0 when released.
class TractorUpDown : public engine::Component {
public:
    engine::Ref<engine::Slider> SliderGame;

    void DecIncSlider();  // released: start returning towards 0
    void Down();          // grabbed: stop any return

private:
    engine::Routine Return(float step);
};

class AnimControl : public engine::Component {
public:
    engine::Ref<engine::Object> Lift;  // a renderer of at least three materials
    engine::Ref<engine::Object> Block;
    std::shared_ptr<engine::Material> OMaterial;
    std::shared_ptr<engine::Material> NMaterial;

    void LiftUp();
    void ChangeNewMaterial();

private:
    void set_slot_2(const std::shared_ptr<engine::Material>& m);
};

// Front wheels steered by a slider, in degrees.
class CarMovenment : public engine::Component {
public:
    engine::Ref<engine::Slider> mainSlider;
    engine::Ref<engine::WheelCollider> FL, FR;
    engine::Ref<engine::Object> WheelFL, WheelFR;

    void update() override;
};

// Shows the air camera while the truck flies.
class CheckWheel : public engine::Component {
public:
    engine::Ref<engine::WheelCollider> WheelLF, WheelRf;
    engine::Ref<engine::Object> Camera;
    float pos = 0;
    bool isGroundedLF = false, isGroundedRF = false;

    void fixed_update() override;
};

class SteeringWheelRotation : public engine::Component {
public:
    float steeringWheelRotationAmount = 0;
    float wheelRotationDampening = 0.5f;
    engine::Ref<engine::Object> frontLeftWheel, frontRightWheel;

    void update() override;
};

// Ours: turns a cab's steering wheel with the truck's steering input (full lock = `turn` degrees).
class SteeringWheelFollow : public engine::Component {
public:
    engine::Ref<SteeringWheelRotation> wheel;
    float turn = 270;

    void update() override;
};

class WheelRotation : public engine::Component {
public:
    static inline bool Flag = true;  // every wheel spins while set
    float rotspeed = 100;            // degrees per second

    void update() override;
};

class Rotate : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    void update() override;
};

// A showroom turntable: one degree a frame.
class RotateCar : public engine::Component {
public:
    void update() override;
};

class Rotation : public engine::Component {
public:
    engine::Ref<engine::Object> Ambulance;
    void update() override;
};

// A camera orbiting a target, turned by dragging a finger that is not on the UI.
class OrbitCam : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    float distance = 10;
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float x = 0, y = 0;  // yaw and pitch, degrees
    bool flag = true;

    void SetCameraBoolTrue() { flag = true; }
    void SetCameraBoolFalse() { flag = false; }

    void start() override;
    void update() override;
};

// Replaces a terrain's texture layers at start, one per texture.
class check : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Texture>> tex2;
    engine::Ref<engine::Terrain> Terrainn;

    void start() override;
};

class EffectsManager : public engine::Component {
public:
    static EffectsManager* Instance() { return instance_.get(); }

    std::vector<engine::Ref<engine::ParticleSystem>> effects;
    std::vector<std::shared_ptr<engine::AudioClip>> effectClips;  // one per effect, may be empty
    engine::Ref<engine::AudioSource> effectSource;

    void awake() override;
    void start() override;
    void PlayEffect(int index, engine::Vec3 pos);

private:
    static inline engine::Ref<EffectsManager> instance_;
};

void register_prop_types(engine::Registry& registry);
