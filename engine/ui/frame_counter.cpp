/*
 * Counts frames against unscaled time and shows the rate in a text on a canvas of its own.
 * frame_begin drives it all: it updates the reading, asks shown whether the text is wanted, and
 * creates, shows or hides the objects to match. The toggle component only reads shown and calls
 * choose, so a change appears at the next frame_begin.
 */
#include "engine/ui/frame_counter.h"

#include <cmath>
#include <memory>

#include "engine/core/object.h"
#include "engine/prefs/prefs.h"
#include "engine/scenes/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace engine {

FrameCounter& FrameCounter::of(Engine& engine) {
    if (auto* c = engine.system<FrameCounter>()) return *c;
    return *engine.add_system(std::make_unique<FrameCounter>(engine));
}

bool FrameCounter::shown() const {
    // The run's wish comes first, so the saved value is not even read while it holds.
    if (forced_) return true;
    return !pref_key_.empty() && engine_.has_prefs() && engine_.prefs().get_int(pref_key_) != 0;
}

void FrameCounter::choose(bool on) {
    forced_ = false;
    if (!pref_key_.empty() && engine_.has_prefs()) engine_.prefs().set_int(pref_key_, on ? 1 : 0);
    else forced_ = on;  // nowhere to save it: this run only
}

Text* FrameCounter::text() const { return root_ && root_->active_self() ? text_.get() : nullptr; }

// Runs only once the counter is wanted, so a game that never shows it carries no extra objects.
void FrameCounter::make_objects() {
    Object* root = engine_.create_object("FrameCounter");
    engine_.keep_across_loads(root);
    root->add_component<Canvas>()->sort_order = 1 << 20;  // above every scene's canvases
    Object* label = engine_.create_object("Text", root);
    auto* r = label->add_component<RectTransform>();
    // The bottom-left corner is clear of the buttons and counters of every screen.
    r->apply_layout(*find_layout_preset("bottom_left"));
    r->anchored_position = {6, 1};
    r->size_delta = {120, 24};
    auto* t = label->add_component<Text>();
    t->font_size = 17;
    t->bold = true;
    t->alignment = Text::Align::middle_left;
    t->wrap = false;
    t->color = {1, 1, 0.6f, 1};
    t->outline_color = {0, 0, 0, 0.8f};
    t->outline_width = 2;
    root_ = Ref<Object>(root);
    text_ = Ref<Text>(t);
}

void FrameCounter::frame_begin(Engine& engine) {
    ++frames_;
    elapsed_ += engine.time().unscaled_delta_time;
    if (elapsed_ >= period) {
        // Dividing by the time really elapsed, not by `period`, allows for the last frame
        // overshooting: 31 frames in 0.52 s give 60.
        fps_ = static_cast<int>(std::lround(frames_ / elapsed_));
        frames_ = 0;
        elapsed_ = 0;
    }
    const bool on = shown();
    if (on && !root_) make_objects();
    if (!root_) return;
    // Hiding only deactivates the objects, which are kept for the next time.
    if (root_->active_self() != on) root_->set_active(on);
    if (on) text_->set_text(fps_ > 0 ? std::to_string(fps_) + " FPS" : "-- FPS");
}

void FrameCounterToggle::reflect(TypeBuilder<FrameCounterToggle> t) { t.name("FrameCounterToggle"); }

void FrameCounterToggle::start() {
    auto* toggle = get_component<Toggle>();
    if (!toggle) return;
    FrameCounter& counter = FrameCounter::of(engine());
    // Set without notifying, as this is no choice by the player: choose would clear the run's wish
    // and save a value.
    toggle->set_is_on_without_notify(counter.shown());
    // The listener keeps a reference to the counter, so the counter must outlive the toggle's
    // events.
    toggle->on_value_changed.add_listener([&counter](bool on) { counter.choose(on); });
}

}  // namespace engine
