#include "game/missions/finish_points.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/audio.h"
#include "engine/scenes/registry.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/game_play.h"
#include "game/missions/level_common.h"

using namespace engine;

void LevelComplete::reflect(TypeBuilder<LevelComplete> t) {
    t.name("LevelComplete")
        .field("CompletePanel", &LevelComplete::CompletePanel)
        .field("NextBtn", &LevelComplete::NextBtn);
}

// On a truck with a GamePlay the marker is one of the level's steps, and the level ends once.
void LevelComplete::on_trigger_enter(Object& other) {
    log_info("in trigger check");
    if (!other.compare_tag("CubeFinish")) return;
    if (auto* gp = get_component<GamePlay>(); gp && !gp->reach_finish_marker()) return;
    engine().destroy(&other);
    start_routine("Complete", Complete());
}

Routine LevelComplete::Complete() {
    Engine& e = engine();
    AudioListener::set_volume(e, 0);
    GamePlay::StopCo(e) = true;
    // The controller of the level (on this truck, else the scene's) knows whether it is the last.
    LevelController* gp = get_component<GamePlay>();
    if (!gp) gp = level_controller(e);
    const int level = gp ? gp->LevelCheck : keys::Level.get(e.prefs());
    co_await show_completion(e, level, gp && gp->is_last_level(), NextBtn, CompletePanel, gp);
    if (auto* played = get_component<GamePlay>()) played->ending.shown = true;
}
