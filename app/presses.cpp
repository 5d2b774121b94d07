#include "app/presses.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/overlay.h"
#include "engine/ui/widgets.h"

bool parse_press(const std::string& text, Press& out) {
    const size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return false;
    try {
        size_t used = 0;
        const double s = std::stod(text.substr(at + 1), &used);
        if (used != text.size() - at - 1 || !(s >= 0)) return false;
        out = {text.substr(0, at), s};
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

ScriptedPresses::ScriptedPresses(std::vector<Press> presses) : presses_(std::move(presses)) {
    std::stable_sort(presses_.begin(), presses_.end(), [](const Press& a, const Press& b) { return a.at < b.at; });
}

void ScriptedPresses::frame_end(engine::Engine& engine) {
    while (next_ < presses_.size() && engine.time().unscaled_time + 1e-9 >= presses_[next_].at) {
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
