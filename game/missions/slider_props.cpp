/*
 * Drives scene props from sliders and buttons. A lever's release starts a named routine that walks
 * its slider back to 0, and grabbing it again stops that routine by the same name. A button swaps
 * the third material of a lift, and another component copies a slider's value to two wheel
 * colliders and their models every frame. The props share no state with one another; the scene
 * links them to their sliders and objects through the reflected fields.
 */
#include "game/missions/slider_props.h"

#include <vector>

#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"

using namespace engine;

// ------------------------------------------------------------------ TractorUpDown

void TractorUpDown::reflect(TypeBuilder<TractorUpDown> t) {
    t.name("TractorUpDown")
        .field("SliderGame", &TractorUpDown::SliderGame)
        .method("DecIncSlider", &TractorUpDown::DecIncSlider)
        .method("Down", &TractorUpDown::Down);
}

void TractorUpDown::DecIncSlider() {
    if (!SliderGame) return;
    // The step has the opposite sign to the value, so it leads towards 0; a lever already at 0
    // starts nothing.
    if (SliderGame->value > 0) start_routine("Return", Return(-5));
    else if (SliderGame->value < 0) start_routine("Return", Return(5));
}

void TractorUpDown::Down() { stop_routine("Return"); }

// Steps of 5 every 0.1 s until the lever is at or past its rest; it may stop up to one step
// beyond 0 (the slider's own limits clamp it).
Routine TractorUpDown::Return(float step) {
    auto past_rest = [&] { return step < 0 ? SliderGame->value <= 0 : SliderGame->value >= 0; };
    // The slider is tested again after each wait because it may have gone meanwhile, and before
    // past_rest, which dereferences it. From 12 the values run 7, 2, -3, unless the slider's
    // minimum holds the last at 0.
    while (SliderGame && !past_rest()) {
        SliderGame->set_value(SliderGame->value + step);
        co_await wait_seconds(0.1f);
    }
}

// ------------------------------------------------------------------ AnimControl

void AnimControl::reflect(TypeBuilder<AnimControl> t) {
    t.name("AnimControl")
        .field("Lift", &AnimControl::Lift)
        .field("Block", &AnimControl::Block)
        .field("OMaterial", &AnimControl::OMaterial)
        .field("NMaterial", &AnimControl::NMaterial)
        .method("LiftUp", &AnimControl::LiftUp)
        .method("ChangeNewMaterial", &AnimControl::ChangeNewMaterial);
}

void AnimControl::set_slot_2(const std::shared_ptr<Material>& m) {
    MeshRenderer* r = Lift ? Lift->get_component<MeshRenderer>() : nullptr;
    if (!r) return;
    std::vector<std::shared_ptr<Material>> list = r->materials;
    // A shorter list is padded with null materials so that index 2 exists; longer lists keep their
    // other entries.
    if (list.size() < 3) list.resize(3);
    list[2] = m;
    r->materials = std::move(list);
}

void AnimControl::LiftUp() {
    set_slot_2(OMaterial);
    if (Block) Block->set_active(false);
}

void AnimControl::ChangeNewMaterial() { set_slot_2(NMaterial); }

// ------------------------------------------------------------------ CarMovenment

void CarMovenment::reflect(TypeBuilder<CarMovenment> t) {
    t.name("CarMovenment")
        .field("mainSlider", &CarMovenment::mainSlider)
        .field("scale", &CarMovenment::scale)
        .field("FL", &CarMovenment::FL)
        .field("FR", &CarMovenment::FR)
        .field("WheelFL", &CarMovenment::WheelFL)
        .field("WheelFR", &CarMovenment::WheelFR);
}

void CarMovenment::update() {
    // Without a slider the angle is 0, which sets the wheels straight. A value of 10 with a scale
    // of 2 steers 20 degrees.
    const float s = mainSlider ? mainSlider->value * scale : 0.0f;
    for (auto* w : {FL.get(), FR.get()})
        if (w) w->steer_angle = s;
    // Quaternion components are read as if they were angles, as the lever rig always did: the
    // wheel's yaw follows the lever within a degree.
    for (auto* model : {WheelFL.get(), WheelFR.get()}) {
        if (!model) continue;
        const Quat q = model->rotation();
        model->set_local_euler_angles({q.x, q.y + s, q.z});
    }
}
