/*
 * Plays a staggered entrance for a panel's elements. AnimEffect puts every element back to its
 * hidden starting state, then a routine walks the list, activating one element per step and
 * handing its scale and spin to the tween kit, while a separate fade routine per element raises
 * its image's alpha. Update reruns the whole effect when reFresh is set, either from outside or by
 * the loop timer. That timer compares against loopDelay, which is zero until on_enable computes
 * it.
 */
#include "ui/animation/ui_animations_manager.h"

#include <algorithm>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/scenes/registry.h"
#include "engine/ui/graphic.h"
#include "kits/tween/tween.h"

namespace {

// The table follows the declaration order of ScaleType, so a new or moved enumerator needs the
// same change here. A value outside the table falls back to linear.
const char* scale_type_text(UIAnimationsManager::ScaleType t) {
    static const char* const names[] = {"linear",        "easeOutBack",    "easeInBack",   "easeInBounce",
                                        "easeOutBounce", "easeOutElastic", "easeInElastic"};
    auto i = static_cast<unsigned>(t);
    return i < std::size(names) ? names[i] : names[0];
}

engine::Image* image_of(engine::Object& o) { return o.get_component<engine::Image>(); }

}  // namespace

// loopDelay and timeCount are left out because they are run-time state, not settings.
void UIAnimationsManager::reflect(engine::TypeBuilder<UIAnimationsManager> t) {
    t.name("UIAnimationsManager")
        .field("scaleAbleItems", &UIAnimationsManager::scaleAbleItems)
        .field("nonScaleAbleItems", &UIAnimationsManager::nonScaleAbleItems)
        .field("isInitialDelay", &UIAnimationsManager::isInitialDelay)
        .field("initialDelay", &UIAnimationsManager::initialDelay)
        .field("scaleTime", &UIAnimationsManager::scaleTime)
        .field("nextScaleDelay", &UIAnimationsManager::nextScaleDelay)
        .field("appearTime", &UIAnimationsManager::appearTime)
        .field("noOfRotations", &UIAnimationsManager::noOfRotations)
        .field("alphaChange", &UIAnimationsManager::alphaChange)
        .field("fromTo", &UIAnimationsManager::fromTo)
        .field("scaleFrom", &UIAnimationsManager::scaleFrom)
        .field("scaleTo", &UIAnimationsManager::scaleTo)
        .field("ignoreTime", &UIAnimationsManager::ignoreTime)
        .field("inLoop", &UIAnimationsManager::inLoop)
        .field("scaleType", &UIAnimationsManager::scaleType)
        .field("animationType", &UIAnimationsManager::animationType)
        .field("reFresh", &UIAnimationsManager::reFresh);
}

void UIAnimationsManager::on_enable() {
    // initialDelay counts even when isInitialDelay is off.
    loopDelay = initialDelay + (nextScaleDelay + scaleTime) * static_cast<float>(scaleAbleItems.size());
    AnimEffect();
}

void UIAnimationsManager::update() {
    if (reFresh) {
        reFresh = false;
        AnimEffect();
    }
    if (inLoop) {
        timeCount += engine().time().delta_time;
        if (timeCount >= loopDelay) {
            timeCount = 0;
            // reFresh was cleared above, so this sets it, and the effect restarts on the next
            // update.
            reFresh = !reFresh;
        }
    }
}

void UIAnimationsManager::AnimEffect() {
    for (const auto& item : scaleAbleItems) {
        engine::Object* e = item.get();
        if (!e) continue;
        // The old tween goes before the scale is reset, so that it cannot write over the starting
        // scale.
        tween::remove_first_tween(*e);
        e->set_local_scale(fromTo ? scaleFrom : engine::Vec3::zero());
        // The fade adds to the current alpha, so it has to begin from zero.
        if (alphaChange)
            if (engine::Image* img = image_of(*e)) img->color = engine::Color(0, 0, 0, 0);
        e->set_active(false);
    }
    // An earlier sequence still running is left to finish, as are its fades.
    if (!scaleAbleItems.empty()) start_routine("AnimEffectAction", AnimEffectAction());
    for (const auto& item : nonScaleAbleItems)
        if (engine::Object* e = item.get()) e->set_active(false);
}

engine::WaitSeconds UIAnimationsManager::wait(float seconds) const {
    return ignoreTime ? engine::wait_realtime(seconds) : engine::wait_seconds(seconds);
}

// Steps overlap when nextScaleDelay is shorter than scaleTime: at 0.3 s and 1 s, the fourth
// element starts at 0.9 s while the first is still growing. The pause also follows the last
// element, so the second list appears one step after that element starts, not when its scaling
// ends.
engine::Routine UIAnimationsManager::AnimEffectAction() {
    if (isInitialDelay) co_await wait(initialDelay);
    // The list is read afresh each step; entries whose object is gone are passed over
    // without a pause.
    for (size_t i = 0; i < scaleAbleItems.size(); ++i) {
        engine::Object* e = scaleAbleItems[i].get();
        if (!e) continue;
        e->set_active(true);
        engine::Vec3 to = fromTo ? scaleTo : engine::Vec3::one();
        tween::scale_to(*e, tween::make_params({xAxis, to.x, yAxis, to.y, zAxis, to.z, timeHash, scaleTime,
                                                ignoreTimeScale, ignoreTime, easeType,
                                                scale_type_text(scaleType)}));
        auto spin = static_cast<unsigned>(animationType);
        // Zero and out-of-range values give no spin; 1, 2 and 3 pick x, y and z.
        if (spin >= 1 && spin <= 3) {
            const std::string& axis = spin == 1 ? xAxis : spin == 2 ? yAxis : zAxis;
            tween::rotate_to(*e, tween::make_params({axis, noOfRotations, timeHash, scaleTime, easeType,
                                                     tween::Ease::linear}));
        }
        if (alphaChange) start_routine("TransparencyManager", TransparencyManager(e->ref()));
        co_await wait(nextScaleDelay);
    }
    for (const auto& item : nonScaleAbleItems)
        if (engine::Object* e = item.get()) e->set_active(true);
}

engine::Routine UIAnimationsManager::TransparencyManager(engine::Ref<engine::Object> refItem) {
    // Fixed steps, 60 per second of appearTime.
    const float steps = appearTime * 60.0f;
    const float appearDelta = 1.0f / steps;
    // A fractional step count rounds up: 30.6 steps make 31 passes, whose sum exceeds one, hence
    // the clamp below. With appearTime at zero no pass runs and the alpha is left as it was.
    for (float count = 0; count < steps; count += 1.0f) {
        co_await wait(appearTime / 60.0f);
        engine::Object* e = refItem.get();
        if (!e) co_return;  // the element went away mid-fade
        if (engine::Image* img = image_of(*e)) {
            // White, one step more opaque; the image's own tint is not kept.
            img->color = engine::Color(1, 1, 1, std::min(1.0f, img->color.a + appearDelta));
        }
    }
}
