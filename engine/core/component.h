// Component: behaviour attached to a scene object. The engine calls the hooks below in this
// order: awake (when its object is first active), on_enable, start (once, before its first
// update), then update / fixed_update / late_update each frame, on_disable and on_destroy.
// A hook that a class does not override is never called: the engine keeps per-hook lists and
// only puts a component on the lists of the hooks its class declares.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;
class Object;

// A solid contact reported on its first physics step.
struct Collision {
    Object* other = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 relative_velocity;
};

// A pointer (touch or mouse) event delivered to UI components, in screen pixels (origin bottom-left).
struct PointerEvent {
    int pointer_id = 0;
    Vec2 position;
    Vec2 delta;         // movement since the last event of this pointer
    Vec2 press_position;
};

enum Hook : uint32_t {
    hook_awake = 1u << 0,
    hook_on_enable = 1u << 1,
    hook_start = 1u << 2,
    hook_update = 1u << 3,
    hook_late_update = 1u << 4,
    hook_fixed_update = 1u << 5,
    hook_on_disable = 1u << 6,
    hook_on_destroy = 1u << 7,
    hook_trigger_enter = 1u << 8,
    hook_trigger_stay = 1u << 9,
    hook_trigger_exit = 1u << 10,
    hook_collision_enter = 1u << 11,
    hook_application_pause = 1u << 12,
    hook_pointer = 1u << 13,  // any of on_pointer_down / drag / up: the UI delivers pointer events
};

class Component : public Lifetime {
public:
    Component() = default;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool is_active_and_enabled() const;
    // The registered type name ("GamePlay"), or empty for types added only in code.
    const std::string& type_name() const { return type_name_; }
    uint32_t hooks() const { return hooks_; }

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void fixed_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Object& /*other*/) {}
    virtual void on_trigger_stay(Object& /*other*/) {}
    virtual void on_trigger_exit(Object& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*contact*/) {}
    virtual void on_application_pause(bool /*paused*/) {}
    // Pointer events, delivered by the UI to the element under the pointer.
    virtual void on_pointer_down(const PointerEvent& /*e*/) {}
    virtual void on_pointer_drag(const PointerEvent& /*e*/) {}
    virtual void on_pointer_up(const PointerEvent& /*e*/) {}

    // Timed routines, by name. Routines end when this component is destroyed or its object
    // becomes inactive; a component that is only disabled keeps its routines.
    RoutineId start_routine(std::string name, Routine routine);
    void stop_routine(std::string_view name);
    void stop_all_routines();
    bool is_routine_running(std::string_view name) const;
    // Runs `fn` once after `scaled_seconds`, unless cancelled by name first.
    void invoke(std::string_view name, float scaled_seconds, std::function<void()> fn);
    void cancel_invoke(std::string_view name);
    bool is_invoking(std::string_view name) const;

    template <class T>
    T* get_component() const;

private:
    friend class Engine;
    friend class Object;
    friend class RoutineScheduler;
    // Hot state first, beside the vtable pointer.
    uint32_t hooks_ = 0;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool live_enabled_ = false;  // on_enable has run without a matching on_disable
    bool destroying_ = false;
    int list_index_[3] = {-1, -1, -1};  // positions in the update, late and fixed lists
    std::string type_name_;
    std::vector<uint32_t> routine_slots_;
};

// Which hooks T declares itself (or through a base other than Component): the type of
// &T::hook names the class that declares it.
template <class T>
constexpr uint32_t hooks_of() {
    uint32_t m = 0;
    using C = Component;
    if (!std::is_same_v<decltype(&T::awake), void (C::*)()>) m |= hook_awake;
    if (!std::is_same_v<decltype(&T::on_enable), void (C::*)()>) m |= hook_on_enable;
    if (!std::is_same_v<decltype(&T::start), void (C::*)()>) m |= hook_start;
    if (!std::is_same_v<decltype(&T::update), void (C::*)()>) m |= hook_update;
    if (!std::is_same_v<decltype(&T::late_update), void (C::*)()>) m |= hook_late_update;
    if (!std::is_same_v<decltype(&T::fixed_update), void (C::*)()>) m |= hook_fixed_update;
    if (!std::is_same_v<decltype(&T::on_disable), void (C::*)()>) m |= hook_on_disable;
    if (!std::is_same_v<decltype(&T::on_destroy), void (C::*)()>) m |= hook_on_destroy;
    if (!std::is_same_v<decltype(&T::on_trigger_enter), void (C::*)(Object&)>) m |= hook_trigger_enter;
    if (!std::is_same_v<decltype(&T::on_trigger_stay), void (C::*)(Object&)>) m |= hook_trigger_stay;
    if (!std::is_same_v<decltype(&T::on_trigger_exit), void (C::*)(Object&)>) m |= hook_trigger_exit;
    if (!std::is_same_v<decltype(&T::on_collision_enter), void (C::*)(const Collision&)>)
        m |= hook_collision_enter;
    if (!std::is_same_v<decltype(&T::on_application_pause), void (C::*)(bool)>)
        m |= hook_application_pause;
    if (!std::is_same_v<decltype(&T::on_pointer_down), void (C::*)(const PointerEvent&)> ||
        !std::is_same_v<decltype(&T::on_pointer_drag), void (C::*)(const PointerEvent&)> ||
        !std::is_same_v<decltype(&T::on_pointer_up), void (C::*)(const PointerEvent&)>)
        m |= hook_pointer;
    return m;
}

}  // namespace engine
