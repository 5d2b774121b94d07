/*
 * Passes a component's enable, routine and delayed-call requests on to the engine behind its
 * object, so object_ must be set before they are used.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {
namespace {

// Delayed calls share the routine table under names routines cannot take.
std::string invoke_name(std::string_view name) {
    // invoke_name("fire") gives "\x01fire", so stop_routine("fire") leaves a delayed call of that
    // name running.
    std::string s("\x01");
    s += name;
    return s;
}

// fn is taken by value so that it lives in the coroutine frame through the wait; a reference could
// dangle by then.
Routine delayed_call(float seconds, std::function<void()> fn) {
    co_await wait_seconds(seconds);
    fn();
}

}  // namespace

Engine& Component::engine() const { return object_->engine(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    object_->engine().component_set_enabled(*this, on);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroying_ && object_->active_in_hierarchy();
}

RoutineId Component::start_routine(std::string name, Routine routine) {
    if (destroying_ || !object_->active_in_hierarchy()) return {};  // nothing runs on an inactive object
    return engine().routines().start(this, std::move(name), std::move(routine));
}

void Component::stop_routine(std::string_view name) { engine().routines().stop(this, name); }

void Component::stop_all_routines() { engine().routines().stop_all(this); }

bool Component::is_routine_running(std::string_view name) const {
    return object_->engine().routines().is_running(this, name);
}

// On an inactive object start_routine returns an empty id, so fn is dropped, not postponed.
void Component::invoke(std::string_view name, float scaled_seconds, std::function<void()> fn) {
    start_routine(invoke_name(name), delayed_call(scaled_seconds, std::move(fn)));
}

void Component::cancel_invoke(std::string_view name) { stop_routine(invoke_name(name)); }

bool Component::is_invoking(std::string_view name) const { return is_routine_running(invoke_name(name)); }

}  // namespace engine
