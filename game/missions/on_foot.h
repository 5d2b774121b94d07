// The on-foot segment: once the truck is parked the driver gets out (ParkedSwitch), walks by
// keyboard and mouse (CharacterControl) or by two touch pads (MobileControl, TouchPadsSwitch
// switches between them), and ThirdScript leads the walker to its "ThirdCheck" spot.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/graphic.h"

namespace engine {
class CharacterController;
class RectTransform;
}  // namespace engine

// Once the truck is parked, after `delay` scaled seconds: hides `hide`, shows `show`, and puts
// `driver` beside the truck's left door, facing where the truck faces.
class ParkedSwitch : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ParkedSwitch> t);

    std::vector<engine::Ref<engine::Object>> show, hide;
    engine::Ref<engine::Object> driver;
    float delay = 2.5f;  // scaled seconds
    bool fired = false;

    void update() override;

private:
    engine::Routine Switch();
};

class ThirdScript : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<ThirdScript> t);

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
    static void reflect(engine::TypeBuilder<CharacterControl> t);

    float speed = 10;         // metres per second
    float sensitivity = 100;  // degrees per second per unit of axis
    float xRotation = 0;      // accumulated pitch, never clamped
    engine::Ref<engine::Object> cam;
    engine::Ref<engine::CharacterController> charController;

    void start() override;
    void update() override;
};

class MobileControl : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<MobileControl> t);

    engine::Ref<engine::Object> player;
    float speed = 10;  // metres per second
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
    void on_disable() override;
    void on_pointer_down(const engine::PointerEvent& e) override { OnPointerDown(e); }
    void on_pointer_drag(const engine::PointerEvent& e) override { OnDrag(e); }
    void on_pointer_up(const engine::PointerEvent& e) override { OnPointerUp(e); }

    // The side of the screen a finger lands on picks its pad; from then on the pad follows that
    // finger wherever it goes, until it lifts, so two fingers walk and look at once.
    void OnPointerDown(const engine::PointerEvent& e);
    void OnDrag(const engine::PointerEvent& e);
    void OnPointerUp(const engine::PointerEvent& e);

private:
    bool look_side(engine::Vec2 p) const;
    void capture_base();
    void release_move_pad();
    int move_finger_ = -1, look_finger_ = -1;  // -1: the pad is free
};

// Walking is by keyboard and mouse until a finger touches the on-foot touch area; then the touch
// pads walk and look until a walking key is pressed again.
class TouchPadsSwitch : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<TouchPadsSwitch> t);

    engine::Ref<CharacterControl> keyboard;
    engine::Ref<MobileControl> touch;

    void on_pointer_down(const engine::PointerEvent& e) override;
    void update() override;
};
