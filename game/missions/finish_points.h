// Finish markers, the on-foot segment and passengers: LevelComplete ends a checkpoint level when
// its object meets a "CubeFinish" marker; ThirdScript leads the walking character to its
// "ThirdCheck" spot; CharacterControl and MobileControl walk the character (keyboard and mouse,
// or two touch pads); Passanger is a figure that stops walking and goes when the player touches it.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {
class CharacterController;
class RectTransform;
}

class LevelComplete : public engine::Component {
public:
    engine::Ref<engine::Object> CompletePanel;
    engine::Ref<engine::Object> NextBtn;

    void on_trigger_enter(engine::Object& other) override;

private:
    engine::Routine Complete();
};

class ThirdScript : public engine::Component {
public:
    engine::Ref<engine::Object> arrow;
    engine::Ref<engine::Object> Buton1, Buton2, ButonHand;
    engine::Ref<engine::Object> CameraOn;
    engine::Ref<engine::Object> JoyStick;
    engine::Ref<engine::Object> target;  // the object named "Cylinder"
    bool flag = true;

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Object& other) override;
    // The CAMERA button on foot: the child "Camera" goes from the walker's eyes to behind and
    // above the walker, and back.
    void ChangeView();

private:
    bool behind_ = false;
    engine::Vec3 eye_position_;
    engine::Quat eye_rotation_;
};

class CharacterControl : public engine::Component {
public:
    float speed = 10;
    float sensitivity = 100;  // degrees per second per unit of axis
    float xRotation = 0;      // accumulated pitch, never clamped
    engine::Ref<engine::Object> cam;
    engine::Ref<engine::CharacterController> charController;

    void start() override;
    void update() override;
};

class MobileControl : public engine::Component {
public:
    engine::Ref<engine::Object> player;
    float speed = 10;
    bool toqueAnalogic = false, toqueLook = false;
    engine::Ref<engine::Object> analogLeft, lookDirection;
    engine::Ref<engine::Image> imgAnalog, imgLook;
    engine::Ref<engine::Image> joystickImgAnalog, joystickImgLook;
    engine::Ref<engine::Object> camLook;
    engine::Vec3 inputVectorAnalogic, inputVectorLook;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vec2 xyBase;
    engine::Ref<engine::CharacterController> charController;

    void awake() override;
    void update() override;
    void on_pointer_down(const engine::PointerEvent& e) override { OnPointerDown(e.position); }
    void on_pointer_drag(const engine::PointerEvent& e) override { OnDrag(e.position); }
    void on_pointer_up(const engine::PointerEvent& e) override { OnPointerUp(e.position); }

    void OnPointerDown(engine::Vec2 p);
    void OnDrag(engine::Vec2 p);
    void OnPointerUp(engine::Vec2 p);

private:
    bool look_side(engine::Vec2 p) const;
    void capture_base();
};

class Passanger : public engine::Component {
public:
    bool Walk = false;

    void on_collision_enter(const engine::Collision& contact) override;
    void WalkAnim();
    void SetAnim(float a);
};

// Shows only the player vehicle chosen in the garage ("Vehicle").
class CarActive : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> Car;
    void awake() override;
};
