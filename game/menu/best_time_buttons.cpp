/*
 * Fills level buttons from the saved best times. show_records loads the set's time limits once,
 * then pairs button, stored time and limit by index and lets show_record switch the button's
 * children on or off. The time line, star row and marker may each be absent from a button.
 */
#include "game/menu/best_time_buttons.h"

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "game/flow/best_times.h"
#include "game/flow/level_set.h"

namespace best_time_buttons {

void show_record(engine::Object& button, float best, int limit) {
    const bool done = best > 0;
    if (engine::Object* line = button.find_child(best_child)) {
        line->set_active(done);
        if (auto* text = line->get_component<engine::Text>()) text->set_text(done ? best_times::time_text(best) : "");
    }
    const int stars = best_times::stars(best, limit);
    if (engine::Object* row = button.find_child(stars_child)) {
        row->set_active(stars > 0);
        // With 2 stars, the lit images of children 0 and 1 go on and that of child 2 goes off.
        for (int i = 0; i < row->child_count(); ++i)
            if (engine::Object* lit = row->child(i)->child(0)) lit->set_active(i < stars);
    }
    // The frontier's "PLAY" sits where the time goes; a level already won says its time instead.
    if (engine::Object* play = button.find_child("Marker/Next")) play->set_active(!done);
}

void show_records(engine::Engine& engine, const std::vector<engine::Ref<engine::Object>>& buttons, std::string_view set) {
    std::string error;
    const std::vector<int> limits = level_time_limits(engine.assets_dir(), set, error);
    if (!error.empty()) engine::log_error("Level buttons: " + error + "; they show no stars");
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // An empty slot is skipped but still uses up its index, keeping later buttons on their own
        // levels.
        if (!buttons[i]) continue;
        const float best = keys::BestTime(set, int(i)).get(engine.prefs());
        show_record(*buttons[i], best, i < limits.size() ? limits[i] : 0);
    }
}

}  // namespace best_time_buttons
