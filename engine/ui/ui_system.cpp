/*
 * Routes pointer input to UI components and turns the active canvases into a flat list of draw
 * commands. Both directions rest on the same top-down walk with a clip narrowed by each RectMask,
 * so what is masked out of the picture cannot be hit either. A press is stored per pointer id from
 * down to up, and moves and the release go to the target kept there, which changes only when a
 * scrolling list takes over the drag. Hit tests read rectangles as last laid out, so the handlers
 * for down, up and wheel call layout() before raycast(), while draw_list() relies on its caller
 * for that.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/overlay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/object.h"
#include "engine/ui/scroll.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

enum { deliver_down, deliver_drag, deliver_up };

bool is_root_canvas(const Canvas& c) {
    const Object* p = c.object().parent();
    // The search starts at the parent so that a canvas does not find itself. A nested canvas is
    // left out of the list because the walk from its root canvas reaches it anyway.
    return !p || !p->get_component_in_parent<Canvas>();
}

void walk(Object* o, const std::function<void(Object*)>& fn) { walk_active(o, fn); }

Vec2 xy(Vec3 v) { return {v.x, v.y}; }

using Clip = ScreenBox;

// The clip inside `o`: its own RectMask's rectangle cut by the clip above it.
std::optional<Clip> inner_clip(Object* o, const std::optional<Clip>& clip) {
    auto* mask = o->get_component<RectMask>();
    auto* r = o->get_component<RectTransform>();
    if (!mask || !mask->enabled() || !r) return clip;
    const Clip own = screen_box(*r);
    return clip ? own.cut(*clip) : own;
}

// As walk, with the clip that the RectMasks above each object (not its own) set.
void walk_clipped(Object* o, const std::optional<Clip>& clip,
                  const std::function<void(Object*, const std::optional<Clip>&)>& fn) {
    if (!o->active_in_hierarchy()) return;
    // `fn` gets the clip from above, not the object's own mask, which applies from its children
    // down.
    fn(o, clip);
    std::optional<Clip> inner = inner_clip(o, clip);
    for (Object* ch : o->children()) walk_clipped(ch, inner, fn);
}

// Canvas units to screen pixels at an element (its scale, for skin widths and font sizes).
float px_per_unit(const Object& o) {
    const Vec3 s = o.lossy_scale();
    // The mean of both axes, signs dropped: a scale of (-2, 1) gives 1.5, so a mirrored element
    // keeps positive widths.
    return (std::fabs(s.x) + std::fabs(s.y)) * 0.5f;
}

// The ScrollRect an element lies in (itself included), up to its canvas; null when none.
ScrollRect* scroll_rect_of(Object* o) {
    for (; o; o = o->parent()) {
        // The canvas itself is still checked before the loop stops there, and a disabled
        // ScrollRect is passed over in favour of one further up.
        if (auto* s = o->get_component<ScrollRect>(); s && s->enabled()) return s;
        if (o->get_component<Canvas>()) break;
    }
    return nullptr;
}

// A plain quad over an area of the screen.
UiDrawCommand backdrop_command(const Rect& area, Color color) {
    UiDrawCommand q;
    q.kind = UiDrawCommand::Kind::quad;
    q.corners = {Vec2{area.x, area.y}, {area.x + area.width, area.y}, {area.x + area.width, area.y + area.height},
                 {area.x, area.y + area.height}};
    q.color = color;
    return q;
}

}  // namespace

std::vector<Graphic*> graphics_in_draw_order(const Object& o) {
    std::vector<Graphic*> out = o.get_components<Graphic>();
    // The partition is stable, so graphics of the same group keep their component order, and
    // raycast and drawing agree on which is on top.
    std::stable_partition(out.begin(), out.end(), [](Graphic* g) { return dynamic_cast<Backdrop*>(g) != nullptr; });
    return out;
}

void walk_active(Object* o, const std::function<void(Object*)>& fn) {
    if (!o->active_in_hierarchy()) return;
    fn(o);
    for (Object* ch : o->children()) walk_active(ch, fn);
}

UiSystem& UiSystem::of(Engine& engine) {
    if (auto* s = engine.system<UiSystem>()) return *s;
    return *engine.add_system(std::make_unique<UiSystem>(engine));
}

bool takes_pointer_events(const Object& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        // A Selectable counts even when it is not interactable, so a greyed button still takes the
        // press instead of letting it through to a parent; pointer_up withholds the click.
        if (dynamic_cast<const Selectable*>(c.get()) || (c->hooks() & hook_pointer)) return true;
    }
    return false;
}

std::vector<Canvas*> UiSystem::canvases(bool include_inactive) const {
    std::vector<Canvas*> out;
    for (Object* r : engine_.root_objects())
        for (Canvas* c : r->get_components_in_children<Canvas>(include_inactive))
            if (c->enabled() && is_root_canvas(*c)) out.push_back(c);
    // Stable, so canvases with equal sort_order stay in hierarchy order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    return out;
}

void UiSystem::set_safe_area_insets(const std::string& source, EdgeInsets insets) {
    if (insets == EdgeInsets{}) insets_.erase(source);
    else insets_[source] = insets;
}

void set_device_safe_area(Engine& engine, EdgeInsets insets) {
    UiSystem::of(engine).set_safe_area_insets("device", insets);
    Overlay::of(engine).set_safe_area_insets(insets);
}

EdgeInsets UiSystem::safe_area_insets() const {
    EdgeInsets out;
    for (const auto& [source, i] : insets_) {
        // Insets of different sources overlap rather than add up: 50 and 34 pixels at the bottom
        // give 50, not 84.
        out.left = std::max(out.left, i.left);
        out.right = std::max(out.right, i.right);
        out.top = std::max(out.top, i.top);
        out.bottom = std::max(out.bottom, i.bottom);
    }
    return out;
}

Rect UiSystem::safe_area() const {
    const EdgeInsets i = safe_area_insets();
    // Insets that leave nothing still leave a pixel, so the canvases keep a size.
    const float w = std::max(screen_.x - i.left - i.right, 1.0f), h = std::max(screen_.y - i.top - i.bottom, 1.0f);
    // The origin is pulled back when the insets are too wide: on a screen 100 wide with a left
    // inset of 120, w is 1 and x is 99, so the remaining pixel stays on the screen.
    return {std::min(i.left, screen_.x - w), std::min(i.bottom, screen_.y - h), w, h};
}

void UiSystem::layout() { lay_out(canvases(), safe_area()); }

std::vector<Graphic*> UiSystem::raycast(Vec2 screen) {
    std::vector<Graphic*> hits;
    for (Canvas* c : canvases()) {
        walk_clipped(&c->object(), std::nullopt, [&](Object* o, const std::optional<Clip>& clip) {
            // This skips only the one object, but its descendants get the same clip or a narrower
            // one and drop out as well.
            if (clip && !clip->contains(screen)) return;  // masked away here
            for (Graphic* g : graphics_in_draw_order(*o)) {
                if (!g->enabled() || !g->raycast_target) continue;
                auto* r = g->rect_transform();
                const bool hit = dynamic_cast<Backdrop*>(g) ? c->area().contains(screen)
                                                             : r && r->contains_screen_point(screen);
                if (hit) hits.push_back(g);
            }
        });
    }
    std::reverse(hits.begin(), hits.end());  // drawn last is hit first
    return hits;
}

Object* UiSystem::handler_for(Object* hit) const {
    for (Object* o = hit; o; o = o->parent()) {
        // Checked before the canvas test, so a component on the canvas object itself can still
        // handle the event.
        if (takes_pointer_events(*o)) return o;
        if (o->get_component<Canvas>()) break;
    }
    return nullptr;
}

void UiSystem::deliver(Object* target, int kind, const PointerEvent& e) {
    // Copy the list first: a handler may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components())
        if (c->enabled() && (dynamic_cast<Selectable*>(c.get()) || (c->hooks() & hook_pointer)))
            receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        Component* c = r.get();
        // Checked anew for each receiver, since an earlier one may have removed or disabled this
        // component or deactivated the target.
        if (!c || !c->enabled() || !target->active_in_hierarchy()) continue;
        if (kind == deliver_down) c->on_pointer_down(e);
        else if (kind == deliver_drag) c->on_pointer_drag(e);
        else c->on_pointer_up(e);
    }
}

void UiSystem::pointer_down(int pointer_id, Vec2 screen) {
    if (pointer_id == 0) hover_ = screen;  // the mouse: it hovers where it is let go, too
    layout();
    auto hits = raycast(screen);
    Press p;
    p.press_position = p.last_position = screen;
    // Set even when no object handles the hit, so a press on a bare panel still counts as captured
    // by the UI.
    p.over_ui = !hits.empty();
    // Only the topmost hit is asked for a handler; when it has none, graphics below it do not get
    // the press.
    Object* target = hits.empty() ? nullptr : handler_for(&hits.front()->object());
    p.target = target;
    // Stored before delivery, so a handler that asks pointer_captured() already finds this press.
    presses_[pointer_id] = p;
    if (target) deliver(target, deliver_down, {pointer_id, screen, {0, 0}, screen});
}

void UiSystem::pointer_move(int pointer_id, Vec2 screen) {
    auto it = presses_.find(pointer_id);
    if (it == presses_.end()) return;
    Press& p = it->second;
    Vec2 delta = screen - p.last_position;
    // Updated before the target check, so every delta covers just one move.
    p.last_position = screen;
    Object* t = p.target.get();
    if (!t) return;
    // A press on an entry of a scrolling list (not on a slider, which drags itself) that
    // moves far enough becomes the list's drag; the entry sees its press end, and no click.
    if (!t->get_component<ScrollRect>() && !t->get_component<Slider>() &&
        (screen - p.press_position).length() > drag_threshold) {
        if (ScrollRect* list = scroll_rect_of(t)) {
            deliver(t, deliver_up, {pointer_id, screen, delta, p.press_position});
            p.target = Ref<Object>(&list->object());
            t = &list->object();
        }
    }
    deliver(t, deliver_drag, {pointer_id, screen, delta, p.press_position});
}

void UiSystem::scroll(Vec2 screen, Vec2 delta) {
    layout();
    auto hits = raycast(screen);
    if (hits.empty()) return;
    // The search starts at the hit graphic's object, not at its pointer handler, so the wheel
    // works over plain entries too. A list beneath an unrelated topmost graphic is not scrolled.
    if (ScrollRect* list = scroll_rect_of(&hits.front()->object()))
        list->scroll_by(-delta.y * list->scroll_sensitivity);  // wheel away: back towards the top
}

void UiSystem::pointer_up(int pointer_id, Vec2 screen) {
    if (pointer_id == 0) hover_ = screen;
    auto it = presses_.find(pointer_id);
    if (it == presses_.end()) return;
    // The press is copied and erased before any handler runs, so handlers see the pointer as
    // released and may start a new press under the same id.
    Press p = it->second;
    presses_.erase(it);
    Object* t = p.target.get();
    if (!t) return;
    PointerEvent e{pointer_id, screen, screen - p.last_position, p.press_position};
    deliver(t, deliver_up, e);
    // The up handlers may have moved or hidden things, so what lies under the pointer is worked
    // out afresh before a click is granted.
    layout();
    auto hits = raycast(screen);
    Object* over = hits.empty() ? nullptr : handler_for(&hits.front()->object());
    // After a drag was handed to a list the target is the list, so the entry under the pointer
    // gets no click. The second test catches a target that went away during the up event.
    if (over != t || !p.target) return;
    std::vector<Ref<Selectable>> clicked;
    for (Selectable* s : t->get_components<Selectable>()) clicked.emplace_back(s);
    for (auto& s : clicked)
        if (s && s->is_interactable()) s->on_pointer_click(e);
}

bool UiSystem::pointer_captured(int pointer_id) const {
    auto it = presses_.find(pointer_id);
    // over_ui dates from the press, so the pointer stays captured after it slides off the element.
    return it != presses_.end() && it->second.over_ui;
}

std::vector<UiDrawCommand> UiSystem::draw_list() {
    std::vector<UiDrawCommand> out;
    Object* hovered = nullptr;
    if (hover_)
        if (auto hits = raycast(*hover_); !hits.empty()) hovered = handler_for(&hits.front()->object());
    Selectable* focus = focus_visible_ ? focus_.get() : nullptr;
    if (focus) {
        auto candidates = focus_candidates();
        // A focused widget that has dropped off the candidate list gets no ring and no focus
        // highlight, though focus_ itself is kept.
        if (std::find(candidates.begin(), candidates.end(), focus) == candidates.end()) focus = nullptr;
    }
    ring_for_ = focus;
    for (Canvas* c : canvases()) {
        walk(&c->object(), [&](Object* o) {
            for (Selectable* s : o->get_components<Selectable>()) {
                // Set on every active widget, true or false, so that highlights from the previous
                // call are cleared.
                s->set_highlighted(o == hovered || s == focus);
                s->refresh_tint();
            }
        });
        append_object(&c->object(), std::nullopt, out);
    }
    return out;
}

void UiSystem::append_object(Object* o, const std::optional<Clip>& clip, std::vector<UiDrawCommand>& out) {
    if (!o->active_in_hierarchy()) return;
    // Marks where this subtree's commands begin; the loops below change everything from here to
    // the end of `out`.
    const std::size_t first = out.size();
    auto* r = o->get_component<RectTransform>();
    std::array<Vec2, 4> corners{};
    if (r) {
        auto wc = r->world_corners();
        corners = {xy(wc[0]), xy(wc[1]), xy(wc[2]), xy(wc[3])};
        const float px = px_per_unit(*o);
        for (Graphic* g : graphics_in_draw_order(*o)) {
            if (!g->enabled()) continue;
            if (dynamic_cast<Backdrop*>(g)) {
                if (Canvas* c = o->get_component_in_parent<Canvas>()) out.push_back(backdrop_command(c->area(), g->tinted_color()));
            } else if (auto* img = dynamic_cast<Image*>(g)) append_image_quads(*img, corners, out, px);
            else if (auto* txt = dynamic_cast<Text*>(g); txt && !txt->text.empty())
                out.push_back(text_command(*txt, corners, px));
        }
        // The children have not been appended yet, so this stamps the object's own commands only;
        // each child stamps its own with the clip passed to it.
        if (clip)
            for (std::size_t i = first; i < out.size(); ++i) {
                out[i].clipped = true;
                out[i].clip_min = clip->min;
                out[i].clip_max = clip->max;
            }
    }
    const std::optional<Clip> inner = inner_clip(o, clip);
    for (Object* ch : o->children()) append_object(ch, inner, out);
    // A widget's state shows on all it draws, its caption and icon included.
    Selectable* s = r ? o->get_component<Selectable>() : nullptr;
    if (!s || !s->enabled()) return;
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    const float k = s->visual_scale();
    // Runs after the children are in, so widgets inside widgets compound: an inner scale of 0.9
    // within an outer one of 0.9 ends at 0.81.
    for (std::size_t i = first; i < out.size(); ++i) {
        if (k != 1) scale_command(out[i], centre, k);
        if (!s->interactable && s->grey_when_not_interactable) grey_command(out[i]);
    }
    if (s == ring_for_) {
        // The ring sits just outside the widget, following its rounded outline.
        const float px = px_per_unit(*o);
        const float gap = (focus_ring_width + 2) * px;
        UiDrawCommand ring;
        ring.kind = UiDrawCommand::Kind::quad;
        ring.color = Color::clear();
        ring.border_color = focus_ring_color;
        ring.border_px = focus_ring_width * px;
        float radius = 0;
        for (Graphic* g : o->get_components<Graphic>())
            if (auto* img = dynamic_cast<Image*>(g)) radius = std::max(radius, img->corner_radius * px);
        // With px at 2 and a corner radius of 10 units, gap is 12 and the radius is max(20, 28) +
        // 12 = 40.
        ring.radius = std::max(radius, 14 * px) + gap;
        const Vec2 along = (corners[1] - corners[0]), up = (corners[3] - corners[0]);
        // `a` and `b` are steps of length gap along the widget's own sides, so the ring turns with
        // a rotated widget; the 1e-3 floor avoids dividing by zero for one without width or
        // height.
        const Vec2 a = along * (gap / std::max(along.length(), 1e-3f)), b = up * (gap / std::max(up.length(), 1e-3f));
        ring.corners = {corners[0] - a - b, corners[1] + a - b, corners[2] + a + b, corners[3] - a + b};
        // The ring is made after the loop above, so it needs the widget's scale applied here to
        // keep fitting around it.
        scale_command(ring, centre, k);
        if (clip) {
            ring.clipped = true;
            ring.clip_min = clip->min;
            ring.clip_max = clip->max;
        }
        out.push_back(std::move(ring));
    }
}

}  // namespace engine
