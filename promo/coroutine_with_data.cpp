#include "promo/coroutine_with_data.h"

#include "engine/core/engine.h"

CoroutineWithData::CoroutineWithData(engine::Component& owner, engine::Routine target)
    : owner_(&owner) {
    coroutine = owner.start_routine("CoroutineWithData.Run", Run(result_, std::move(target)));
}

std::optional<bool> CoroutineWithData::bool_result() const {
    if (const bool* b = std::any_cast<bool>(result_.get())) return *b;
    return std::nullopt;
}

engine::Routine CoroutineWithData::wait() const {
    // Copies: the routine may outlive this object's scope in the caller.
    engine::RoutineScheduler* routines = &owner_->engine().routines();
    const engine::RoutineId id = coroutine;
    while (routines->running(id)) co_await engine::next_frame();
}

engine::Routine CoroutineWithData::Run(std::shared_ptr<std::any> result, engine::Routine target) {
    // The engine hands a child's values to its parent when the child ends; the last one is
    // the one callers read.
    *result = co_await std::move(target);
}
