// MRS_Manager: animates its object on up to three independent channels — move, rotate,
// scale — through the tween kit, driven only by its scene-set records. A channel starts on
// every enable (isOnEnable) or once at start, optionally after a start delay; looping
// tweens can get a fixed pause between cycles or a new random pause before each cycle.
#pragma once
#include <random>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/scenes/registry.h"
#include "kits/tween/tween.h"

class MRS_Manager : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<MRS_Manager> t);

    // Ease and loop member names go to the tween kit as text, so they are spelled as the
    // kit reads them. Each record nests its own copy; scene data gives them as numbers.
    struct MovementProperties {
        enum class MoveNow { no, yes };
        enum class EaseType { linear, spring, easeOutBack, easeInBack, easeInBounce, easeOutBounce, easeOutElastic, easeInElastic };
        enum class LoopType { none, loop, pingPong };

        MoveNow moveNow = MoveNow::no;
        EaseType easeType = EaseType::linear;
        LoopType loopType = LoopType::none;
        bool moveFrom = false;
        bool fromCurrentPosition = false;
        engine::Vec3 moveFromPosition;  // local metres (canvas units on a UI object)
        engine::Vec3 moveToPosition;    // local metres (canvas units on a UI object)
        float moveTime = 0;  // seconds per pass
        bool isLocal = false;
        bool ignoreTimeScale = false;
        bool startDelay = false;
        float startMoveDelay = 0;  // seconds
        bool fixMoveDelay = false;
        float fixMoveDelayValue = 0;  // seconds
        bool randomMoveDelay = false;
        float minMoveDelayValue = 0, maxMoveDelayValue = 0;  // seconds

        static void reflect(engine::FieldTable<MovementProperties>& t);
    };

    struct RotationProperties {
        enum class RotateNow { no, yes };
        enum class EaseType { linear, spring, easeOutBack, easeInBack, easeInBounce, easeOutBounce, easeOutElastic, easeInElastic };
        enum class LoopType { none, loop, pingPong };
        enum class RotationType { angle, rotations };

        RotateNow rotateNow = RotateNow::no;
        EaseType easeType = EaseType::linear;
        LoopType loopType = LoopType::none;
        RotationType rotationType = RotationType::angle;
        engine::Vec3 rotationAngle;  // Euler degrees, the target
        float rotationTime = 0;      // seconds per pass
        bool isLocal = false;
        bool ignoreTimeScale = false;
        bool startDelay = false;
        float startRotationDelay = 0;     // seconds
        bool fixRotationDelay = false;
        float fixRotationDelayValue = 0;  // seconds
        bool randomRotationDelay = false;
        float minRotationDelayValue = 0, maxRotationDelayValue = 0;  // seconds, the range of a random delay

        static void reflect(engine::FieldTable<RotationProperties>& t);
    };

    struct ScaleProperties {
        enum class ScaleNow { no, yes };
        enum class EaseType { linear, spring, easeOutBack, easeInBack, easeInBounce, easeOutBounce, easeOutElastic, easeInElastic };
        enum class LoopType { none, loop, pingPong };

        ScaleNow scaleNow = ScaleNow::no;
        EaseType easeType = EaseType::linear;
        LoopType loopType = LoopType::none;
        bool fromTo = false;
        engine::Vec3 scaleFrom;  // times the object's size
        engine::Vec3 scaleTo;    // times the object's size
        float scaleTime = 0;     // seconds per pass
        bool isLocal = false;
        bool ignoreTimeScale = false;
        bool startDelay = false;
        float startScaleDelay = 0;     // seconds
        bool fixScaleDelay = false;
        float fixScaleDelayValue = 0;  // seconds
        bool randomScaleDelay = false;
        float minScaleDelayValue = 0, maxScaleDelayValue = 0;  // seconds, the range of a random delay

        static void reflect(engine::FieldTable<ScaleProperties>& t);
    };

    // Scene-set.
    bool isOnEnable = false;
    MovementProperties movementProps;
    RotationProperties rotationProps;
    ScaleProperties scaleProps;

    // Run-time state.
    bool canMove = false, canRorate = false, canScale = false;
    bool setMoveDelay = false, setRotationDelay = false, setScaleDelay = false;
    bool isSet = false;

    // Parameter keys handed to the tween kit; fixed at construction.
    const std::string xAxis = "x", yAxis = "y", zAxis = "z";
    const std::string easeType = "easetype";
    const std::string isLocal = "islocal";
    const std::string tweenTime = "time";
    const std::string loopType = "loopType";
    const std::string ignoreTimeScale = "ignoretimescale";

    // The tween of each kind found on the object at start; never refreshed afterwards.
    engine::Ref<tween::Tween> moveTween, rotateTween, scaleTween;
    engine::Vec3 tempPos;

    void on_enable() override;
    void start() override;

    void InitializeMove();
    void InitializeRotate();
    void InitializeScale();
    void MovementHandler();
    void ScaleHandler();

    // Seeds the pause draws (scenes get a random seed; tests fix one).
    void seed_random(unsigned seed) { rng_.seed(seed); }

private:
    // One channel's settings and state, read live by the shared channel routine.
    struct Channel {
        const bool* ignoreTimeScale;
        const bool* startDelay;
        const float* startDelayValue;
        const bool* fixDelay;
        const float* fixDelayValue;
        const bool* randomDelay;
        const float* minDelayValue;
        const float* maxDelayValue;
        const float* passTime;
        bool* can;
        bool* setDelay;
        engine::Ref<tween::Tween>* tween;
        void (MRS_Manager::*handler)();
        const char* routine;
    };

    void RotationHandler();
    void start_channels();
    Channel move_channel();
    Channel rotate_channel();
    Channel scale_channel();
    // Starts the channel's routine, ending one still running from an earlier start.
    void run_channel(const Channel& c, engine::Routine r);
    engine::Routine MovementDelayManager();
    engine::Routine RotationDelayManager();
    engine::Routine ScaleDelayManager();
    engine::Routine channel_routine(Channel c);
    float draw_pause(float lo, float hi);

    std::mt19937 rng_{std::random_device{}()};
};
