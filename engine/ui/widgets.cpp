/*
 * Turns pointer input and code calls into widget state, shows that state, then tells the
 * listeners. A slider press or drag becomes a 0..1 share of the track, then a value, and ends in
 * store, which bounds it, saves it and moves the fill and handle. Events run after that, so a
 * listener sees the finished state; the toggle keeps the same order with its graphic. The silent
 * setters take the same path without the event, which lets start apply scene values unannounced.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/scenes/registry.h"

namespace engine {

void Button::reflect(TypeBuilder<Button> t) {
    t.name("Button");
    reflect_fields(t);
    t.field("on_click", &Button::on_click);
}

void Button::click() {
    if (is_interactable()) on_click.invoke();
}

void Slider::reflect(TypeBuilder<Slider> t) {
    t.name("Slider");
    reflect_fields(t);
    t.field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("direction", &Slider::direction)
        .field("value", &Slider::value)
        .field("fill_rect", &Slider::fill_rect)
        .field("handle_rect", &Slider::handle_rect)
        .field("on_value_changed", &Slider::on_value_changed);
}

bool Slider::store(float v) {
    // A NaN would pass through the clamp and compare unequal even to itself, so it would fire the
    // event on every call.
    if (std::isnan(v)) return false;
    // std::clamp needs its low bound first, so reversed ends are put in order.
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::round(v);
    // Compared after clamping and rounding: at 3 in a 0..10 whole-number range, a request for 3.4
    // is no change.
    bool changed = v != value;
    value = v;
    update_visuals();
    return changed;
}

void Slider::set_value(float v) {
    if (store(v)) on_value_changed.invoke(value);
}

void Slider::set_value_without_notify(float v) { store(v); }

float Slider::normalized_value() const {
    if (max_value == min_value) return 0;
    return clamp01((value - min_value) / (max_value - min_value));
}

void Slider::set_normalized_value(float t) { set_value(lerp(min_value, max_value, clamp01(t))); }

void Slider::update_visuals() {
    float t = normalized_value();
    bool reverse = direction == Direction::right_to_left || direction == Direction::top_to_bottom;
    bool vertical = direction == Direction::bottom_to_top || direction == Direction::top_to_bottom;
    auto along = [&](Vec2& v, float value) { (vertical ? v.y : v.x) = value; };
    if (RectTransform* f = fill_rect.get()) {
        // At a quarter of the range, right_to_left fills 0.75..1 and puts the handle at 0.75;
        // left_to_right gives 0..0.25 and 0.25.
        along(f->anchor_min, reverse ? 1 - t : 0);
        along(f->anchor_max, reverse ? 1 : t);
    }
    if (RectTransform* h = handle_rect.get()) {
        float at = reverse ? 1 - t : t;
        along(h->anchor_min, at);
        along(h->anchor_max, at);
    }
}

void Slider::set_from_pointer(Vec2 screen) {
    if (!is_interactable()) return;
    // The handle moves inside its parent (the slide area); without a handle use the slider.
    RectTransform* area = nullptr;
    if (RectTransform* h = handle_rect.get())
        if (Object* p = h->object().parent()) area = p->get_component<RectTransform>();
    if (!area) area = get_component<RectTransform>();
    if (!area) return;
    auto local = area->screen_to_local(screen);
    if (!local) return;
    Rect r = area->rect();
    bool vertical = direction == Direction::bottom_to_top || direction == Direction::top_to_bottom;
    float span = vertical ? r.height : r.width;
    if (span <= 0) return;
    // Measured from the rect's own corner, which need not be 0: with x -100 and width 200, local
    // 50 gives 0.75, or 0.25 once reversed.
    float t = vertical ? (local->y - r.y) / span : (local->x - r.x) / span;
    if (direction == Direction::right_to_left || direction == Direction::top_to_bottom) t = 1 - t;
    set_normalized_value(t);
}

void Slider::on_pointer_down(const PointerEvent& e) {
    Selectable::on_pointer_down(e);
    set_from_pointer(e.position);
}

void Slider::on_pointer_drag(const PointerEvent& e) { set_from_pointer(e.position); }

void Toggle::reflect(TypeBuilder<Toggle> t) {
    t.name("Toggle");
    reflect_fields(t);
    t.field("is_on", &Toggle::is_on).field("graphic", &Toggle::graphic).field("on_value_changed", &Toggle::on_value_changed);
}

void Toggle::set_is_on_without_notify(bool on) {
    is_on = on;
    if (Graphic* g = graphic.get()) g->set_enabled(on);
}

void Toggle::set_is_on(bool on) {
    // Read before the setter below overwrites is_on.
    bool changed = on != is_on;
    set_is_on_without_notify(on);
    if (changed) on_value_changed.invoke(on);
}

}  // namespace engine
