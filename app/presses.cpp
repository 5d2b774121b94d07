/*
 * Replays clicks and held keys from the command line at set times. The parse functions turn each
 * text into a Press or HeldKey, and the two systems compare those times with the engine's unscaled
 * clock at the end of each frame, so slowed or paused game time does not shift them. Clicks are
 * used up one by one, while the held keys are worked out afresh each frame.
 */
#include "app/presses.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/overlay.h"
#include "engine/input/input.h"
#include "engine/sdl/desktop_input.h"
#include "engine/ui/widgets.h"

namespace {

// A whole text as a number of seconds, 0 or more.
bool parse_seconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        const double s = std::stod(text, &used);
        // "nan" fails the comparison and "inf" the finite test; trailing text fails on `used`.
        if (used != text.size() || !(s >= 0) || !std::isfinite(s)) return false;
        out = s;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

bool parse_press(const std::string& text, Press& out) {
    // The last '@' splits the text, so the path may contain one.
    const size_t at = text.rfind('@');
    double s = 0;
    if (at == std::string::npos || at == 0 || !parse_seconds(text.substr(at + 1), s)) return false;
    out = {text.substr(0, at), s};
    return true;
}

bool parse_held_key(const std::string& text, HeldKey& out, std::string& error) {
    const size_t at = text.rfind('@');
    // The dash is looked for after '@', so a key whose name has a dash still parses. In "Up@-1-2"
    // the FROM part is empty, which refuses negative times.
    const size_t dash = at == std::string::npos ? std::string::npos : text.find('-', at);
    HeldKey k;
    if (at == std::string::npos || at == 0 || dash == std::string::npos || !parse_seconds(text.substr(at + 1, dash - at - 1), k.from) ||
        !parse_seconds(text.substr(dash + 1), k.to)) {
        error = "--key takes KEY@FROM-TO (a key held from one time to another, e.g. Up@1-40), not '" + text + "'";
        return false;
    }
    k.name = text.substr(0, at);
    if (!(k.from < k.to)) {
        error = "--key " + text + ": the key must be let go after it is pressed (FROM < TO)";
        return false;
    }
    k.scancode = SDL_GetScancodeFromName(k.name.c_str());
    if (k.scancode == SDL_SCANCODE_UNKNOWN) {
        error = "--key " + text + ": no key is named '" + k.name + "' (SDL's names: Up, Space, W, Return, Left Shift)";
        return false;
    }
    if (engine::key_of(k.scancode) == engine::Key::none) {
        error = "--key " + text + ": the game reads no key '" + k.name + "'";
        return false;
    }
    out = std::move(k);
    return true;
}

void ScriptedKeys::frame_end(engine::Engine& engine) {
    // The small allowance absorbs rounding in the summed frame times: 1.9999999999 counts as 2.
    const double now = engine.time().unscaled_time + 1e-9;
    engine::Input& input = engine::Input::of(engine);
    std::vector<SDL_Scancode> want;
    // Each key is listed once, so Up@1-5 with Up@3-8 is one hold from 1 to 8 with no release at 5.
    for (const HeldKey& k : keys_)
        if (k.from <= now && now < k.to && std::find(want.begin(), want.end(), k.scancode) == want.end())
            want.push_back(k.scancode);
    auto name = [](SDL_Scancode s) { return std::string(SDL_GetScancodeName(s)); };
    for (SDL_Scancode s : down_)
        if (std::find(want.begin(), want.end(), s) == want.end()) {
            engine::log_info("Key: " + name(s) + " let go");
            engine::DesktopInput::key_event(engine, s, false);
        }
    for (SDL_Scancode s : want) {
        // Logged on the first press only; repeats for a key the input does not report as down stay
        // silent.
        if (std::find(down_.begin(), down_.end(), s) == down_.end()) engine::log_info("Key: " + name(s) + " held");
        else if (input.get_key(engine::key_of(s))) continue;
        engine::DesktopInput::key_event(engine, s, true);
    }
    down_ = std::move(want);
}

ScriptedPresses::ScriptedPresses(std::vector<Press> presses) : presses_(std::move(presses)) {
    // Stable, so presses with equal times keep their command-line order.
    std::stable_sort(presses_.begin(), presses_.end(), [](const Press& a, const Press& b) { return a.at < b.at; });
}

void ScriptedPresses::frame_end(engine::Engine& engine) {
    // Several presses can fall due in one frame; each acts on what the one before it left.
    while (next_ < presses_.size() && engine.time().unscaled_time + 1e-9 >= presses_[next_].at) {
        // The index moves on before the outcome is known, so a press that finds no usable target
        // is logged and not tried again.
        const Press& p = presses_[next_++];
        // An overlay box (a shown ad's close button) by its id, as a tap on it would.
        engine::Overlay& overlay = engine::Overlay::of(engine);
        if (const engine::OverlayItem* item = overlay.find(p.path)) {
            engine::log_info("Press: " + p.path);
            overlay.click(item->rect.centre());
            continue;
        }
        engine::Object* o = engine.find(p.path);
        auto* button = o ? o->get_component<engine::Button>() : nullptr;
        if (!button || !button->is_interactable()) {
            engine::log_error("Press: no active, interactable button at " + p.path);
            continue;
        }
        engine::log_info("Press: " + p.path);
        button->click();
    }
}
