/*
 * Animates the position, rotation or scale of an object over time. move_to(), rotate_to() and
 * scale_to() turn a parameter table into a Setup and hand it to the object's TweenRunner, which is
 * added when needed and holds at most one tween of each kind. On each update the runner advances
 * its tweens, and each writes its value to the object. A tween alternates between a pause of the
 * delay's length and a cycle, until a cycle without looping finishes it and the runner drops it.
 */
#include "kits/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace tween {
namespace {

float component(engine::Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
void set_component(engine::Vec3& v, int i, float f) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = f; }

// Difference a -> b in degrees taken the short way, in [-180, 180).
float short_angle(float a, float b) { return engine::wrap_degrees(b - a + 180.0f) - 180.0f; }

// Negative, NaN and infinite times become 0, so the timing arithmetic in advance() works on finite
// values only.
float sane_seconds(float s) { return s > 0.0f && std::isfinite(s) ? s : 0.0f; }

Tween::Setup setup_from(Kind kind, const Params& p) {
    Tween::Setup s;
    s.kind = kind;
    s.duration = sane_seconds(p.number("time").value_or(1.0f));
    s.ease = p.ease("easetype", Ease::linear);
    s.loop = p.loop("looptype", LoopType::none);
    s.local = p.boolean("islocal").value_or(false);
    s.realtime = p.boolean("ignoretimescale").value_or(false);
    s.delay = sane_seconds(p.number("delay").value_or(0.0f));

    // A "rotation" entry takes precedence, and x, y and z are then not read. Another object's
    // angles are copied once here, so the tween does not follow that object if it turns later.
    if (kind == Kind::rotate && p.has("rotation")) {
        const Value* r = p.find("rotation");
        if (const engine::Vec3* v = r->vector()) {
            s.target = *v;
        } else if (const engine::Object* other = r->object()) {
            s.target = s.local ? other->local_euler_angles() : other->euler_angles();
        } else {
            // Neither a vector nor a living object: the tween runs its full time but holds the
            // starting rotation.
            s.target_is_start = true;
        }
        return s;
    }
    const char* axes[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        auto n = p.number(axes[i]);
        // An axis that is not given, or is not a number, stays marked as unset and keeps its start
        // value in begin_cycle().
        s.axis_set[i] = n.has_value();
        if (n) set_component(s.target, i, *n);
    }
    return s;
}

engine::Ref<Tween> start_tween(Kind kind, engine::Object& object, const Params& params) {
    TweenRunner* runner = object.get_component<TweenRunner>();
    if (!runner) runner = object.add_component<TweenRunner>();
    return engine::Ref<Tween>(runner->start(setup_from(kind, params)));
}

}  // namespace

std::string_view kind_name(Kind kind) {
    switch (kind) {
        case Kind::move: return "move";
        case Kind::rotate: return "rotate";
        case Kind::scale: return "scale";
    }
    return "move";
}

Tween::Tween(Setup setup, engine::Object& object) { restart(setup, object); }

// Resets every running field, so a tween in use can be given a new job in place. The times are
// cleaned again because a Setup can reach this without passing through setup_from().
void Tween::restart(Setup setup, engine::Object& object) {
    setup_ = setup;
    setup_.duration = sane_seconds(setup_.duration);
    setup_.delay = sane_seconds(setup_.delay);
    elapsed_ = paused_ = 0.0f;
    started_ = reverse_ = finished_ = false;
    cycles_ = 0;
    born_frame = object.engine().time().frame_count;
    // The first cycle begins at once when there is no delay, so the start value is the
    // value the caller sees now; otherwise it is read when the delay has passed.
    pausing_ = setup_.delay > 0.0f;
    if (!pausing_) begin_cycle(object);
}

// Leaves a running cycle alone. The new delay counts for the pause in progress, if there is one,
// and for those before later cycles.
void Tween::set_delay(float seconds) { setup_.delay = sane_seconds(seconds); }

// Scale has no world variant here, so the local flag makes no difference to it.
engine::Vec3 Tween::read(const engine::Object& o) const {
    switch (setup_.kind) {
        case Kind::move: return setup_.local ? o.local_position() : o.position();
        case Kind::rotate: return setup_.local ? o.local_euler_angles() : o.euler_angles();
        case Kind::scale: return o.local_scale();
    }
    return {};
}

void Tween::write(engine::Object& o, engine::Vec3 v) const {
    switch (setup_.kind) {
        case Kind::move:
            setup_.local ? o.set_local_position(v) : o.set_position(v);
            break;
        case Kind::rotate:
            setup_.local ? o.set_local_euler_angles(v) : o.set_euler_angles(v);
            break;
        case Kind::scale: o.set_local_scale(v); break;
    }
}

void Tween::begin_cycle(engine::Object& object) {
    // The end points are taken once, in the first cycle. Later cycles reuse them, so loops do not
    // drift with the object's current value.
    if (!started_) {
        started_ = true;
        from_ = read(object);
        // Starting from a copy makes unset axes constant. They are still written each time, so
        // changes made to them elsewhere during a cycle are overwritten.
        to_ = from_;
        if (!setup_.target_is_start) {
            for (int i = 0; i < 3; ++i) {
                if (!setup_.axis_set[i]) continue;
                float f = component(from_, i), t = component(setup_.target, i);
                // The end angle may leave the 0 to 360 range on purpose: from 350 to 10 it becomes
                // 370, a turn of 20 degrees forward and not 340 back.
                set_component(to_, i, setup_.kind == Kind::rotate ? f + short_angle(f, t) : t);
            }
        }
    }
    elapsed_ = 0.0f;
    // A plain loop jumps back to its start; a ping-pong leg starts where the last one ended.
    if (cycles_ > 0 && setup_.loop == LoopType::loop) write(object, from_);
}

void Tween::end_cycle() {
    ++cycles_;
    if (setup_.loop == LoopType::none) {
        finished_ = true;
        return;
    }
    if (setup_.loop == LoopType::ping_pong) reverse_ = !reverse_;
    // Set even when the delay is 0; advance() then passes through the empty pause at once and
    // begins the next cycle.
    pausing_ = true;
    paused_ = 0.0f;
}

engine::Vec3 Tween::value_at(float t) const {
    // The way back of a ping-pong plays the same curve backwards in time.
    float f = ease_fraction(setup_.ease, reverse_ ? 1.0f - t : t);
    return from_ + (to_ - from_) * f;
}

// Time left over from a pause or cycle carries into the next, so loops keep their rhythm at any
// frame rate. With a duration of 0.5, a delay of 0.1, 0.45 elapsed and a dt of 0.2, the cycle uses
// 0.05, the pause 0.1, and the next cycle starts 0.05 in, at progress 0.1.
void Tween::advance(engine::Object& object, float dt) {
    float left = sane_seconds(dt);
    // Each pass crosses at most one pause or cycle; the bound only matters for cycles far
    // shorter than a frame, which then drop the rest of the frame.
    for (int pass = 0; pass < 16 && !finished_; ++pass) {
        if (pausing_) {
            float need = setup_.delay - paused_;
            if (left < need) {
                paused_ += left;
                return;
            }
            // need is negative when set_delay() cut the delay below the time already waited;
            // without the max, time would be added to the frame.
            left -= std::max(need, 0.0f);
            pausing_ = false;
            paused_ = 0.0f;
            begin_cycle(object);
        }
        if (setup_.duration <= 0.0f) {
            write(object, value_at(1.0f));
            end_cycle();
            return;  // a zero-length cycle ends the frame, so a zero-length loop cannot spin
        }
        float room = setup_.duration - elapsed_;
        if (left < room) {
            elapsed_ += left;
            write(object, value_at(elapsed_ / setup_.duration));
            return;
        }
        left -= room;
        elapsed_ = setup_.duration;
        // Writes the value for progress 1 itself, so the cycle reaches its end however far the
        // frame overshot it.
        write(object, value_at(1.0f));
        end_cycle();
    }
}

void TweenRunner::update() {
    const engine::Time& time = engine().time();
    for (auto& t : tweens_) {
        // A tween started or restarted in this frame waits for the next one, so the delta of a
        // frame that began before it is not counted.
        if (t->born_frame == time.frame_count) continue;
        t->advance(object(), t->setup().realtime ? time.unscaled_delta_time : time.delta_time);
    }
    // Removal waits until the loop is over, because erasing inside it would invalidate the
    // iteration.
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->finished(); });
}

// Restarting the existing tween of this kind keeps two of them from writing the same property. The
// Tween object stays the same, so earlier references to it now show the new run.
Tween* TweenRunner::start(Tween::Setup setup) {
    for (auto& t : tweens_) {
        if (t->kind() == setup.kind) {
            t->restart(setup, object());
            return t.get();
        }
    }
    tweens_.push_back(std::make_unique<Tween>(setup, object()));
    return tweens_.back().get();
}

std::vector<engine::Ref<Tween>> TweenRunner::list() const {
    std::vector<engine::Ref<Tween>> out;
    out.reserve(tweens_.size());
    for (const auto& t : tweens_) out.emplace_back(t.get());
    return out;
}

// Drops the tween that has been in the list longest; a restart does not change its place. The
// object stays at the value last written.
bool TweenRunner::remove_first() {
    if (tweens_.empty()) return false;
    tweens_.erase(tweens_.begin());
    return true;
}

engine::Ref<Tween> move_to(engine::Object& object, const Params& params) {
    return start_tween(Kind::move, object, params);
}

engine::Ref<Tween> rotate_to(engine::Object& object, const Params& params) {
    return start_tween(Kind::rotate, object, params);
}

engine::Ref<Tween> scale_to(engine::Object& object, const Params& params) {
    return start_tween(Kind::scale, object, params);
}

// Only looks the runner up, so asking about an object that was never tweened adds no component.
std::vector<engine::Ref<Tween>> tweens_of(const engine::Object& object) {
    const TweenRunner* runner = object.get_component<TweenRunner>();
    return runner ? runner->list() : std::vector<engine::Ref<Tween>>{};
}

bool remove_first_tween(engine::Object& object) {
    TweenRunner* runner = object.get_component<TweenRunner>();
    return runner && runner->remove_first();
}

}  // namespace tween
