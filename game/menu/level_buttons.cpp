/*
 * Turns a scene's "level_buttons" value into a JSON array of button objects, one for each level on
 * the requested page. The settings are read first, and required and whole throw SceneError for a
 * bad key. The largest level count among the named sets decides how many buttons there are. Each
 * level then gets a grid position, its own copy of the click bindings and its "set" entries. Level
 * indices count from 0, names and shown numbers from 1.
 */
#include "game/menu/level_buttons.h"

#include <algorithm>

#include "engine/scenes/registry.h"
#include "game/flow/level_set.h"

using engine::SceneError;
using json = nlohmann::json;

namespace {

constexpr int max_buttons = 1000;  // the most levels a set may hold

// The presence test comes first because operator[] on a const json needs the key to exist. The
// result refers into v, so v must outlive it.
const json& required(const json& v, const char* key, bool (json::*kind)() const, const char* what) {
    if (!v.contains(key) || !((v[key]).*kind)()) throw SceneError(std::string("'") + key + "' must be " + what);
    return v[key];
}

// A missing key gives the fallback. The bounds are compared as long long, so a value too big for
// int is refused before get<int> could cut it.
int whole(const json& v, const char* key, int lo, int hi, int fallback) {
    if (!v.contains(key)) return fallback;
    const json& n = v[key];
    if (!n.is_number_integer() || n.get<long long>() < lo || n.get<long long>() > hi)
        throw SceneError(std::string("'") + key + "' must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return n.get<int>();
}

}  // namespace

json generate_level_buttons(const std::string& assets_dir, const json& value) {
    if (!value.is_object()) throw SceneError("expected an object: sets, template, on_click, ...");
    int count = 0;
    for (const json& s : required(value, "sets", &json::is_array, "a list of level set names")) {
        if (!s.is_string() || level_set_index(s.get<std::string>()) < 0) throw SceneError("'sets': " + s.dump() + " is no level set");
        std::string error;
        const int n = level_count(assets_dir, s.get<std::string>(), error);
        if (!error.empty()) throw SceneError(error);
        count = std::max(count, std::min(n, max_buttons));
    }
    const std::string templ = required(value, "template", &json::is_string, "a template name").get<std::string>();
    const std::string name = value.value("name", std::string("Level"));
    const std::string number = value.value("number", std::string("Number#Text.text"));
    const json& clicks = required(value, "on_click", &json::is_array, "a list of bindings");
    const int columns = whole(value, "columns", 1, 100, 5);
    json spacing = value.value("spacing", json::array({170, 120}));
    if (!spacing.is_array() || spacing.size() != 2 || !spacing[0].is_number() || !spacing[1].is_number())
        throw SceneError("'spacing' must be [x, y]");
    const float sx = spacing[0].get<float>(), sy = spacing[1].get<float>();
    int first = 0, last = count;
    if (value.contains("page")) {
        const json& p = value["page"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer() || p[1].get<int>() < 1 ||
            p[0].get<int>() < 0 || p[0].get<int>() >= p[1].get<int>())
            throw SceneError("'page' must be [k, n] with 0 <= k < n");
        // The page size is rounded up, so late pages can be short or empty: 12 levels on 5 pages
        // give per = 3, and page 4 has first = last = 12.
        const int pages = p[1].get<int>(), per = (count + pages - 1) / pages;
        first = std::min(count, p[0].get<int>() * per);
        last = std::min(count, first + per);
    }
    const bool centre_rows = value.value("centre_rows", false);
    const json extra_first = value.value("first", json::object());
    if (!extra_first.is_object()) throw SceneError("'first' must be an object of \"set\" entries");

    json out = json::array();
    const int shown = last - first, rows = (shown + columns - 1) / columns;
    for (int level = first; level < last; ++level) {
        const int j = level - first, row = j / columns, col = j % columns;
        // With centre_rows, 12 buttons in 5 columns leave 2 in the last row, at x = -85 and 85 for
        // a spacing of 170; otherwise that row starts at -340 like a full one.
        const int in_row = centre_rows ? std::min(columns, shown - row * columns) : columns;
        const float x = (static_cast<float>(col) - static_cast<float>(in_row - 1) * 0.5f) * sx;
        const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * sy;
        json bindings = json::array();
        // Taken by value, so that writing the level into "arg" leaves the shared list unchanged
        // for the next button.
        for (json b : clicks) {
            if (!b.is_object()) throw SceneError("'on_click' entries must be bindings");
            if (b.value("arg", json()) == "level") b["arg"] = level;
            bindings.push_back(std::move(b));
        }
        json set{{number, std::to_string(level + 1)}};
        // Runs after the number is set, so an entry in "first" with the same key replaces it.
        if (level == 0) set.update(extra_first);
        out.push_back({{"name", name + std::to_string(level + 1)},
                       {"template", templ},
                       {"set", std::move(set)},
                       {"components", json::array({{{"type", "RectTransform"}, {"anchored_position", json::array({x, y})}},
                                                   {{"type", "Button"}, {"on_click", std::move(bindings)}}})}});
    }
    return out;
}
