// The level buttons of a menu screen, made from the level records when the scene loads, so that
// the number of buttons follows the sets and no scene lists a level. The scene puts the key
// "level_buttons" on the object that holds them:
//
//   "level_buttons": {"sets": ["checkpoint", "timed"], "template": "menu/level_button",
//                     "name": "Level", "number": "Number#Text.text", "columns": 5, "spacing": [170, 120],
//                     "on_click": [{"target": "/Menu#MianMenu", "method": "Select_Level", "arg": "level"}]}
//
// makes as many buttons as the largest of the sets has levels, named Level1, Level2, ..., each a
// copy of the template with its number shown and its clicks bound ("arg": "level" becomes its
// level, from 0; a target starts with "/" as it is written from the file's roots), laid out in
// rows of `columns`, `spacing` apart, centred on the holder.
// Optional: "page": [k, n] holds only the k-th of n equal pages of the levels; "centre_rows":
// true centres a shorter last row; "first": more "set" entries for the first level's button.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

// For the loader; throws engine::SceneError for a malformed value or an unreadable set.
nlohmann::json generate_level_buttons(const std::string& assets_dir, const nlohmann::json& value);
