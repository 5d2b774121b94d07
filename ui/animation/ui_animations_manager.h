// UIAnimationsManager: makes a panel's elements appear one after another. Each element pops
// in by scaling up (from zero or from a given scale), may spin about one axis and may fade
// its image in; a second list of elements is hidden while the sequence runs and shown at
// its end. Runs on every enable, again when reFresh is set, and on a timer when inLoop.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/scenes/registry.h"

namespace engine {
class Object;
}

class UIAnimationsManager : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<UIAnimationsManager> t);

    // Member names go to the tween kit as ease names.
    enum class ScaleType { linear, easeOutBack, easeInBack, easeInBounce, easeOutBounce, easeOutElastic, easeInElastic };
    // firstAnimType: no spin; second, third, forth: spin about x, y, z.
    enum class AnimationType { firstAnimType, secondAnimType, thirdAnimType, forthAnimType };

    std::vector<engine::Ref<engine::Object>> scaleAbleItems;
    std::vector<engine::Ref<engine::Object>> nonScaleAbleItems;
    bool isInitialDelay = false;
    float initialDelay = 0;     // seconds
    float scaleTime = 1;        // seconds per element's scale (and spin)
    float nextScaleDelay = 0.3f;  // seconds between elements
    float appearTime = 1;       // seconds of the fade-in
    float noOfRotations = 2;    // target angle of the spin, degrees
    bool alphaChange = false;
    bool fromTo = false;
    engine::Vec3 scaleFrom;  // times the object's size
    engine::Vec3 scaleTo;    // times the object's size
    bool ignoreTime = false;
    bool inLoop = false;
    ScaleType scaleType = ScaleType::linear;
    AnimationType animationType = AnimationType::firstAnimType;
    bool reFresh = false;

    // Parameter keys handed to the tween kit.
    const std::string xAxis = "x", yAxis = "y", zAxis = "z";
    const std::string timeHash = "time";
    const std::string easeType = "easeType";
    const std::string ignoreTimeScale = "ignoretimescale";

    float loopDelay = 0;  // seconds of one loop period, set on enable
    float timeCount = 0;  // scaled seconds counted toward loopDelay; kept across enables

    void on_enable() override;
    void update() override;

    void AnimEffect();

private:
    engine::Routine AnimEffectAction();
    engine::Routine TransparencyManager(engine::Ref<engine::Object> refItem);
    engine::WaitSeconds wait(float seconds) const;
};
