/*
 * Fills the result panel when it is enabled, from the run record held by the level controller. The
 * record must be in place before the panel shows, since nothing here reads it again later.
 */
#include "game/missions/run_result.h"

#include "engine/core/engine.h"
#include "engine/scenes/registry.h"
#include "game/missions/level_common.h"

using best_times::time_text;

void RunResult::reflect(engine::TypeBuilder<RunResult> t) {
    t.name("RunResult")
        .field("Line", &RunResult::Line)
        .field("Stars", &RunResult::Stars)
        .field("lit", &RunResult::lit)
        .field("unlit", &RunResult::unlit);
}

std::string RunResult::line(const best_times::RunRecord& run) {
    // A best_before of 0 or less means there is no earlier time to quote in the brackets.
    if (run.new_best && run.best_before > 0)
        return std::string(new_best_text) + " " + time_text(run.time) + " (was " + time_text(run.best_before) + ")";
    if (run.new_best) return "Your best: " + time_text(run.time);
    return time_text(run.time) + " \u00b7 best " + time_text(run.best_before);
}

void RunResult::on_enable() {
    const LevelController* level = level_controller(engine());
    if (!level || !level->run_record) return;  // a scene that keeps no times: the panel as designed
    const best_times::RunRecord& run = *level->run_record;
    if (Line) Line->set_text(line(run));
    // With run.stars at 2 and three images, indexes 0 and 1 are lit and 2 is unlit.
    for (std::size_t i = 0; i < Stars.size(); ++i)
        if (Stars[i]) Stars[i]->color = int(i) < run.stars ? lit : unlit;
}
