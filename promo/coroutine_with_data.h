// Runs a routine on a component and keeps the value it produced last, so a caller can
// wait for the routine and then read its outcome (an icon download's true or false).
#pragma once
#include <any>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class CoroutineWithData {
public:
    // Starts Run on `owner` at once.
    CoroutineWithData(engine::Component& owner, engine::Routine target);

    // The running Run; wait with `co_await cd.wait()`.
    engine::RoutineId coroutine;

    // The value the wrapped routine produced last (empty until it produced one).
    const std::any& result() const { return *result_; }
    // The result as a bool; none when the last value was not a bool.
    std::optional<bool> bool_result() const;

    // Ends one frame after Run has ended.
    engine::Routine wait() const;

private:
    // The box is shared with Run, so Run never writes into a caller that has gone.
    static engine::Routine Run(std::shared_ptr<std::any> result, engine::Routine target);

    engine::Component* owner_;
    std::shared_ptr<std::any> result_ = std::make_shared<std::any>();
};
