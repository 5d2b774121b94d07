/*
 * Runs the frame and the lifecycle of objects and components. Objects live in objects_, and
 * hierarchy, roots, hook lists and the object_slot_ index refer to them by raw pointer, so an
 * object has to leave those before it is freed. State changes flow through object_activity_changed
 * to enable and disable, which decide what the per-frame passes call. Starts, destroys and scene
 * loads are queued and handled at fixed points of tick, so hooks can ask for them while a pass is
 * running.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

Engine::Engine() = default;

Engine::~Engine() {
    // No hooks run at shutdown. Routine frames may refer to components, so they go first;
    // then the objects (component destructors may still talk to their systems), then systems.
    routines_.clear();
    // roots_ and object_slot_ hold plain pointers, so clearing them frees nothing; the objects are
    // freed by objects_.clear().
    roots_.clear();
    object_slot_.clear();
    objects_.clear();
    system_index_.clear();
    systems_.clear();
}

// Throws rather than returning a default; has_prefs() tells beforehand whether set_prefs supplied
// a store.
Prefs& Engine::prefs() {
    if (!prefs_) throw std::logic_error("Engine has no preference store");
    return *prefs_;
}

// ---------------------------------------------------------------- objects

Object* Engine::create_object(std::string name, Object* parent) {
    Object* raw = add_object(std::move(name), parent, false);
    // Works out active_in_hierarchy_ for the new object. Under a staged parent this is left to
    // finish_staging.
    if (!raw->staged_) object_activity_changed(*raw);
    return raw;
}

Object* Engine::create_staged_object(std::string name, Object* parent) { return add_object(std::move(name), parent, true); }

Object* Engine::add_object(std::string name, Object* parent, bool staged) {
    auto o = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object* raw = o.get();
    // Under a staged parent an object is staged too: it goes live with the rest of the load.
    raw->staged_ = staged || (parent && parent->staged_);
    raw->scene_ = scene_generation_;
    // The size before the push is the index the object is about to get; release_object relies on
    // this map to find it without a search.
    object_slot_[raw] = objects_.size();
    objects_.push_back(std::move(o));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

// Clears the flag on the whole subtree before any hook runs, because object_activity_changed turns
// back at a staged object. One activity pass from the root then wakes parents before children.
void Engine::finish_staging(Object* root) {
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->staged_ = false;
        // Attached while staged, these components were not yet listed for the pause hook.
        for (auto& c : o->components_)
            if (c->hooks_ & hook_application_pause) pause_listeners_.push_back(Ref<Component>(c.get()));
        for (Object* c : o->children_) stack.push_back(c);
    }
    object_activity_changed(*root);
}

void Engine::discard_staged(Object* root) {
    // Walks a copy, since each release_object erases the child from root->children_.
    for (Object* c : std::vector<Object*>(root->children_)) discard_staged(c);
    release_object(root);
}

// Frees in constant time by moving the last object into the gap. With five objects and slot 1
// released, the object in slot 4 moves to slot 1 and its map entry becomes 1. The order of
// objects_ is therefore not creation order.
void Engine::release_object(Object* o) {
    if (o->parent_)
        std::erase(o->parent_->children_, o);
    else
        drop_root(o);
    o->parent_ = nullptr;
    auto it = object_slot_.find(o);
    if (it == object_slot_.end()) return;
    size_t slot = it->second;
    object_slot_.erase(it);
    std::unique_ptr<Object> doomed = std::move(objects_[slot]);  // freed on return, its slot refilled first
    if (slot != objects_.size() - 1) {
        objects_[slot] = std::move(objects_.back());
        object_slot_[objects_[slot].get()] = slot;
    }
    objects_.pop_back();
}

// Ends a component's life but leaves freeing its memory to the caller. A component that never
// awoke gets no on_destroy.
void Engine::end_component(Component& c) {
    routines_.stop_all(&c);
    if (c.awoken_ && (c.hooks_ & hook_on_destroy)) c.on_destroy();
    routines_.stop_all(&c);  // on_destroy may have started one
    c.end_life();
}

void Engine::adopt_root(Object* o) { roots_.push_back(o); }
void Engine::drop_root(Object* o) { std::erase(roots_, o); }

void Engine::keep_across_loads(Object* object) {
    if (!object) return;
    // unload_scene looks at kept_ on roots alone, so a child has to be detached for the flag to
    // count.
    if (object->parent_) object->set_parent(nullptr, true);
    object->kept_ = true;
}

// Flags the whole subtree at once, so name and tag searches skip it for the rest of the frame
// although it still exists.
void Engine::mark_destroying(Object* o) {
    o->destroying_ = true;
    for (Object* c : o->children_) mark_destroying(c);
}

void Engine::destroy(Object* object) {
    if (!object || object->destroying_) return;  // destroying twice is harmless
    mark_destroying(object);
    // Queued as a reference: if the object is freed before its turn, process_destroys reads null
    // and passes over it.
    pending_destroy_objects_.push_back(object->ref());
}

void Engine::destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    pending_destroy_components_.push_back(Ref<Component>(component));
}

// Depth first, the object itself before its children. An inactive or doomed object hides its whole
// subtree from the search.
Object* Engine::find_in(Object* o, std::string_view name) const {
    if (!o->active_in_hierarchy_ || o->destroying_) return nullptr;
    if (o->name_ == name) return o;
    for (Object* c : o->children_)
        if (Object* f = find_in(c, name)) return f;
    return nullptr;
}

// With a path, the first part picks the root and the rest goes to find_child:
// "Canvas/Panel/Button" looks for "Panel/Button" under "Canvas". Roots sharing that name are tried
// in turn until one yields an active object.
Object* Engine::find(std::string_view name_or_path) const {
    size_t slash = name_or_path.find('/');
    if (slash != std::string_view::npos) {
        std::string_view root_name = name_or_path.substr(0, slash);
        for (Object* r : roots_) {
            if (r->name_ != root_name || !r->active_in_hierarchy_ || r->destroying_) continue;
            Object* o = r->find_child(name_or_path.substr(slash + 1));
            if (o && o->active_in_hierarchy_) return o;
        }
        return nullptr;
    }
    for (Object* r : roots_)
        if (Object* f = find_in(r, name_or_path)) return f;
    return nullptr;
}

// With several matches the first in objects_ wins, and that order shifts whenever release_object
// fills a gap.
Object* Engine::find_with_tag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag_ == tag && o->active_in_hierarchy_ && !o->destroying_) return o.get();
    return nullptr;
}

std::vector<Object*> Engine::find_objects_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (o->tag_ == tag && o->active_in_hierarchy_ && !o->destroying_) out.push_back(o.get());
    return out;
}

std::vector<Object*> Engine::root_objects() const { return roots_; }

// ---------------------------------------------------------------- lifecycle

void Engine::component_attached(Component& c) {
    if (c.hooks_ & hook_application_pause) pause_listeners_.push_back(Ref<Component>(&c));
    // On an inactive object awake is put off until activate_components first reaches the
    // component.
    if (!c.object_->active_in_hierarchy_) return;
    c.awoken_ = true;
    if (c.hooks_ & hook_awake) c.awake();
    // Reads the state again because awake may have disabled or destroyed the component, or
    // switched its object off.
    if (c.enabled_ && c.object_->active_in_hierarchy_ && !c.destroying_) enable(c);
}

void Engine::component_set_enabled(Component& c, bool on) {
    // Nothing to do yet in these cases: activate_components reads enabled_ when the object becomes
    // active.
    if (!c.object_->active_in_hierarchy_ || !c.awoken_ || c.object_->staged_) return;
    if (on && !c.destroying_)
        enable(c);
    else
        disable(c);
}

void Engine::object_activity_changed(Object& o) {
    if (o.staged_) return;
    // A root counts as having an active parent. A child whose own active_self_ is false stays
    // inactive when its parent turns active.
    bool parent_active = !o.parent_ || o.parent_->active_in_hierarchy_;
    bool now = parent_active && o.active_self_;
    if (now != o.active_in_hierarchy_) {
        // Set before the hooks run, so they see the new state and a nested call does not repeat
        // the same change.
        o.active_in_hierarchy_ = now;
        if (now)
            activate_components(o);
        else
            deactivate_components(o);
    }
    // A hook above may have changed this object's state again; children follow what it is now.
    for (size_t i = 0; i < o.children_.size(); ++i) object_activity_changed(*o.children_[i]);
}

void Engine::activate_components(Object& o) {
    // Goes by index and rereads the size because awake may attach components. One that
    // component_attached has already woken passes through here without a second awake or
    // on_enable.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroying_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            if (c.hooks_ & hook_awake) c.awake();
        }
        // awake may have switched the object off. The remaining components are then left for the
        // next activation.
        if (!o.active_in_hierarchy_) return;
        if (c.enabled_) enable(c);
    }
}

void Engine::deactivate_components(Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        disable(c);
        // Stopped after on_disable, so routines started there end too. Disabling a single
        // component does not stop its routines; deactivating its object does.
        routines_.stop_all(&c);
    }
}

// The live_enabled_ check gives one on_enable per switch, however often this is called. A first
// start waits for run_pending_starts and so comes after on_enable.
void Engine::enable(Component& c) {
    if (c.live_enabled_) return;
    c.live_enabled_ = true;
    // A component joins the frame lists once it has started, so the passes need no check.
    if (c.started_)
        join_lists(c);
    else if (!c.start_queued_) {
        // Stays set if the component is disabled while waiting, so enabling it again adds no
        // second entry.
        c.start_queued_ = true;
        pending_start_.push_back(Ref<Component>(&c));
    }
    if (c.hooks_ & hook_on_enable) c.on_enable();
}

void Engine::join_lists(Component& c) {
    if (c.hooks_ & hook_update) list_add(list_update, c);
    if (c.hooks_ & hook_late_update) list_add(list_late, c);
    if (c.hooks_ & hook_fixed_update) list_add(list_fixed, c);
}

void Engine::disable(Component& c) {
    if (!c.live_enabled_) return;
    c.live_enabled_ = false;
    // Tries all three lists; list_remove ignores those the component is not in.
    for (int l = 0; l < 3; ++l) list_remove(static_cast<List>(l), c);
    if (c.hooks_ & hook_on_disable) c.on_disable();
}

// list_index_ holds the component's position in each list, negative when absent, which makes
// adding twice harmless.
void Engine::list_add(List l, Component& c) {
    if (c.list_index_[l] >= 0) return;
    c.list_index_[l] = static_cast<int>(lists_[l].items.size());
    lists_[l].items.push_back(&c);
}

void Engine::list_remove(List l, Component& c) {
    int i = c.list_index_[l];
    if (i < 0) return;
    c.list_index_[l] = -1;
    HookList& hl = lists_[l];
    if (hl.iterating) {
        // During a pass the slot is blanked instead of refilled: moving the last component into a
        // slot already visited would make it miss its hook this frame.
        hl.items[static_cast<size_t>(i)] = nullptr;
        hl.dirty = true;
        return;
    }
    // Swap-remove: update order is not part of the contract.
    Component* last = hl.items.back();
    hl.items[static_cast<size_t>(i)] = last;
    // When the removed component is itself the last, its index must stay at -1.
    if (last && last != &c) last->list_index_[l] = i;
    hl.items.pop_back();
}

// Closes the holes while keeping order. With slot 1 of three blank, the component in slot 2 moves
// to slot 1, its index follows, and two items remain.
void Engine::compact(List l) {
    HookList& hl = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < hl.items.size(); ++r) {
        Component* c = hl.items[r];
        if (!c) continue;
        c->list_index_[l] = static_cast<int>(w);
        hl.items[w++] = c;
    }
    hl.items.resize(w);
    hl.dirty = false;
}

// Reads items by index because a hook may add components and make the vector reallocate. iterating
// is a count, so with nested passes the outermost one does the compacting.
template <void (Component::*Hook)()>
void Engine::run_list(List l) {
    HookList& hl = lists_[l];
    ++hl.iterating;
    // Components added during the pass join it next time.
    const size_t n = hl.items.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = hl.items[i]) (c->*Hook)();
    if (--hl.iterating == 0 && hl.dirty) compact(l);
}

void Engine::run_pending_starts() {
    // Starts can enable further components; run those too before the frame goes on.
    constexpr int k_rounds = 16;
    for (int round = 0; round < k_rounds && !pending_start_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        // Taking the queue leaves an empty one for starts requested by this batch, which then form
        // the next round.
        batch.swap(pending_start_);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared even when the start is skipped below, so a component disabled by now can
            // queue again when it is next enabled.
            c->start_queued_ = false;
            if (c->started_ || !c->is_active_and_enabled() || !c->live_enabled_) continue;
            // Set before start(), so if start() disables and re-enables the component, enable()
            // joins the lists directly instead of queuing another start.
            c->started_ = true;
            if (c->hooks_ & hook_start) c->start();
            if (c->live_enabled_ && !c->destroying_) join_lists(*c);
        }
    }
    // Starts that keep enabling more are cut off so a frame always ends; say so.
    if (!pending_start_.empty())
        log_error("start cascade hit its cap of " + std::to_string(k_rounds) + " rounds; " +
                  std::to_string(pending_start_.size()) + " component(s) wait for the next pass");
}

void Engine::set_application_paused(bool paused, PauseCause cause) {
    const bool was = application_paused();
    if (paused) pause_causes_ |= unsigned(cause);
    else pause_causes_ &= ~unsigned(cause);
    // The overall state can change only in the direction of the argument, so past this line paused
    // is also the new state.
    if (application_paused() == was) return;
    each_system([&](System& s) { s.application_paused(*this, paused); });
    std::erase_if(pause_listeners_, [](const Ref<Component>& r) { return !r; });
    // A copy, because a hook may attach components and so grow pause_listeners_. Disabled
    // components and those on inactive objects are told as well, provided they have awoken.
    auto listeners = pause_listeners_;
    for (auto& r : listeners)
        if (Component* c = r.get(); c && c->awoken_ && !c->destroying_) c->on_application_pause(paused);
}

// ---------------------------------------------------------------- destroys

void Engine::destroy_now(Object* o) {
    // Disable the subtree first (on_disable), then on_destroy children before parents.
    if (o->active_in_hierarchy_) {
        // Switching the root off sends on_disable through the active subtree and stops its
        // routines before any on_destroy runs.
        o->active_self_ = false;
        object_activity_changed(*o);
    }
    for (Object* c : std::vector<Object*>(o->children_)) destroy_now(c);
    for (auto& c : o->components_) end_component(*c);
    // Systems hear of it while the object is still allocated, but after its components have ended.
    each_system([&](System& s) { s.object_destroyed(*this, *o); });
    release_object(o);
}

// Each round takes both queues, components before objects. Destroys requested by hooks meanwhile
// land in the emptied queues and make up the next round.
void Engine::process_destroys() {
    constexpr int k_rounds = 16;
    for (int round = 0; round < k_rounds; ++round) {
        if (pending_destroy_components_.empty() && pending_destroy_objects_.empty()) return;
        auto comps = std::move(pending_destroy_components_);
        pending_destroy_components_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            Object& o = c->object();
            disable(*c);
            end_component(*c);
            // This frees the component, so its object was fetched earlier and its list entries
            // were removed by disable.
            std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objs = std::move(pending_destroy_objects_);
        pending_destroy_objects_.clear();
        for (auto& r : objs)
            if (Object* o = r.get()) destroy_now(o);
    }
    // Destroys that keep queuing more are cut off so a frame always ends; say so.
    if (!pending_destroy_components_.empty() || !pending_destroy_objects_.empty())
        log_error("destroy cascade hit its cap of " + std::to_string(k_rounds) + " rounds; " +
                  std::to_string(pending_destroy_objects_.size() + pending_destroy_components_.size()) +
                  " destroy(s) wait for the next pass");
}

// ---------------------------------------------------------------- frame

void Engine::tick(float unscaled_dt) {
    // The first frame starts the clock at 0, so scene-start waits count from 0.00 s.
    if (first_frame_) {
        unscaled_dt = 0;
        first_frame_ = false;
    }
    if (unscaled_dt < 0) unscaled_dt = 0;
    time_.unscaled_delta_time = unscaled_dt;
    // A time_scale of 0 stops scaled time and adds nothing towards fixed steps, while unscaled
    // time runs on.
    time_.delta_time = unscaled_dt * time_.time_scale;
    time_.unscaled_time += unscaled_dt;
    time_.time += time_.delta_time;
    ++time_.frame_count;
    routines_.set_clock(time_.time, time_.unscaled_time, time_.frame_count);

    each_system([&](System& s) { s.frame_begin(*this); });
    // Runs before the starts, so components created by posted work can start in this same frame.
    dispatcher_.drain();
    run_pending_starts();

    // Leftover time carries over: with a fixed_delta_time of 0.02 and 0.05 accumulated, two steps
    // run and about 0.01 waits for the next frame.
    fixed_accumulator_ += time_.delta_time;
    const float frame_delta = time_.delta_time;
    int steps = 0;
    while (fixed_accumulator_ >= time_.fixed_delta_time) {
        // Reached only when the cap is used up and at least one more full step is due; a smaller
        // remainder is kept.
        if (steps == time_.max_fixed_steps_per_frame) {
            fixed_accumulator_ = 0;  // drop the backlog instead of spiralling
            break;
        }
        time_.in_fixed_step = true;
        // Lets fixed_update read the step length from delta_time; the frame's own value is put
        // back after the loop.
        time_.delta_time = time_.fixed_delta_time;
        time_.fixed_time += time_.fixed_delta_time;
        run_list<&Component::fixed_update>(list_fixed);
        each_system([&](System& s) { s.fixed_step(*this, time_.fixed_delta_time); });
        fixed_accumulator_ -= time_.fixed_delta_time;
        ++steps;
    }
    time_.in_fixed_step = false;
    time_.delta_time = frame_delta;

    // Catches components enabled during the fixed steps, so they start before this frame's update.
    run_pending_starts();
    run_list<&Component::update>(list_update);
    routines_.tick();
    run_list<&Component::late_update>(list_late);
    each_system([&](System& s) { s.frame_end(*this); });
    // Freeing waits until the hook passes are over, as their lists hold raw pointers. The scene
    // load comes last, when this frame's destroys have been handled.
    process_destroys();
    process_scene_load();
}

// The first tick adds no time, so it does not count towards seconds: one second at 0.25 gives that
// tick and then four more. The small tolerance avoids an extra frame when rounding leaves the sum
// a hair short. frame_dt must be positive for time to advance.
void Engine::run_for(double seconds, float frame_dt) {
    double end = time_.unscaled_time + seconds;
    if (first_frame_) tick(0);
    while (time_.unscaled_time + 1e-9 < end && !quit_requested_) tick(frame_dt);
}

// ---------------------------------------------------------------- scenes

const std::string& Engine::active_scene_name() const {
    // Gives the returned reference something lasting to point to when no scene is active.
    static const std::string none;
    if (scene_index_ < 0 || scene_index_ >= static_cast<int>(build_list_.size())) return none;
    return build_list_[static_cast<size_t>(scene_index_)].name;
}

// The first of several equal names wins; -1 means no match.
int Engine::scene_index_of(std::string_view name) const {
    for (size_t i = 0; i < build_list_.size(); ++i)
        if (build_list_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Engine::load_scene(int index) {
    if (index < 0 || index >= static_cast<int>(build_list_.size())) {
        log_error("No scene with index " + std::to_string(index) + " in the build list");
        return false;
    }
    // Only notes the request, so true means queued, not loaded. A later valid request in the same
    // frame replaces it.
    pending_scene_ = index;
    return true;
}

bool Engine::load_scene(std::string_view name) {
    int i = scene_index_of(name);
    if (i < 0) {
        log_error("No scene named \"" + std::string(name) + "\" in the build list");
        return false;
    }
    pending_scene_ = i;
    return true;
}

void Engine::unload_scene() {
    // Told first, while the old scene's objects still exist.
    each_system([&](System& s) { s.scene_unloading(*this); });
    // A copy, since destroy_now removes each root from roots_.
    for (Object* r : std::vector<Object*>(roots_))
        if (!r->kept_) destroy_now(r);
    // Destroys requested by on_destroy hooks of the old scene.
    process_destroys();
}

bool Engine::load_scene_now(int index) {
    if (index < 0 || index >= static_cast<int>(build_list_.size())) {
        log_error("No scene with index " + std::to_string(index) + " in the build list");
        return false;
    }
    unload_scene();
    // Raised after the old scene is gone and before the loader runs, so objects the loader creates
    // carry the new number.
    ++scene_generation_;
    scene_index_ = index;
    const SceneInfo& info = build_list_[static_cast<size_t>(index)];
    std::string error;
    // From here on a failure returns false with the old scene already unloaded and scene_index_
    // set to the requested scene.
    if (!loader_) {
        log_error("No scene loader set; cannot load " + info.name);
        return false;
    }
    if (!loader_->load(*this, info, error)) {
        log_error("Scene " + std::to_string(index) + " (" + info.name + ") failed to load: " + error);
        return false;
    }
    char line[160];
    // snprintf cuts the line to fit the buffer, so a very long scene name shortens the message.
    std::snprintf(line, sizeof line, "Scene %d (%s) loaded at %.2f s", index, info.name.c_str(),
                  time_.unscaled_time);
    log_info(line);
    return true;
}

Object* Engine::instantiate(std::string_view template_name, Object* parent) {
    if (!loader_) {
        log_error("No scene loader set; cannot instantiate " + std::string(template_name));
        return nullptr;
    }
    std::string error;
    Object* o = loader_->instantiate(*this, template_name, parent, error);
    if (!o) log_error("Template " + std::string(template_name) + " failed: " + error);
    return o;
}

void Engine::process_scene_load() {
    if (pending_scene_ < 0) return;
    int index = pending_scene_;
    // Cleared before loading, so a load_scene call made by a hook during the load is kept for the
    // next frame.
    pending_scene_ = -1;
    load_scene_now(index);
}

}  // namespace engine
