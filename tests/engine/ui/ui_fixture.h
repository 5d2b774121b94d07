// Small builders for UI tests: a canvas at a screen size and elements placed on it.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine::test {

struct UiFixture : ::testing::Test {
    Engine engine;
    UiSystem& ui = UiSystem::of(engine);
    Object* canvas_object = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        ui.set_screen_size({1280, 720});
        canvas_object = engine.create_object("Canvas");
        canvas = canvas_object->add_component<Canvas>();
    }

    // An element with an image, centred anchors, at `pos` from the parent's centre.
    Object* element(const char* name, Vec2 pos, Vec2 size, Object* parent = nullptr) {
        Object* o = engine.create_object(name, parent ? parent : canvas_object);
        auto* r = o->add_component<RectTransform>();
        r->anchored_position = pos;
        r->size_delta = size;
        o->add_component<Image>();
        return o;
    }
    // Screen point of a canvas-centre-relative point at the reference resolution.
    static Vec2 at(Vec2 from_centre) { return {640 + from_centre.x, 360 + from_centre.y}; }
};

}  // namespace engine::test
