#include "engine/ui/ui_system.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

enum { deliver_down, deliver_drag, deliver_up };

bool is_root_canvas(const Canvas& c) {
    const Object* p = c.object().parent();
    return !p || !p->get_component_in_parent<Canvas>();
}

// Depth first over the active part of a canvas tree, parents before children.
void walk(Object* o, const std::function<void(Object*)>& fn) {
    if (!o->active_in_hierarchy()) return;
    fn(o);
    for (Object* ch : o->children()) walk(ch, fn);
}

Vec2 xy(Vec3 v) { return {v.x, v.y}; }

}  // namespace

UiSystem& UiSystem::of(Engine& engine) {
    if (auto* s = engine.system<UiSystem>()) return *s;
    return *engine.add_system(std::make_unique<UiSystem>(engine));
}

bool takes_pointer_events(const Object& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<const Selectable*>(c.get()) || (c->hooks() & hook_pointer)) return true;
    }
    return false;
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (Object* r : engine_.root_objects())
        for (Canvas* c : r->get_components_in_children<Canvas>())
            if (c->enabled() && is_root_canvas(*c)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    return out;
}

void UiSystem::layout() {
    for (Canvas* c : canvases()) {
        c->fit(screen_);
        walk(&c->object(), [](Object* o) {
            if (auto* r = o->get_component<RectTransform>()) r->layout();
        });
    }
}

std::vector<Graphic*> UiSystem::raycast(Vec2 screen) {
    std::vector<Graphic*> hits;
    for (Canvas* c : canvases()) {
        walk(&c->object(), [&](Object* o) {
            for (Graphic* g : o->get_components<Graphic>()) {
                if (!g->enabled() || !g->raycast_target) continue;
                auto* r = g->rect_transform();
                if (r && r->contains_screen_point(screen)) hits.push_back(g);
            }
        });
    }
    std::reverse(hits.begin(), hits.end());  // drawn last is hit first
    return hits;
}

Object* UiSystem::handler_for(Object* hit) const {
    for (Object* o = hit; o; o = o->parent()) {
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
        if (!c || !c->enabled() || !target->active_in_hierarchy()) continue;
        if (kind == deliver_down) c->on_pointer_down(e);
        else if (kind == deliver_drag) c->on_pointer_drag(e);
        else c->on_pointer_up(e);
    }
}

void UiSystem::pointer_down(int pointer_id, Vec2 screen) {
    layout();
    auto hits = raycast(screen);
    Press p;
    p.press_position = p.last_position = screen;
    p.over_ui = !hits.empty();
    Object* target = hits.empty() ? nullptr : handler_for(&hits.front()->object());
    p.target = target;
    presses_[pointer_id] = p;
    if (target) deliver(target, deliver_down, {pointer_id, screen, {0, 0}, screen});
}

void UiSystem::pointer_move(int pointer_id, Vec2 screen) {
    auto it = presses_.find(pointer_id);
    if (it == presses_.end()) return;
    Press& p = it->second;
    Vec2 delta = screen - p.last_position;
    p.last_position = screen;
    if (Object* t = p.target.get()) deliver(t, deliver_drag, {pointer_id, screen, delta, p.press_position});
}

void UiSystem::pointer_up(int pointer_id, Vec2 screen) {
    auto it = presses_.find(pointer_id);
    if (it == presses_.end()) return;
    Press p = it->second;
    presses_.erase(it);
    Object* t = p.target.get();
    if (!t) return;
    PointerEvent e{pointer_id, screen, screen - p.last_position, p.press_position};
    deliver(t, deliver_up, e);
    layout();
    auto hits = raycast(screen);
    Object* over = hits.empty() ? nullptr : handler_for(&hits.front()->object());
    if (over != t || !p.target) return;
    std::vector<Ref<Selectable>> clicked;
    for (Selectable* s : t->get_components<Selectable>()) clicked.emplace_back(s);
    for (auto& s : clicked)
        if (s && s->is_interactable()) s->on_pointer_click(e);
}

bool UiSystem::pointer_captured(int pointer_id) const {
    auto it = presses_.find(pointer_id);
    return it != presses_.end() && it->second.over_ui;
}

std::vector<UiDrawCommand> UiSystem::draw_list() {
    std::vector<UiDrawCommand> out;
    for (Canvas* c : canvases()) {
        walk(&c->object(), [&](Object* o) {
            for (Selectable* s : o->get_components<Selectable>()) s->refresh_tint();
        });
        walk(&c->object(), [&](Object* o) {
            auto* r = o->get_component<RectTransform>();
            if (!r) return;
            auto wc = r->world_corners();
            std::array<Vec2, 4> corners{xy(wc[0]), xy(wc[1]), xy(wc[2]), xy(wc[3])};
            for (Graphic* g : o->get_components<Graphic>()) {
                if (!g->enabled()) continue;
                if (auto* img = dynamic_cast<Image*>(g)) {
                    append_image_quads(*img, corners, out);
                } else if (auto* txt = dynamic_cast<Text*>(g)) {
                    if (txt->text.empty()) continue;
                    UiDrawCommand cmd;
                    cmd.kind = UiDrawCommand::Kind::text;
                    cmd.text = txt->text;
                    cmd.color = txt->tinted_color();
                    cmd.box_min = {std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x}),
                                   std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y})};
                    cmd.box_max = {std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x}),
                                   std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y})};
                    cmd.font_px = txt->font_size * std::fabs(o->lossy_scale().y);
                    cmd.alignment = txt->alignment;
                    cmd.wrap = txt->wrap;
                    out.push_back(std::move(cmd));
                }
            }
        });
    }
    return out;
}

}  // namespace engine
