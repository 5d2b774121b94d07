/*
 * Flattens canvas trees into a list of on-screen boxes in draw order and answers from it whether
 * something drawn later lies over an element. lay_out has to run first, because the UiSight
 * constructor reads the world corners as they stand and keeps them, so the list does not follow
 * later moves. A cover test is then one forward scan through that list.
 */
#include "engine/ui/ui_sight.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

bool is_shown(const ShownTest& shown, const Object& o) { return shown ? shown(o) : o.active_self(); }

// An image a player cannot see through.
constexpr float opaque_alpha = 0.9f;

}  // namespace

ScreenBox screen_box(const RectTransform& r) {
    const auto c = r.world_corners();
    ScreenBox b{{c[0].x, c[0].y}, {c[0].x, c[0].y}};
    for (Vec3 p : c) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

void lay_out(const std::vector<Canvas*>& canvases, Rect area, const ShownTest& shown) {
    const std::function<void(Object*)> visit = [&](Object* o) {
        if (!is_shown(shown, *o)) return;
        if (auto* r = o->get_component<RectTransform>()) r->layout();
        for (Object* ch : o->children()) visit(ch);
    };
    for (Canvas* c : canvases) {
        c->fit(area);
        visit(&c->object());
    }
}

bool pressable(const Object& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        // For a Selectable only `interactable` counts, even if it also hooks pointer events; the
        // hook flag decides for other components.
        if (auto* s = dynamic_cast<const Selectable*>(c.get()); s ? s->interactable : (c->hooks() & hook_pointer) != 0)
            return true;
    }
    return false;
}

bool readable(const Text& t) {
    return t.enabled() && t.tinted_color().a > 0.05f &&
           std::any_of(t.text.begin(), t.text.end(), [](char ch) { return ch != ' ' && ch != '\n' && ch != '\t'; });
}

UiSight::UiSight(const std::vector<Canvas*>& canvases, const ShownTest& shown, TextBox text_box)
    : text_box_(std::move(text_box)) {
    const std::function<void(Object*, const std::optional<ScreenBox>&)> visit = [&](Object* o,
                                                                                   const std::optional<ScreenBox>& clip) {
        if (!is_shown(shown, *o)) return;
        std::optional<ScreenBox> inner = clip;
        std::size_t at = elements_.size();
        if (auto* r = o->get_component<RectTransform>()) {
            const auto w = r->world_corners();
            Element e{o, {Vec2{w[0].x, w[0].y}, {w[1].x, w[1].y}, {w[2].x, w[2].y}, {w[3].x, w[3].y}}, clip, {}, 0};
            e.box = clip ? screen_box(*r).cut(*clip) : screen_box(*r);
            // The box is already cut by the clip above, so nested masks narrow each other: a mask
            // from 0 to 100 under a clip from 50 to 200 leaves 50 to 100.
            if (auto* mask = o->get_component<RectMask>(); mask && mask->enabled()) inner = e.box;
            index_[o] = at;
            elements_.push_back(e);
        }
        for (Object* ch : o->children()) visit(ch, inner);
        // Without a RectTransform the object added no element and slot `at` may hold its first
        // child, whose subtree_end must not be overwritten.
        if (at < elements_.size() && elements_[at].object == o) elements_[at].subtree_end = elements_.size();
    };
    for (Canvas* c : canvases) visit(&c->object(), std::nullopt);
}

const UiSight::Element* UiSight::find(const Object* o) const {
    auto it = index_.find(o);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

ScreenBox UiSight::text_box(const Element& e, const Text& t) const {
    if (!text_box_) return e.box;
    const ScreenBox b = text_box_(t, e.corners);
    return e.clip ? b.cut(*e.clip) : b;
}

bool UiSight::covered(const Element& e, Vec2 at, bool pointer) const {
    // Starting past the subtree leaves out the element, its descendants and what was drawn before
    // it, ancestors included.
    for (std::size_t i = e.subtree_end; i < elements_.size(); ++i) {
        const Element& f = elements_[i];
        for (const Graphic* g : f.object->get_components<Graphic>()) {
            if (!g->enabled()) continue;
            // A backdrop lies over its whole canvas, the rest over their own box.
            const Canvas* c = dynamic_cast<const Backdrop*>(g) ? f.object->get_component_in_parent<Canvas>() : nullptr;
            // contains() counts the edges, so a box cut down to a line would still match points on
            // it without the empty test.
            if (c ? !c->area().contains(at) : f.box.empty() || !f.box.contains(at)) continue;
            const bool solid = (dynamic_cast<const Image*>(g) || c) && g->tinted_color().a >= opaque_alpha;
            // A raycast target stops the pointer however transparent it is; the eye needs an image
            // or canvas backdrop of alpha 0.9 or more.
            if (pointer ? g->raycast_target : solid) return true;
        }
    }
    return false;
}

}  // namespace engine
