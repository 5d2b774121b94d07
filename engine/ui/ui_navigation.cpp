// Keyboard and gamepad walking of the active panel, and mouse hover.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/overlay.h"
#include "engine/scenes/registry.h"
#include "engine/ui/scroll.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

using Box = ScreenBox;

// A widget's screen rectangle (empty without a RectTransform).
Box box_of(const Selectable& s) {
    auto* r = s.get_component<RectTransform>();
    return r ? screen_box(*r) : Box{};
}

Vec2 unit_of(UiSystem::NavDirection d) {
    switch (d) {
        case UiSystem::NavDirection::left: return {-1, 0};
        case UiSystem::NavDirection::right: return {1, 0};
        case UiSystem::NavDirection::up: return {0, 1};
        case UiSystem::NavDirection::down: return {0, -1};
    }
    return {};
}

// The gap between two intervals (0 when they overlap).
float gap(float a0, float a1, float b0, float b1) { return std::max({0.0f, b0 - a1, a0 - b1}); }

// A slider takes moves along its own axis as value steps.
bool step_slider(Slider& s, UiSystem::NavDirection d) {
    const bool vertical = s.direction == Slider::Direction::bottom_to_top || s.direction == Slider::Direction::top_to_bottom;
    const bool along = vertical ? (d == UiSystem::NavDirection::up || d == UiSystem::NavDirection::down)
                                : (d == UiSystem::NavDirection::left || d == UiSystem::NavDirection::right);
    if (!along) return false;
    const bool reverse = s.direction == Slider::Direction::right_to_left || s.direction == Slider::Direction::top_to_bottom;
    const bool towards_end = (d == UiSystem::NavDirection::right || d == UiSystem::NavDirection::up) != reverse;
    const float span = s.max_value - s.min_value;
    const float step = s.whole_numbers ? 1.0f : span / 10;
    s.set_value(s.value + (towards_end ? step : -step) * (span < 0 ? -1 : 1));
    return true;
}

// Inside a scrolling list, which brings an entry into view when the focus reaches it.
bool in_scroll_list(const Object& o) {
    for (const Object* p = o.parent(); p; p = p->parent()) {
        if (auto* list = p->get_component<ScrollRect>(); list && list->enabled()) return true;
        if (p->get_component<Canvas>()) break;
    }
    return false;
}

}  // namespace

UiPanel* UiSystem::active_panel() const {
    UiPanel* top = nullptr;
    for (Canvas* c : canvases())
        walk_active(&c->object(), [&](Object* o) {
            if (auto* p = o->get_component<UiPanel>(); p && p->enabled()) top = p;
        });
    return top;
}

std::vector<Selectable*> UiSystem::focus_candidates() const {
    std::vector<Selectable*> out;
    UiPanel* panel = active_panel();
    if (!panel) return out;
    // Only what a player can see: on the screen, not masked away (but for a list's entries,
    // which scroll into view), not under a graphic drawn above it nor under an overlay box.
    const UiSight sight(canvases());
    const Overlay* overlay = engine_.system<Overlay>();
    walk_active(&panel->object(), [&](Object* o) {
        const UiSight::Element* e = sight.find(o);
        for (Selectable* s : o->get_components<Selectable>()) {
            if (!s->is_interactable() || !e) continue;
            if (box_of(*s).empty()) continue;  // scaled to nothing
            if (e->box.empty()) {
                if (!in_scroll_list(*o)) continue;  // masked away for good
            } else {
                const Vec2 c = e->box.centre();
                const bool on_screen = c.x >= 0 && c.y >= 0 && c.x <= screen_.x && c.y <= screen_.y;
                if (!on_screen || sight.hidden_from_pointer(*e) || (overlay && overlay->hit_test(c))) continue;
            }
            out.push_back(s);
        }
    });
    return out;
}

void UiSystem::set_focus(Selectable* s, UiPanel* panel) {
    focus_ = Ref<Selectable>(s);
    if (panel) panel->last_focus = Ref<Selectable>(s);
    // An entry of a scrolling list comes into view when the keys reach it.
    for (Object* o = s->object().parent(); o; o = o->parent()) {
        if (auto* list = o->get_component<ScrollRect>(); list && list->enabled()) {
            const Box b = box_of(*s);
            list->reveal(b.min.y, b.max.y);
            break;
        }
        if (o->get_component<Canvas>()) break;
    }
}

bool UiSystem::navigate(NavDirection d) {
    layout();
    UiPanel* panel = active_panel();
    auto candidates = focus_candidates();
    if (candidates.empty()) return false;
    focus_visible_ = true;
    auto has = [&](Selectable* s) { return s && std::find(candidates.begin(), candidates.end(), s) != candidates.end(); };
    Selectable* current = focus_.get();
    if (!has(current)) {
        // Back on a panel: resume where its focus was; else its chosen first widget; else the
        // top-left one.
        Selectable* start = has(panel->last_focus.get()) ? panel->last_focus.get()
                            : has(panel->first_selected.get()) ? panel->first_selected.get()
                                                               : nullptr;
        if (!start) {
            start = candidates.front();
            for (Selectable* s : candidates) {
                const Box a = box_of(*s), b = box_of(*start);
                if (a.max.y > b.max.y + 1 || (std::fabs(a.max.y - b.max.y) <= 1 && a.min.x < b.min.x)) start = s;
            }
        }
        set_focus(start, panel);
        return true;
    }
    if (auto* slider = dynamic_cast<Slider*>(current); slider && step_slider(*slider, d)) return true;
    // The nearest widget that way. Those in the focused box's row or column (no sideways gap
    // between the boxes) come first, so "right" keeps to the row even past a nearer widget up
    // the diagonal; among the others, distance along the direction plus twice the sideways gap.
    // Ties go to the one whose centre is nearer the line.
    const Vec2 dir = unit_of(d), side{-dir.y, dir.x};
    const Box from = box_of(*current);
    Selectable* best = nullptr;
    float best_score = std::numeric_limits<float>::max(), best_off = best_score;
    for (Selectable* s : candidates) {
        if (s == current) continue;
        const Box to = box_of(*s);
        const Vec2 delta = to.centre() - from.centre();
        const float along = delta.x * dir.x + delta.y * dir.y;
        if (along <= 1) continue;
        const float sideways = side.x != 0 ? gap(from.min.x, from.max.x, to.min.x, to.max.x)
                                           : gap(from.min.y, from.max.y, to.min.y, to.max.y);
        const float score = along + 2 * sideways + (sideways > 0 ? 1e6f : 0.0f);
        const float off = std::fabs(delta.x * side.x + delta.y * side.y);
        if (score < best_score - 0.5f || (score < best_score + 0.5f && off < best_off)) {
            best = s;
            best_score = score;
            best_off = off;
        }
    }
    if (!best) return false;
    set_focus(best, panel);
    return true;
}

bool UiSystem::submit() {
    auto candidates = focus_candidates();
    Selectable* s = focus_.get();
    if (!s || std::find(candidates.begin(), candidates.end(), s) == candidates.end()) return false;
    focus_visible_ = true;
    if (auto* b = dynamic_cast<Button*>(s)) b->click();
    else if (auto* t = dynamic_cast<Toggle*>(s)) t->set_is_on(!t->is_on);
    else return false;
    return true;
}

bool UiSystem::cancel() {
    UiPanel* panel = active_panel();
    if (!panel) return false;
    if (Button* b = panel->back.get(); b && b->is_interactable()) {
        b->click();
        return true;
    }
    if (panel->back.get() || panel->on_back.persistent_count() + panel->on_back.listener_count() == 0) return false;  // a back button that cannot be pressed now
    panel->on_back.invoke();
    return true;
}

void UiSystem::pointer_hover(std::optional<Vec2> screen) {
    hover_ = screen;
    if (!screen) return;
    layout();
    auto hits = raycast(*screen);
    Object* over = hits.empty() ? nullptr : handler_for(&hits.front()->object());
    if (!over) return;
    auto candidates = focus_candidates();
    for (Selectable* s : over->get_components<Selectable>())
        if (std::find(candidates.begin(), candidates.end(), s) != candidates.end()) {
            if (s != focus_.get()) focus_visible_ = false;
            set_focus(s, active_panel());
            return;
        }
}

void UiPanel::reflect(TypeBuilder<UiPanel> t) {
    t.name("UiPanel")
        .field("back", &UiPanel::back)
        .field("on_back", &UiPanel::on_back)
        .field("first_selected", &UiPanel::first_selected);
}

}  // namespace engine
