// Engine: one run of the game (tests make as many as they like; there are no globals).
// It owns the objects, the frame clock, the routine scheduler, the main-thread dispatcher,
// the scene manager and the systems (physics, input, audio, UI) that plug into the frame.
//
// One frame (tick):
//   clock -> dispatcher -> pending starts -> fixed steps (fixed_update, systems) ->
//   pending starts -> update -> routines -> late_update -> systems' frame end ->
//   destroys -> scene load
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/dispatcher.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

class Prefs;

// A subsystem that takes part in the frame.
class System {
public:
    virtual ~System() = default;
    virtual void frame_begin(Engine&) {}            // after the clock, before anything else
    virtual void fixed_step(Engine&, float /*dt*/) {}  // after the components' fixed_update
    virtual void frame_end(Engine&) {}              // after late_update, before destroys
    virtual void object_destroyed(Engine&, Object&) {}
    virtual void scene_unloading(Engine&) {}
    // The app was paused or resumed (Engine::set_application_paused), before the components hear it.
    virtual void application_paused(Engine&, bool /*paused*/) {}
};

// Why the app is paused. A phone pauses an app both when it leaves the screen and when another
// app's view (a full-screen ad) covers it; the app hears one pause and one resume either way,
// but the game may treat the two apart.
enum class PauseCause : unsigned { background = 1u << 0, covered = 1u << 1 };

struct SceneInfo {
    std::string name;
    std::string path;  // scene file
};

// Fills the engine with a scene's objects; returns false with `error` set when it cannot.
class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual bool load(Engine& engine, const SceneInfo& scene, std::string& error) = 0;
    // Makes a live copy of a template (prefab) under `parent`; null with `error` set on failure.
    virtual Object* instantiate(Engine& engine, std::string_view template_name, Object* parent,
                                std::string& error) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- time
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void set_time_scale(float s) { time_.time_scale = s < 0 ? 0 : s; }
    float time_scale() const { return time_.time_scale; }
    // Runs one frame of `unscaled_dt` real-time seconds.
    void tick(float unscaled_dt);
    // Runs frames of `frame_dt` until `seconds` of real time have passed.
    void run_for(double seconds, float frame_dt = 1.0f / 60.0f);

    // --- objects
    Object* create_object(std::string name = "Object", Object* parent = nullptr);
    // Destroyed at the end of the frame, with its children.
    void destroy(Object* object);
    void destroy(Component* component);
    // Keeps the object (a root, or it is made one) across scene loads.
    void keep_across_loads(Object* object);
    // An active object by name, or by path "Root/Child".
    Object* find(std::string_view name_or_path) const;
    Object* find_with_tag(std::string_view tag) const;
    std::vector<Object*> find_objects_with_tag(std::string_view tag) const;
    std::vector<Object*> root_objects() const;
    template <class T>
    T* find_component() const {
        for (Object* r : roots_)
            if (T* t = r->get_component_in_children<T>(false)) return t;
        return nullptr;
    }
    size_t object_count() const { return objects_.size(); }

    // --- routines and the main-thread queue
    RoutineScheduler& routines() { return routines_; }
    Dispatcher& dispatcher() { return dispatcher_; }

    // --- scenes
    void set_build_list(std::vector<SceneInfo> scenes) { build_list_ = std::move(scenes); }
    const std::vector<SceneInfo>& build_list() const { return build_list_; }
    void set_scene_loader(SceneLoader* loader) { loader_ = loader; }
    SceneLoader* scene_loader() const { return loader_; }
    // A live copy of a template under `parent` (null and an error line when it cannot be made).
    Object* instantiate(std::string_view template_name, Object* parent = nullptr);
    // Replaces the current scene at the end of the frame. Returns false (and logs) when there
    // is no such scene in the build list.
    bool load_scene(int index);
    bool load_scene(std::string_view name);
    // Loads now, outside a frame (the first scene of a run, tests).
    bool load_scene_now(int index);
    int active_scene_index() const { return scene_index_; }
    const std::string& active_scene_name() const;
    // Incremented by every load: objects made since belong to it.
    int scene_generation() const { return scene_generation_; }
    int scene_index_of(std::string_view name) const;

    // --- app state
    // Sets or clears one cause. The app is paused while any cause holds; when that changes, the
    // systems and then every component with the on_application_pause hook hear it, so a cover
    // that comes and goes while the app is in the background is no resume of its own.
    void set_application_paused(bool paused, PauseCause cause = PauseCause::background);
    bool application_paused() const { return pause_causes_ != 0; }
    bool application_paused(PauseCause cause) const { return (pause_causes_ & unsigned(cause)) != 0; }
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // --- systems and services
    template <class T>
    T* add_system(std::unique_ptr<T> s) {
        T* raw = s.get();
        system_index_[std::type_index(typeid(T))] = raw;
        systems_.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* system() const {
        auto it = system_index_.find(std::type_index(typeid(T)));
        return it == system_index_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The value this engine keeps under `Tag` (the state behind a class's static, such as a
    // level's stop flag), made with T's default on first use: two engines never share one.
    template <class Tag, class T>
    T& local() {
        std::shared_ptr<void>& slot = locals_[std::type_index(typeid(Tag))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    Prefs& prefs();
    void set_prefs(Prefs* p) { prefs_ = p; }
    bool has_prefs() const { return prefs_ != nullptr; }
    const std::string& data_dir() const { return data_dir_; }
    void set_data_dir(std::string dir) { data_dir_ = std::move(dir); }
    // Where the shipped files (scenes, textures, sounds) are read from.
    const std::string& assets_dir() const { return assets_dir_; }
    void set_assets_dir(std::string dir) { assets_dir_ = std::move(dir); }
    bool headless() const { return headless_; }
    void set_headless(bool h) { headless_ = h; }

    // --- for Object and Component
    void component_attached(Component& c);
    void component_set_enabled(Component& c, bool on);
    void object_activity_changed(Object& o);
    // Runs awake/on_enable for a staged subtree once a scene loader has built it.
    void finish_staging(Object* root);
    // Objects made while staging get no hooks until finish_staging; for scene loaders.
    Object* create_staged_object(std::string name, Object* parent);
    // Removes a staged subtree that failed to build, without running any hook.
    void discard_staged(Object* root);
    void adopt_root(Object* o);
    void drop_root(Object* o);

private:
    enum List { list_update = 0, list_late = 1, list_fixed = 2 };
    struct HookList {
        std::vector<Component*> items;
        bool dirty = false;
        int iterating = 0;
    };

    Object* add_object(std::string name, Object* parent, bool staged);
    // Unlinks the object from its parent (or the roots) and frees it.
    void release_object(Object* o);
    // Routines stopped, on_destroy if it woke, and its references cleared.
    void end_component(Component& c);
    void activate_components(Object& o);
    void deactivate_components(Object& o);
    void enable(Component& c);
    void disable(Component& c);
    void list_add(List l, Component& c);
    void list_remove(List l, Component& c);
    template <void (Component::*Hook)()>
    void run_list(List l);
    void join_lists(Component& c);
    void compact(List l);
    void run_pending_starts();
    void process_destroys();
    void destroy_now(Object* o);
    void process_scene_load();
    void unload_scene();
    void mark_destroying(Object* o);
    Object* find_in(Object* o, std::string_view name) const;

    Time time_;
    bool first_frame_ = true;
    double fixed_accumulator_ = 0;
    RoutineScheduler routines_;
    Dispatcher dispatcher_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::unordered_map<Object*, size_t> object_slot_;
    std::vector<Object*> roots_;
    HookList lists_[3];
    std::vector<Ref<Component>> pending_start_;
    std::vector<Ref<Object>> pending_destroy_objects_;
    std::vector<Ref<Component>> pending_destroy_components_;
    std::vector<Ref<Component>> pause_listeners_;
    std::vector<SceneInfo> build_list_;
    SceneLoader* loader_ = nullptr;
    int scene_index_ = -1;
    int pending_scene_ = -1;
    int scene_generation_ = 0;
    unsigned pause_causes_ = 0;  // PauseCause bits
    bool quit_requested_ = false;
    bool headless_ = true;
    // By index: a system may add another (one made on first use) from inside its hook.
    template <class F>
    void each_system(F&& f) {
        for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
    }
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> system_index_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;
    Prefs* prefs_ = nullptr;
    std::string data_dir_;
    std::string assets_dir_;
};

}  // namespace engine
