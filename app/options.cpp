/*
 * Turns the command-line words into an Options, or into one error sentence for the user.
 * parse_options walks the words once from left to right, and options with a structured value go
 * through small parsers that accept the whole text or refuse it. Rules that tie two options
 * together run after the walk, so the order of the words does not matter. The first problem ends
 * the parse with false, and by then the Options may already hold the earlier words, so a caller
 * must drop it on failure.
 */
#include "app/options.h"

#include "app/presses.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "ads/admob_ads_manager.h"
#include "game/flow/level_set.h"
#include "game/flow/prefs_keys.h"
#include "kits/analytics/analytics.h"

// One string literal with static lifetime, so the caller has nothing to free. main prints it to
// stdout for --help and to stderr after a parse error. A new branch in parse_options needs its
// line here too, since nothing ties the two together.
const char* usage_text() {
    return "Usage: pickup [options]\n"
           "  --headless            run without a window (simulated clock, as fast as it can)\n"
           "  --seconds N           stop after N seconds of game time and exit 0\n"
           "  --data-dir DIR        where the preferences, caches, events and log are kept\n"
           "  --assets DIR          where the game's files are (default: beside the program)\n"
           "  --scene NAME|INDEX|FILE.json\n"
           "                        start from this scene (or scene file) instead of scene 0\n"
           "  --screenshot FILE     write a PNG of the last frame (with --seconds; needs a window)\n"
           "  --window WxH          window size in pixels (default 1280x720)\n"
           "  --safe-area L,T,R,B   a phone's notch and rounded corners: pixels from the left, top,\n"
           "                        right and bottom edges that the UI and the banners keep clear of\n"
           "  --demo drive          drive the demo course by autopilot\n"
           "  --ads-config FILE     scripted ads SDK behaviour (JSON)\n"
           "  --ads-remote-config 0|1  the ads remote setting: 0 stops interstitial and rewarded\n"
           "                        loads (default 1)\n"
           "  --set PATH:TYPE.FIELD=VALUE  override a scene-set field when its scene loads, e.g.\n"
           "                        MenuCanvas/MoreApps:MoreAppsHandler.configFileUrl=URL\n"
           "  --offline             behave as if the device had no network\n"
           "  --first-frame         quit as soon as the first frame is shown (start-up timing)\n"
           "  --no-vsync            draw frames as fast as they come\n"
           "  --gles                draw on an OpenGL ES 3.0 context (as a phone does) instead of\n"
           "                        OpenGL 3.3 core; also taken when 3.3 core cannot be made\n"
           "  --show-fps            show the frame counter this run (the settings panel saves a choice)\n"
           "  --level N             start the level scene at level N (from 0)\n"
           "  --autopilot           the autopilot plays the level; exit 0 when completed, 1 when not\n"
           "  --check-levels        play every level by autopilot from a fresh data folder, one row each\n"
           "  --check-layout        lay every scene and panel out with each banner the game shows\n"
           "                        (in a window of --window's size);\n"
           "                        one row per widget a banner covers; exit 0 only when none\n"
           "  --level-set S         with --level or --check-levels: checkpoint (default), timed, parking or stunt\n"
           "  --pref KEY=NUMBER     write a saved value first (Weather=1, Time=2, Sound=0.5); repeatable\n"
           "  --analytics-check S   the analytics dependency check answers S (available,\n"
           "                        unavailable_missing, unavailable_disabled, ...)\n"
           "  --press PATH@SECONDS  click the button at PATH (e.g. MenuCanvas/Main/Play) at that time;\n"
           "                        repeat it to walk through screens; PATH may be a shown ad's\n"
           "                        close button, ads.full_screen.close\n"
           "  --key KEY@FROM-TO     hold a key, by its SDL name (Up, Space, W, Left Shift), from one\n"
           "                        time to another, e.g. Up@1-40; repeatable, headless too\n"
           "  --help                show this text\n";
}

// Tries the places in order and only builds a path; it creates no folder. A variable that is set
// but empty counts as unset, otherwise XDG_DATA_HOME="" would give "/pickup" at the root of the
// disk. With neither variable usable, the folder is relative to the current directory.
std::string default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pickup";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pickup";
    return "./pickup-data";
}

namespace {
// "1920x1080": two whole numbers of pixels, each in a size a window can have.
bool parse_window_size(const std::string& v, int& w, int& h) {
    // Splits at the first 'x', so in "10x20x30" the second side is "20x30", which the digit test
    // refuses.
    const size_t x = v.find('x');
    if (x == std::string::npos) return false;
    auto side = [](const std::string& s, int& out) {
        // The digit test also refuses signs, spaces and decimals. The limit of five characters
        // keeps std::stoi from throwing: 99999 is the largest number that reaches it, and the
        // range test then turns that away.
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(s);
        return out >= 64 && out <= 16384;
    };
    // Both sides go into locals first, so a bad height does not leave a new width in the caller's
    // options.
    int a = 0, b = 0;
    if (!side(v.substr(0, x), a) || !side(v.substr(x + 1), b)) return false;
    w = a;
    h = b;
    return true;
}

// "L,T,R,B": four whole numbers of pixels.
bool parse_safe_area(const std::string& v, engine::EdgeInsets& out) {
    float edges[4] = {};
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three parts end at a comma, and a missing one fails the parse. The fourth runs
        // to the end of the text, so a fifth number leaves a comma inside it and fails the digit
        // test below.
        const size_t end = i < 3 ? v.find(',', at) : v.size();
        if (end == std::string::npos) return false;
        const std::string part = v.substr(at, end - at);
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        edges[i] = static_cast<float>(std::stoi(part));
        at = end + 1;
    }
    // The text gives left, top, right, bottom, while the struct is filled left, right, top,
    // bottom, hence the swapped middle indices: "132,0,132,63" becomes {132, 132, 0, 63}.
    out = {edges[0], edges[2], edges[1], edges[3]};
    return true;
}

// "KEY=NUMBER" for --pref. A key the game uses takes a number of its kind within its range; any
// other key an integer of 32 bits or, written with a decimal point, a float.
bool parse_pref(const std::string& v, Options::Pref& out, std::string& error) {
    // Without '=' the find gives npos, so the key is the whole text and the number is empty, which
    // the test below refuses.
    const size_t eq = v.find('=');
    const std::string key = v.substr(0, eq);
    const std::string number = eq == std::string::npos ? "" : v.substr(eq + 1);
    char* end = nullptr;
    const double d = number.empty() ? 0 : std::strtod(number.c_str(), &end);
    const bool plain_key = !key.empty() && key.find_first_not_of(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
    // The order of these tests matters: `end` stays null when the number is empty, and the empty
    // test stops the evaluation before *end is read. A character left after the number ("1x")
    // fails on *end, and "nan" or "inf", which strtod accepts, fail on isfinite.
    if (!plain_key || number.empty() || *end != '\0' || !std::isfinite(d)) {
        error = "--pref takes KEY=NUMBER (Weather=1, Sound=0.5), not '" + v + "'";
        return false;
    }
    // The ads manager declares this key itself, so it is looked up separately when the game's own
    // table does not know the name.
    auto range = keys::range_of(key);
    if (!range && key == AdmobAdsManager::canShowAppOpenKey.name()) range = AdmobAdsManager::canShowAppOpenKey.range();
    // For a known key its declared kind wins over the spelling, so a float key written as 1 is
    // still stored as a float. For an unknown key the spelling decides: "3" is an integer, while
    // "3.0" and "3e2" are floats.
    const bool is_float = range ? range->is_float : number.find_first_of(".eE") != std::string::npos;
    const double lo = range ? range->lo : is_float ? -double(FLT_MAX) : double(INT_MIN);
    const double hi = range ? range->hi : is_float ? double(FLT_MAX) : double(INT_MAX);
    // A whole-number key refuses 1.5 but takes 2.0, because the test looks at the value and not at
    // the text.
    if (d < lo || d > hi || (!is_float && d != std::floor(d))) {
        char kind[96];
        if (is_float) std::snprintf(kind, sizeof kind, "a float from %g to %g", lo, hi);
        else std::snprintf(kind, sizeof kind, "a whole number from %.0f to %.0f", lo, hi);
        error = "--pref " + v + ": \"" + key + "\" takes " + kind;
        return false;
    }
    out = {key, is_float, d};
    return true;
}
}  // namespace
bool parse_field_override(const std::string& text, FieldOverride& out, std::string& error) {
    // The cuts are the first '=', the first ':' and the first '.' after that colon. For
    // "MenuCanvas/MoreApps:MoreAppsHandler.configFileUrl=URL" they give the path, the component,
    // the field and the value. Dots in the object path are harmless, and the value may hold
    // further '=', ':' or '.' characters, as a web address does.
    const auto eq = text.find('=');
    const auto colon = text.find(':');
    const auto dot = colon == std::string::npos ? std::string::npos : text.find('.', colon);
    // The dot has to come before '='. Otherwise "A:B=1.5" would take the dot of its value as the
    // one between component and field, and the length of the field below would wrap around.
    if (eq == std::string::npos || colon == std::string::npos || dot == std::string::npos || dot > eq) {
        error = "--set takes Object/Path:Component.field=value, not '" + text + "'";
        return false;
    }
    out.object_path = text.substr(0, colon);
    out.component = text.substr(colon + 1, dot - colon - 1);
    out.field = text.substr(dot + 1, eq - dot - 1);
    out.value = text.substr(eq + 1);
    // An empty name between slashes cannot name an object, so leading, trailing and doubled
    // slashes are refused. An empty value is allowed and is passed on as empty text.
    const bool bad_path = out.object_path.empty() || out.object_path.front() == '/' || out.object_path.back() == '/' ||
                          out.object_path.find("//") != std::string::npos;
    if (bad_path || out.component.empty() || out.field.empty()) {
        error = "--set takes Object/Path:Component.field=value, not '" + text + "'";
        return false;
    }
    return true;
}

// An option given twice keeps its last value, except --set, --pref, --press and --key, which add
// to their lists in the order given.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            // Takes the next word and moves `i` past it, so the loop does not read the value as an
            // option. A word starting with "--" is refused, so "--data-dir --headless" reports a
            // missing value instead of naming a folder "--headless". A single dash gets through:
            // "--level -1" reaches the number check and fails there with its own message.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--offline") {
            out.offline = true;
        } else if (a == "--first-frame") {
            out.first_frame = true;
        } else if (a == "--no-vsync") {
            out.vsync = false;
        } else if (a == "--gles") {
            out.gles = true;
        } else if (a == "--show-fps") {
            out.show_fps = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad word elsewhere on the line still gives an error
            // instead of the help text.
            out.help = true;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            try {
                size_t used = 0;
                double s = std::stod(v, &used);
                // stod stops quietly at the first character it cannot use, so `used` must equal
                // the length or "5s" would pass as 5. Writing !(s >= 0) also catches NaN, which
                // compares false with everything. The throw joins stod's own failures, so they
                // share one message.
                if (used != v.size() || !(s >= 0) || s > 1e7) throw std::invalid_argument(v);
                out.seconds = s;
            } catch (const std::exception&) {
                error = "--seconds takes a number of seconds, not '" + v + "'";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(out.data_dir)) return false;
        } else if (a == "--assets") {
            if (!value(out.assets_dir)) return false;
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
            // Empty text means "no scene given" in Options, so accepting it here would quietly
            // start scene 0.
            if (out.scene.empty()) {
                error = "--scene takes a scene name or index, not an empty text";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--window") {
            if (!value(v)) return false;
            if (!parse_window_size(v, out.window_width, out.window_height)) {
                error = "--window takes a size such as 1920x1080 (each side 64 to 16384), not '" + v + "'";
                return false;
            }
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            engine::EdgeInsets i;
            if (!parse_safe_area(v, i)) {
                error = "--safe-area takes four pixel counts L,T,R,B such as 132,0,132,63, not '" + v + "'";
                return false;
            }
            out.safe_area = i;
        } else if (a == "--ads-config") {
            if (!value(out.ads_config)) return false;
        } else if (a == "--set") {
            // The override is built in a local and moved into the list only once it is complete,
            // because the parser can leave it half filled when it fails.
            FieldOverride o;
            if (!value(v) || !parse_field_override(v, o, error)) return false;
            out.sets.push_back(std::move(o));
        } else if (a == "--ads-remote-config") {
            if (!value(out.ads_remote_config)) return false;
            if (out.ads_remote_config != "0" && out.ads_remote_config != "1") {
                error = "--ads-remote-config takes 0 or 1, not '" + out.ads_remote_config + "'";
                return false;
            }
        } else if (a == "--analytics-check") {
            if (!value(out.analytics_check)) return false;
            if (!analytics::status_from_name(out.analytics_check)) {
                error = "--analytics-check takes a dependency status such as unavailable_missing, not '" +
                        out.analytics_check + "'";
                return false;
            }
        } else if (a == "--press") {
            if (!value(v)) return false;
            // The parsed press is used as a check and then dropped; Options keeps the text. --key
            // works the same way, so a typing mistake ends the program at start-up and not in the
            // middle of a run.
            if (Press p; !parse_press(v, p)) {
                error = "--press takes PATH@SECONDS, not '" + v + "'";
                return false;
            }
            out.presses.push_back(v);
        } else if (a == "--key") {
            if (!value(v)) return false;
            if (HeldKey k; !parse_held_key(v, k, error)) return false;
            out.keys.push_back(v);
        } else if (a == "--autopilot") {
            out.autopilot = true;
        } else if (a == "--check-levels") {
            out.check_levels = true;
        } else if (a == "--check-layout") {
            out.check_layout = true;
        } else if (a == "--level") {
            if (!value(v)) return false;
            try {
                size_t used = 0;
                const long n = std::stol(v, &used);
                // This bounds the number without looking at the chosen set, since --level-set may
                // come later on the line and the assets are not read here.
                if (used != v.size() || n < 0 || n > 999) throw std::invalid_argument(v);
                out.level = int(n);
            } catch (const std::exception&) {
                error = "--level takes a level number from 0, not '" + v + "'";
                return false;
            }
        } else if (a == "--pref") {
            // KEY=VALUE: a saved value written before the first scene, as the menu would.
            Options::Pref p;
            if (!value(v) || !parse_pref(v, p, error)) return false;
            out.prefs.push_back(std::move(p));
        } else if (a == "--level-set") {
            if (!value(v)) return false;
            const int set = level_set_index(v);
            // A negative index means that no set has this name. The message is built from
            // level_sets, so a set added there shows up in it without a change here.
            if (set < 0) {
                error = "--level-set is one of";
                for (const LevelSetInfo& s : level_sets) error += std::string(" '") + s.name + "'";
                error += ", not '" + v + "'";
                return false;
            }
            out.level_set = set;
        } else if (a == "--demo") {
            if (!value(out.demo)) return false;
            if (out.demo != "drive") {
                error = "--demo knows only 'drive', not '" + out.demo + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // `out.level` is tested for being present, not for its value, so --level 0 conflicts as well.
    if (out.check_levels && (out.level || !out.scene.empty() || !out.demo.empty())) {
        error = "--check-levels plays every level; it does not go with --level, --scene or --demo";
        return false;
    }
    if (out.check_layout && (out.check_levels || out.level || !out.scene.empty() || !out.demo.empty())) {
        error = "--check-layout lays out every scene; it does not go with --check-levels, --level, --scene or --demo";
        return false;
    }
    // Waits until the loop is done because --window may follow --safe-area. Insets may take up to
    // half of each side: on a width of 1280, 320 + 320 doubles to 1280 and passes, while 321 + 320
    // doubles to 1282 and is refused.
    if (const auto& i = out.safe_area;
        i && (2 * (i->left + i->right) > float(out.window_width) || 2 * (i->top + i->bottom) > float(out.window_height))) {
        error = "--safe-area leaves less than half of the " + std::to_string(out.window_width) + "x" +
                std::to_string(out.window_height) + " window to the game";
        return false;
    }
    // Presence is what counts here too, so --seconds 0 satisfies it.
    if (!out.screenshot.empty() && !out.seconds) {
        error = "--screenshot needs --seconds";
        return false;
    }
    return true;
}
