// The best time and stars on the level buttons of the menu's level panel and of the quick-play
// screen. A button shows them through two children of its template: "Best" (a text) and "Stars"
// (three unlit stars, each with its lit one as child 0, lit from the first); a level never
// completed shows neither.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace best_time_buttons {

inline constexpr const char* best_child = "Best";
inline constexpr const char* stars_child = "Stars";

// One button: level done in `best` seconds (0: never) of `limit` (0: unknown, no stars).
void show_record(engine::Object& button, float best, int limit);

// Button i shows level i of the level set named `set`, from the store and the set's records.
void show_records(engine::Engine& engine, const std::vector<engine::Ref<engine::Object>>& buttons, std::string_view set);

}  // namespace best_time_buttons
