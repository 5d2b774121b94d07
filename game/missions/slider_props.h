// Props worked by a slider or a button: a lever that springs back, a lift's material swap, and
// wheels steered by a slider.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/material.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/widgets.h"

// A lever (a slider whose 0 is the rest position) that returns to 0 when released.
class TractorUpDown : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<TractorUpDown> t);

    engine::Ref<engine::Slider> SliderGame;

    void DecIncSlider();  // released: start returning towards 0
    void Down();          // grabbed: stop any return

private:
    engine::Routine Return(float step);
};

class AnimControl : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<AnimControl> t);

    engine::Ref<engine::Object> Lift;  // a renderer of at least three materials
    engine::Ref<engine::Object> Block;
    std::shared_ptr<engine::Material> OMaterial;
    std::shared_ptr<engine::Material> NMaterial;

    void LiftUp();
    void ChangeNewMaterial();

private:
    void set_slot_2(const std::shared_ptr<engine::Material>& m);
};

// Two wheels steered by a slider, `scale` degrees per unit of it (positive right): a car's front
// pair, or the rear pair of a car towed by its nose, which steers it as a tiller would.
class CarMovenment : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<CarMovenment> t);

    engine::Ref<engine::Slider> mainSlider;
    float scale = 1;  // degrees of steer per unit of the slider
    engine::Ref<engine::WheelCollider> FL, FR;
    engine::Ref<engine::Object> WheelFL, WheelFR;

    void update() override;
};
