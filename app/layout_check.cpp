#include "app/layout_check.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "ads/ads_overlay.h"
#include "ads/ads_sdk_service.h"
#include "app/level_runs.h"
#include "engine/core/log.h"
#include "engine/gl/imgui_ui.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_sight.h"
#include "engine/ui/ui_system.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"

using namespace engine;

namespace {

// A scene as the game reaches it: its index and the level set it plays.
struct SceneVisit {
    std::string name;
    int index;
    int level_set = 0;
};

// A state of a scene: as it starts (no focus), or with one object shown (a panel, a page, a
// button that appears later), with what the game shows around it.
class ShownState {
public:
    explicit ShownState(Object* focus) {
        for (Object* o = focus; o; o = o->parent()) forced_.insert(o);
        // A panel replaces the panels beside it: the menu shows one screen at a time.
        for (Object* o = focus; o && o->parent(); o = o->parent())
            if (o->get_component<UiPanel>())
                for (Object* sibling : o->parent()->children())
                    if (sibling != o && sibling->get_component<UiPanel>()) hidden_.insert(sibling);
    }
    bool operator()(const Object& o) const {
        return !hidden_.contains(&o) && (o.active_self() || forced_.contains(&o));
    }
    bool chain_shown(const Object& o) const {
        for (const Object* p = &o; p; p = p->parent())
            if (!(*this)(*p)) return false;
        return true;
    }

private:
    std::set<const Object*> forced_, hidden_;
};

// The objects worth a state of their own: every panel, and every part of a canvas that the
// game shows later.
std::vector<Object*> focus_objects(const std::vector<Canvas*>& canvases) {
    std::vector<Object*> out;
    const std::function<void(Object*)> visit = [&](Object* o) {
        if (o->get_component<RectTransform>() && (!o->active_self() || o->get_component<UiPanel>())) out.push_back(o);
        for (Object* ch : o->children()) visit(ch);
    };
    for (Canvas* c : canvases) visit(&c->object());
    return out;
}

std::string banner_name(const ads_sdk::VisibleBanner& b) {
    return std::string(ads_sdk::to_string(b.size.kind)) + " " + std::to_string(b.size.width) + "x" +
           std::to_string(b.size.height) + " @" + ads_sdk::to_string(b.position);
}

bool is_strip(const ads_sdk::VisibleBanner& b) {
    return b.position == ads_sdk::AdPosition::top || b.position == ads_sdk::AdPosition::bottom;
}

// The banners the game shows, alone and together: the small adaptive banner at the top (menu,
// pause, levels), the small banner where it is loaded (top), the medium banner in the
// bottom-right corner beside the menu panels, the pause menu and the end screens, and the top
// banner with the medium one, as the menu panels have them.
std::vector<ads_sdk::VisibleState> banner_sets(int screen_width) {
    using ads_sdk::AdPosition;
    using ads_sdk::AdSize;
    auto banner = [](AdSize size, AdPosition at) { return ads_sdk::VisibleBanner{"check", size, at, true, {}}; };
    const auto top = banner(AdSize::anchored_adaptive(screen_width), AdPosition::top);
    const auto small = banner(AdSize::banner(), AdPosition::top);
    const auto medium = banner(AdSize::medium_rectangle(), AdPosition::bottom_right);
    std::vector<ads_sdk::VisibleState> sets(4);
    sets[0].banners = {top};
    sets[1].banners = {small};
    sets[2].banners = {medium};
    sets[3].banners = {top, medium};
    return sets;
}

// Glyph boxes measured with the fonts the window draws with.
class TextMeasure {
public:
    TextMeasure() : context_(ImGui::CreateContext()) { fonts_.set_settle_frames(0); }  // every size exact: nothing is drawn
    ~TextMeasure() { ImGui::DestroyContext(context_); }
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    static UiDrawCommand command(const Text& t, const std::array<Vec2, 4>& corners) {
        const Vec3 s = t.object().lossy_scale();
        return text_command(t, corners, (std::fabs(s.x) + std::fabs(s.y)) * 0.5f);
    }
    // Bakes the sizes these texts need, before any is measured.
    void prepare(const std::vector<UiDrawCommand>& texts) { fonts_.prepare(texts); }
    ScreenBox operator()(const Text& t, const std::array<Vec2, 4>& corners) const {
        const auto [lo, hi] = text_block(fonts_, command(t, corners));
        return {lo, hi};
    }

private:
    ImGuiContext* context_;
    UiFonts fonts_;
};

struct Widget {
    const UiSight::Element* element;
    ScreenBox box;
};

// What a player can press or must read in this sight: pressables a press reaches, and texts
// outside them that are not under an opaque image.
std::vector<Widget> widgets_in(const UiSight& sight) {
    std::vector<Widget> out;
    for (const UiSight::Element& e : sight.elements()) {
        if (e.box.empty()) continue;
        if (pressable(*e.object)) {
            if (!sight.hidden_from_pointer(e)) out.push_back({&e, e.box});
            continue;
        }
        auto* t = e.object->get_component<Text>();
        if (!t || !readable(*t)) continue;
        bool in_pressable = false;
        for (const Object* p = e.object->parent(); p && !in_pressable; p = p->parent()) in_pressable = pressable(*p);
        const ScreenBox box = sight.text_box(e, *t);
        if (!in_pressable && !box.empty() && !sight.hidden_from_eye(e, box)) out.push_back({&e, box});
    }
    return out;
}

bool within(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The element of the topmost panel shown (null: no panel is up).
const UiSight::Element* topmost_panel(const UiSight& sight) {
    const UiSight::Element* top = nullptr;
    for (const UiSight::Element& e : sight.elements())
        if (auto* p = e.object->get_component<UiPanel>(); p && p->enabled()) top = &e;
    return top;
}

}  // namespace

std::vector<CoveredWidget> covered_in_scene(Engine& e, const std::string& scene) {
    std::map<std::string, CoveredWidget> found;  // by path and banner
    UiSystem& ui = UiSystem::of(e);
    auto& ads = install_ads_sdk(e);
    const std::vector<Canvas*> canvases = ui.canvases(true);
    std::vector<Object*> focuses = focus_objects(canvases);
    focuses.insert(focuses.begin(), nullptr);  // the scene as it starts
    const auto sets = banner_sets(ads.sdk.config().screen_width);
    TextMeasure measure;
    Overlay placed;
    placed.set_screen_size(ui.screen_size());
    placed.set_safe_area_insets(Overlay::of(e).safe_area_insets());
    for (Object* focus : focuses) {
        const ShownState shown(focus);
        std::vector<Canvas*> drawn;
        for (Canvas* c : canvases)
            if (shown.chain_shown(c->object())) drawn.push_back(c);
        const ShownTest test = [&shown](const Object& o) { return shown(o); };
        for (const ads_sdk::VisibleState& set : sets) {
            placed.set_layer(ads_overlay_layer, ads_overlay_items(set, ads.sdk));
            ui.set_safe_area_insets(ads_overlay_layer, banner_insets(set, placed));
            lay_out(drawn, ui.safe_area(), test);
            const UiSight sight(drawn, test, [&measure](const Text& t, const auto& corners) { return measure(t, corners); });
            std::vector<UiDrawCommand> texts;
            for (const UiSight::Element& el : sight.elements())
                if (auto* t = el.object->get_component<Text>(); t && readable(*t))
                    texts.push_back(TextMeasure::command(*t, el.corners));
            measure.prepare(texts);
            const std::vector<Widget> widgets = widgets_in(sight);
            const UiSight::Element* panel = topmost_panel(sight);
            for (const ads_sdk::VisibleBanner& b : set.banners) {
                const OverlayItem* item = placed.find(ads_banner_item_id(b));
                if (!item || (!is_strip(b) && !panel)) continue;
                const ScreenBox ad{item->rect.min, item->rect.max};
                for (const Widget& w : widgets) {
                    if (!is_strip(b) && !within(w.element->object, panel->object)) continue;  // beside the panel
                    const ScreenBox under = w.box.cut(ad);
                    const Vec2 size = under.max - under.min;
                    if (size.x <= 0.5f || size.y <= 0.5f) continue;
                    const std::string name = banner_name(b), path = w.element->object->path();
                    CoveredWidget& row = found[path + "\n" + name];
                    row = {scene, path, name, {std::max(row.overlap.x, size.x), std::max(row.overlap.y, size.y)}};
                }
            }
        }
    }
    ui.set_safe_area_insets(ads_overlay_layer, {});
    ui.layout();
    std::vector<CoveredWidget> out;
    for (auto& [key, row] : found) out.push_back(std::move(row));
    return out;
}

std::vector<CoveredWidget> covered_widgets(Engine& e) {
    const std::vector<SceneVisit> visits = {
        {"Loading", scenes::loading},
        {"Menu", scenes::menu},
        {"Gameplay (checkpoint)", scenes::gameplay, 0},
        {"Gameplay (timed)", scenes::gameplay, 1},
        {"Level Selection", e.scene_index_of("Level Selection")},
    };
    std::vector<CoveredWidget> out;
    for (const SceneVisit& v : visits) {
        if (v.index < 0) continue;
        keys::LevelSet.set(e.prefs(), v.level_set);
        keys::Level.set(e.prefs(), 0);
        if (!e.load_scene_now(v.index)) {
            log_error("Layout check: the scene " + v.name + " did not load");
            continue;
        }
        if (v.index == scenes::gameplay) write_garage_defaults(e);
        e.run_for(1.0);  // its start-up: panels shown, texts filled in
        for (CoveredWidget& row : covered_in_scene(e, v.name)) out.push_back(std::move(row));
    }
    return out;
}

int run_layout_check(Engine& e) {
    log_set_stdout(false);  // the rows are the output; the log file keeps every line
    const std::vector<CoveredWidget> rows = covered_widgets(e);
    std::size_t scene_w = 5, path_w = 6, banner_w = 6;
    for (const CoveredWidget& r : rows) {
        scene_w = std::max(scene_w, r.scene.size());
        path_w = std::max(path_w, r.path.size());
        banner_w = std::max(banner_w, r.banner.size());
    }
    auto cell = [](const std::string& s, std::size_t w) { return s + std::string(w - s.size() + 2, ' '); };
    if (!rows.empty()) std::printf("%s%s%soverlap\n", cell("scene", scene_w).c_str(), cell("object", path_w).c_str(), cell("banner", banner_w).c_str());
    for (const CoveredWidget& r : rows)
        std::printf("%s%s%s%.0fx%.0f px\n", cell(r.scene, scene_w).c_str(), cell(r.path, path_w).c_str(),
                    cell(r.banner, banner_w).c_str(), r.overlap.x, r.overlap.y);
    std::printf("%zu %s under a banner\n", rows.size(), rows.size() == 1 ? "widget" : "widgets");
    return rows.empty() ? 0 : 1;
}
