// Overlay: boxes drawn over the UI by the front end, for things that in a phone app would be
// views of their own above the game (an SDK's ads and forms). Producers outside the engine fill
// named layers each frame; the front end draws them and routes pointers here before the input,
// so a press on an overlay box, or any press while a modal box is up, never reaches the UI or the
// game beneath. Headless runs fill and hit-test the same items; only nothing is drawn.
//
// Placement is in reference units of a 1280x720 screen, scaled to the window the way the UI's
// canvases are, so an overlay keeps its size relative to the UI.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/edge_insets.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

// Where an item sits in its parent's rectangle (the screen for a top-level item): anchors are
// fractions of the parent, origin bottom-left; the item spans the anchors plus `size`, and its
// pivot sits `offset` from the anchors' point.
struct OverlayPlacement {
    Vec2 anchor_min{0.5f, 0.5f}, anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size;    // reference units
    Vec2 offset;  // reference units

    // Covers the whole parent.
    static OverlayPlacement fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}}; }
    // A box of `size` pinned at `anchor` by the same point of itself ((1, 1): its top-right corner).
    static OverlayPlacement at(Vec2 anchor, Vec2 size, Vec2 offset = {}) { return {anchor, anchor, anchor, size, offset}; }
};

struct OverlayRect {
    Vec2 min, max;  // screen pixels, origin bottom-left
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 size() const { return max - min; }
    Vec2 centre() const { return (min + max) * 0.5f; }
};

struct OverlayItem {
    std::string id;  // unique in its layer; a click needs the up on the item that took the down
    OverlayPlacement place;
    Color fill = Color::clear();
    Color border = Color::clear();
    float border_width = 2;  // reference units
    std::string text;        // centred in the box, wrapped to its width
    Color text_color = Color::white();
    float font_size = 24;  // reference units
    // While shown, every pointer goes to the overlay, wherever it lands.
    bool modal = false;
    std::function<void()> on_click;  // empty: the box still takes the press
    // A modal box's answer to the keys and pad buttons that leave or confirm (Escape, Enter,
    // the pad's B and A), so a player without a pointer is never stuck under it.
    std::function<void()> on_dismiss;
    std::vector<OverlayItem> children;  // placed in this box, drawn and hit above it
    // Placed in the part of its parent inside the screen's safe area (clear of a phone's notch
    // and rounded corners), not in the whole of it: a banner, a close button in a corner.
    bool safe_area = false;
    OverlayRect rect;  // set by the overlay for the current screen
};

// What a front end does with a pointer event it has shown the overlay first.
enum class PointerRoute {
    below,      // not the overlay's: hand it to the input as usual
    taken,      // the overlay's: the input must not see it
    end_below,  // the up of a press that began below while a modal box now covers it: end that
                // press so the game holds no finger, but not over anything it could click
};

class Overlay : public System {
public:
    static constexpr Vec2 reference_resolution{1280, 720};

    // The engine's overlay, added on first use.
    static Overlay& of(Engine& engine) {
        if (auto* o = engine.system<Overlay>()) return *o;
        return *engine.add_system(std::make_unique<Overlay>());
    }

    // Replaces what `layer` shows (an empty list clears it). Layers stack by `order`, higher on
    // top, equal orders by name.
    void set_layer(const std::string& layer, std::vector<OverlayItem> items, int order = 0) {
        Layer& l = layers_[layer];
        l.items = std::move(items);
        l.order = order;
        for (OverlayItem& i : l.items) place(i, {{0, 0}, screen_});
    }
    void clear_layer(const std::string& layer) { layers_.erase(layer); }

    // Top-level items of every layer, bottom first, placed for the current screen.
    std::vector<const OverlayItem*> items() const {
        std::vector<const OverlayItem*> out;
        for (const Layer* l : stacked())
            for (const OverlayItem& i : l->items) out.push_back(&i);
        return out;
    }
    // An item (at any depth) by id, the topmost when layers repeat one; null when none.
    const OverlayItem* find(std::string_view id) const {
        auto s = stacked();
        for (auto it = s.rbegin(); it != s.rend(); ++it)
            for (const OverlayItem& i : (*it)->items)
                if (const OverlayItem* f = find_in(i, id)) return f;
        return nullptr;
    }
    bool empty() const {
        for (const auto& [name, l] : layers_)
            if (!l.items.empty()) return false;
        return true;
    }
    bool modal() const {
        for (const auto& [name, l] : layers_)
            for (const OverlayItem& i : l.items)
                if (i.modal) return true;
        return false;
    }

    Vec2 screen_size() const { return screen_; }
    void set_screen_size(Vec2 s) {
        if (s == screen_ || s.x <= 0 || s.y <= 0) return;
        screen_ = s;
        place_all();
    }
    // The device's own insets (a notch, rounded corners) that safe-area items keep clear of.
    void set_safe_area_insets(EdgeInsets insets) {
        if (insets == insets_) return;
        insets_ = insets;
        place_all();
    }
    EdgeInsets safe_area_insets() const { return insets_; }
    // Reference units to screen pixels, as a 1280x720 canvas laid out in the safe area has (it
    // expands: the safe area is never narrower nor lower than the reference in reference units).
    float scale() const {
        const Vec2 safe{screen_.x - insets_.left - insets_.right, screen_.y - insets_.top - insets_.bottom};
        return std::max(std::min(safe.x / reference_resolution.x, safe.y / reference_resolution.y), 0.01f);
    }

    // Pointer events in screen pixels, origin bottom-left, shown here before the input sees them.
    PointerRoute pointer_down(int pointer, Vec2 p) {
        const OverlayItem* hit = hit_test(p);
        if (!hit && !modal()) return PointerRoute::below;
        presses_[pointer] = hit ? hit->id : std::string();
        return PointerRoute::taken;
    }
    PointerRoute pointer_move(int pointer, Vec2) {
        return presses_.contains(pointer) || modal() ? PointerRoute::taken : PointerRoute::below;
    }
    PointerRoute pointer_up(int pointer, Vec2 p) {
        auto it = presses_.find(pointer);
        if (it == presses_.end()) return modal() ? PointerRoute::end_below : PointerRoute::below;
        std::string pressed = std::move(it->second);
        presses_.erase(it);
        const OverlayItem* hit = hit_test(p);
        if (hit && !pressed.empty() && hit->id == pressed && hit->on_click) {
            // A copy: the action may replace the very layer that holds it.
            auto action = hit->on_click;
            action();
        }
        return PointerRoute::taken;
    }
    // Escape, Enter or the pad's B or A while a modal box is up: the topmost one with an
    // answer gives it. False when no modal box answers.
    bool dismiss() {
        auto s = stacked();
        for (auto l = s.rbegin(); l != s.rend(); ++l)
            for (auto i = (*l)->items.rbegin(); i != (*l)->items.rend(); ++i)
                if (i->modal && i->on_dismiss) {
                    auto action = i->on_dismiss;  // a copy, as for a click
                    action();
                    return true;
                }
        return false;
    }
    // A press and release at one point (tests, scripted input); true when the overlay took it.
    bool click(Vec2 p, int pointer = 0) {
        if (pointer_down(pointer, p) != PointerRoute::taken) return false;
        pointer_up(pointer, p);
        return true;
    }
    // The topmost item under the point, the deepest child first; null when none.
    const OverlayItem* hit_test(Vec2 p) const {
        auto s = stacked();
        for (auto l = s.rbegin(); l != s.rend(); ++l)
            for (auto i = (*l)->items.rbegin(); i != (*l)->items.rend(); ++i)
                if (const OverlayItem* h = hit_in(*i, p)) return h;
        return nullptr;
    }

private:
    struct Layer {
        int order = 0;
        std::vector<OverlayItem> items;
    };

    std::vector<const Layer*> stacked() const {
        std::vector<const Layer*> out;
        for (const auto& [name, l] : layers_) out.push_back(&l);
        std::stable_sort(out.begin(), out.end(), [](const Layer* a, const Layer* b) { return a->order < b->order; });
        return out;
    }
    void place_all() {
        for (auto& [name, l] : layers_)
            for (OverlayItem& i : l.items) place(i, {{0, 0}, screen_});
    }
    void place(OverlayItem& item, OverlayRect parent) const {
        if (item.safe_area) {
            parent.min = {std::max(parent.min.x, insets_.left), std::max(parent.min.y, insets_.bottom)};
            parent.max = {std::min(parent.max.x, screen_.x - insets_.right), std::min(parent.max.y, screen_.y - insets_.top)};
            parent.max = {std::max(parent.max.x, parent.min.x), std::max(parent.max.y, parent.min.y)};
        }
        const float s = scale();
        const Vec2 span = parent.size();
        auto at = [&](Vec2 f) { return Vec2{parent.min.x + span.x * f.x, parent.min.y + span.y * f.y}; };
        const Vec2 a0 = at(item.place.anchor_min), a1 = at(item.place.anchor_max);
        const Vec2 size = (a1 - a0) + item.place.size * s;
        const Vec2 anchor{a0.x + (a1.x - a0.x) * item.place.pivot.x, a0.y + (a1.y - a0.y) * item.place.pivot.y};
        const Vec2 pivot_at = anchor + item.place.offset * s;
        item.rect.min = {pivot_at.x - size.x * item.place.pivot.x, pivot_at.y - size.y * item.place.pivot.y};
        item.rect.max = item.rect.min + size;
        for (OverlayItem& c : item.children) place(c, item.rect);
    }
    static const OverlayItem* hit_in(const OverlayItem& item, Vec2 p) {
        for (auto c = item.children.rbegin(); c != item.children.rend(); ++c)
            if (const OverlayItem* h = hit_in(*c, p)) return h;
        return item.rect.contains(p) ? &item : nullptr;
    }
    static const OverlayItem* find_in(const OverlayItem& item, std::string_view id) {
        if (item.id == id) return &item;
        for (const OverlayItem& c : item.children)
            if (const OverlayItem* f = find_in(c, id)) return f;
        return nullptr;
    }

    std::map<std::string, Layer, std::less<>> layers_;
    std::map<int, std::string> presses_;  // pointer -> id of the item that took its down ("" for none)
    Vec2 screen_ = reference_resolution;
    EdgeInsets insets_;
};

}  // namespace engine
