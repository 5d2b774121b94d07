/*
 * Plays move, rotate and scale tweens on the component's own object, one channel for each, set up
 * by its own block of properties. An Initialize method arms the channel's flags and starts its
 * routine, which waits out the start delay, has the handler create the tween, and may then stay on
 * to put pauses into it. A Channel bundles pointers into the component's properties and flags, so
 * a single routine body serves the three kinds and sees values changed while it runs. Pauses reach
 * only the tweens that start() has stored, not whatever a handler creates later.
 */
#include "ui/animation/mrs_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/scenes/registry.h"

namespace {

// The ease members are declared in the tween kit's order, so its names serve; unknown: linear.
template <class E>
std::string ease_text(E e) {
    return std::string(tween::ease_name(static_cast<tween::Ease>(e)));
}

// Loop members by name, in declaration order, as the tween kit reads them.
template <class E>
const char* loop_text(E e) {
    static const char* const names[] = {"none", "loop", "pingPong"};
    // As unsigned, a negative value becomes huge, so the one comparison below catches both ends:
    // -1 turns into 4294967295 and reads as "none".
    auto i = static_cast<unsigned>(e);
    return i < std::size(names) ? names[i] : names[0];
}

}  // namespace

// The quoted names are the keys the fields are known by outside the code; changing one cuts off
// data written under the old name, even if the member stays.
void MRS_Manager::MovementProperties::reflect(engine::FieldTable<MovementProperties>& t) {
    t.field("moveNow", &MovementProperties::moveNow)
        .field("easeType", &MovementProperties::easeType)
        .field("loopType", &MovementProperties::loopType)
        .field("moveFrom", &MovementProperties::moveFrom)
        .field("fromCurrentPosition", &MovementProperties::fromCurrentPosition)
        .field("moveFromPosition", &MovementProperties::moveFromPosition)
        .field("moveToPosition", &MovementProperties::moveToPosition)
        .field("moveTime", &MovementProperties::moveTime)
        .field("isLocal", &MovementProperties::isLocal)
        .field("ignoreTimeScale", &MovementProperties::ignoreTimeScale)
        .field("startDelay", &MovementProperties::startDelay)
        .field("startMoveDelay", &MovementProperties::startMoveDelay)
        .field("fixMoveDelay", &MovementProperties::fixMoveDelay)
        .field("fixMoveDelayValue", &MovementProperties::fixMoveDelayValue)
        .field("randomMoveDelay", &MovementProperties::randomMoveDelay)
        .field("minMoveDelayValue", &MovementProperties::minMoveDelayValue)
        .field("maxMoveDelayValue", &MovementProperties::maxMoveDelayValue);
}

void MRS_Manager::RotationProperties::reflect(engine::FieldTable<RotationProperties>& t) {
    t.field("rotateNow", &RotationProperties::rotateNow)
        .field("easeType", &RotationProperties::easeType)
        .field("loopType", &RotationProperties::loopType)
        .field("rotationType", &RotationProperties::rotationType)
        .field("rotationAngle", &RotationProperties::rotationAngle)
        .field("rotationTime", &RotationProperties::rotationTime)
        .field("isLocal", &RotationProperties::isLocal)
        .field("ignoreTimeScale", &RotationProperties::ignoreTimeScale)
        .field("startDelay", &RotationProperties::startDelay)
        .field("startRotationDelay", &RotationProperties::startRotationDelay)
        .field("fixRotationDelay", &RotationProperties::fixRotationDelay)
        .field("fixRotationDelayValue", &RotationProperties::fixRotationDelayValue)
        .field("randomRotationDelay", &RotationProperties::randomRotationDelay)
        .field("minRotationDelayValue", &RotationProperties::minRotationDelayValue)
        .field("maxRotationDelayValue", &RotationProperties::maxRotationDelayValue);
}

void MRS_Manager::ScaleProperties::reflect(engine::FieldTable<ScaleProperties>& t) {
    t.field("scaleNow", &ScaleProperties::scaleNow)
        .field("easeType", &ScaleProperties::easeType)
        .field("loopType", &ScaleProperties::loopType)
        .field("fromTo", &ScaleProperties::fromTo)
        .field("scaleFrom", &ScaleProperties::scaleFrom)
        .field("scaleTo", &ScaleProperties::scaleTo)
        .field("scaleTime", &ScaleProperties::scaleTime)
        .field("isLocal", &ScaleProperties::isLocal)
        .field("ignoreTimeScale", &ScaleProperties::ignoreTimeScale)
        .field("startDelay", &ScaleProperties::startDelay)
        .field("startScaleDelay", &ScaleProperties::startScaleDelay)
        .field("fixScaleDelay", &ScaleProperties::fixScaleDelay)
        .field("fixScaleDelayValue", &ScaleProperties::fixScaleDelayValue)
        .field("randomScaleDelay", &ScaleProperties::randomScaleDelay)
        .field("minScaleDelayValue", &ScaleProperties::minScaleDelayValue)
        .field("maxScaleDelayValue", &ScaleProperties::maxScaleDelayValue);
}

// RotationHandler is not registered, so a call by name reaches rotation through InitializeRotate.
void MRS_Manager::reflect(engine::TypeBuilder<MRS_Manager> t) {
    t.name("MRS_Manager")
        .field("isOnEnable", &MRS_Manager::isOnEnable)
        .field("movementProps", &MRS_Manager::movementProps)
        .field("rotationProps", &MRS_Manager::rotationProps)
        .field("scaleProps", &MRS_Manager::scaleProps)
        .method("InitializeMove", &MRS_Manager::InitializeMove)
        .method("InitializeRotate", &MRS_Manager::InitializeRotate)
        .method("InitializeScale", &MRS_Manager::InitializeScale)
        .method("MovementHandler", &MRS_Manager::MovementHandler)
        .method("ScaleHandler", &MRS_Manager::ScaleHandler);
}

// This hook and start() test the flag in opposite ways, so the first enable does not launch the
// channels twice. With isOnEnable set, later enables launch them again.
void MRS_Manager::on_enable() {
    if (isOnEnable) start_channels();
}

void MRS_Manager::start() {
    // Has to come before the scan below, so that a channel without a start delay already has its
    // tween in the list.
    if (!isOnEnable) start_channels();
    // Remember the tweens running now; ones a channel makes later (after a start delay, or
    // on a later enable) are not picked up.
    for (const engine::Ref<tween::Tween>& t : tween::tweens_of(object())) {
        // If several tweens of one kind are on the object, the last in the list is the one kept.
        switch (t->kind()) {
            case tween::Kind::move: moveTween = t; break;
            case tween::Kind::rotate: rotateTween = t; break;
            case tween::Kind::scale: scaleTween = t; break;
        }
    }
}

void MRS_Manager::start_channels() {
    if (movementProps.moveNow == MovementProperties::MoveNow::yes) InitializeMove();
    if (rotationProps.rotateNow == RotationProperties::RotateNow::yes) InitializeRotate();
    if (scaleProps.scaleNow == ScaleProperties::ScaleNow::yes) InitializeScale();
}

void MRS_Manager::InitializeMove() {
    engine::Object& o = object();
    const MovementProperties& m = movementProps;
    // Takes precedence over moveFrom: with both set, moveFromPosition is not used.
    if (m.fromCurrentPosition) {
        if (!isSet) {
            isSet = true;
            // The first call only remembers where the object stands; later calls put it back
            // there, so a replay starts from the same point. An object first seen at x = 10 and
            // moved to 50 returns to 10. The value is in the space isLocal named at that first
            // call, so switching isLocal afterwards would misread it.
            tempPos = m.isLocal ? o.local_position() : o.position();
        } else {
            m.isLocal ? o.set_local_position(tempPos) : o.set_position(tempPos);
        }
    } else if (m.moveFrom) {
        // Done before the start delay, so the object already waits at its starting point while the
        // delay runs.
        m.isLocal ? o.set_local_position(m.moveFromPosition) : o.set_position(m.moveFromPosition);
    }
    canMove = true;
    // A routine stopped in the middle of a random pause leaves this flag false; without the reset
    // the new routine would not set a pause again.
    setMoveDelay = true;
    run_channel(move_channel(), MovementDelayManager());
}

void MRS_Manager::InitializeRotate() {
    canRorate = true;
    setRotationDelay = true;
    run_channel(rotate_channel(), RotationDelayManager());
}

void MRS_Manager::InitializeScale() {
    canScale = true;
    setScaleDelay = true;
    run_channel(scale_channel(), ScaleDelayManager());
}

// Creates the tween at once from wherever the object is: called directly, it skips the start
// delay, the starting position and the pause loop.
void MRS_Manager::MovementHandler() {
    const MovementProperties& m = movementProps;
    tween::move_to(object(), tween::make_params({xAxis, m.moveToPosition.x, yAxis, m.moveToPosition.y, zAxis,
                                                 m.moveToPosition.z, tweenTime, m.moveTime, isLocal, m.isLocal,
                                                 ignoreTimeScale, m.ignoreTimeScale, easeType,
                                                 ease_text(m.easeType), loopType, loop_text(m.loopType)}));
}

void MRS_Manager::RotationHandler() {
    const RotationProperties& r = rotationProps;
    const engine::Vec3& a = r.rotationAngle;
    if (r.rotationType == RotationProperties::RotationType::rotations) {
        // The kit reads a target from "rotation" only when it is a vector or an object, and
        // then ignores "x" "y" "z": this tween runs its time and ends where it began.
        tween::rotate_to(object(), tween::make_params({xAxis, a.x, yAxis, a.y, zAxis, a.z, "rotation", 360.0f,
                                                       tweenTime, r.rotationTime, isLocal, r.isLocal,
                                                       ignoreTimeScale, r.ignoreTimeScale, easeType,
                                                       ease_text(r.easeType), loopType, loop_text(r.loopType)}));
        return;
    }
    // For the other rotation types the three angles themselves are passed as the target.
    tween::rotate_to(object(), tween::make_params({xAxis, a.x, yAxis, a.y, zAxis, a.z, tweenTime, r.rotationTime,
                                                   isLocal, r.isLocal, ignoreTimeScale, r.ignoreTimeScale,
                                                   easeType, ease_text(r.easeType), loopType,
                                                   loop_text(r.loopType)}));
}

void MRS_Manager::ScaleHandler() {
    const ScaleProperties& s = scaleProps;
    // Unlike the move's starting position, this is applied after the start delay, so the object
    // keeps its former scale until then.
    if (s.fromTo) object().set_local_scale(s.scaleFrom);
    tween::scale_to(object(), tween::make_params({xAxis, s.scaleTo.x, yAxis, s.scaleTo.y, zAxis, s.scaleTo.z,
                                                  tweenTime, s.scaleTime, isLocal, s.isLocal, ignoreTimeScale,
                                                  s.ignoreTimeScale, easeType, ease_text(s.easeType), loopType,
                                                  loop_text(s.loopType)}));
}

// The entries are matched to Channel's members by position, and neighbours such as the minimum and
// maximum are alike in type, so a swap could compile unnoticed.
MRS_Manager::Channel MRS_Manager::move_channel() {
    MovementProperties& m = movementProps;
    return {&m.ignoreTimeScale, &m.startDelay,        &m.startMoveDelay,    &m.fixMoveDelay,
            &m.fixMoveDelayValue, &m.randomMoveDelay, &m.minMoveDelayValue, &m.maxMoveDelayValue,
            &m.moveTime,        &canMove,             &setMoveDelay,        &moveTween,
            &MRS_Manager::MovementHandler, "MovementDelayManager"};
}

// The last entry is the key run_channel stops and starts by; it must differ between channels, or
// starting one would stop another.
MRS_Manager::Channel MRS_Manager::rotate_channel() {
    RotationProperties& r = rotationProps;
    return {&r.ignoreTimeScale,       &r.startDelay,          &r.startRotationDelay,    &r.fixRotationDelay,
            &r.fixRotationDelayValue, &r.randomRotationDelay, &r.minRotationDelayValue, &r.maxRotationDelayValue,
            &r.rotationTime,          &canRorate,             &setRotationDelay,        &rotateTween,
            &MRS_Manager::RotationHandler, "RotationDelayManager"};
}

// The pointers lead into this component, so a Channel must not be used after the component is
// gone.
MRS_Manager::Channel MRS_Manager::scale_channel() {
    ScaleProperties& s = scaleProps;
    return {&s.ignoreTimeScale,    &s.startDelay,       &s.startScaleDelay,    &s.fixScaleDelay,
            &s.fixScaleDelayValue, &s.randomScaleDelay, &s.minScaleDelayValue, &s.maxScaleDelayValue,
            &s.scaleTime,          &canScale,           &setScaleDelay,        &scaleTween,
            &MRS_Manager::ScaleHandler, "ScaleDelayManager"};
}

void MRS_Manager::run_channel(const Channel& c, engine::Routine r) {
    // Two pause managers on one channel would overwrite each other's pauses.
    stop_routine(c.routine);
    start_routine(c.routine, std::move(r));
}

engine::Routine MRS_Manager::MovementDelayManager() { return channel_routine(move_channel()); }
engine::Routine MRS_Manager::RotationDelayManager() { return channel_routine(rotate_channel()); }
engine::Routine MRS_Manager::ScaleDelayManager() { return channel_routine(scale_channel()); }

// The Channel is taken by value because callers pass a temporary: the coroutine keeps its own copy
// across waits, where a reference would dangle.
engine::Routine MRS_Manager::channel_routine(Channel c) {
    // The wait uses the same clock choice as the tween, so a channel that ignores the time scale
    // still starts while the game's time is stopped.
    if (*c.startDelay) {
        if (*c.ignoreTimeScale)
            co_await engine::wait_realtime(*c.startDelayValue);
        else
            co_await engine::wait_seconds(*c.startDelayValue);
    }
    (this->*c.handler)();
    // The pause loop counts in scaled time, so a channel that ignores the time scale ends here
    // even with a fixed or random delay switched on.
    if ((!*c.fixDelay && !*c.randomDelay) || *c.ignoreTimeScale) co_return;

    while (*c.can) {
        // A positive fixed delay wins over a random one. With a fixed value of 0 the random branch
        // gets its chance, and if that has no usable range either, the loop ends.
        if (*c.fixDelay && *c.fixDelayValue > 0) {
            // The short wait gives start() a chance to store the tween. If there is still none,
            // the delay is dropped; either way one setting is enough and the loop ends.
            co_await engine::wait_seconds(0.05f);
            if (*c.tween) (*c.tween)->set_delay(*c.fixDelayValue);
            *c.can = false;
        } else if (*c.randomDelay && *c.minDelayValue >= 0 && *c.maxDelayValue > 0) {
            // With no tween stored yet nothing is drawn, and the loop looks again on the next
            // frame.
            if (*c.setDelay && *c.tween) {
                *c.setDelay = false;
                // A range of 1 to 3 draws from 1 to 3.01; a minimum of 5 with a maximum of 2 is
                // turned round in draw_pause to 2.01 to 5.
                float r = draw_pause(*c.minDelayValue, *c.maxDelayValue + 0.01f);
                (*c.tween)->set_delay(r);
                // Covers the pause and one pass of the tween before the next draw: a pause of 2
                // with a pass time of 1.5 waits 3.5 s.
                co_await engine::wait_seconds(r + *c.passTime);
                *c.setDelay = true;
            }
        } else {
            *c.can = false;
        }
        // Gives up control on every turn of the loop; without it, a channel whose tween is missing
        // would spin inside a single frame and hang.
        co_await engine::next_frame();
    }
}

float MRS_Manager::draw_pause(float lo, float hi) {
    // A minimum above the maximum would make the draw undefined; take the pair as a range.
    if (hi < lo) std::swap(lo, hi);
    // The distribution excludes its upper bound, so the bound is moved to the next float above hi.
    // That makes hi itself possible and keeps the interval from being empty when lo equals hi.
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, std::numeric_limits<float>::infinity()));
    return d(rng_);
}
