// Move, rotate and scale tweens on scene objects.
//
//   auto t = tween::move_to(obj, tween::make_params({"x", 2, "y", 0, "z", 0, "time", 0.5f,
//                                                    "easetype", "easeOutBack", "looptype", "pingPong"}));
//   t->set_delay(1.0f);   // pause before each later cycle, may change while it runs
//
// Keys read ("time" in seconds, angles in degrees):
//   "x" "y" "z"        target per axis; an axis left out keeps its current value
//   "rotation"         rotate_to only: a vector target, or an object whose rotation is
//                      copied; any other value (a plain number) keeps the start rotation.
//                      When present, "x" "y" "z" are not read.
//   "time"             seconds per cycle (default 1)
//   "easetype"         ease name or value (default linear)
//   "looptype"         "none" (default), "loop" (restart from the start), "pingPong"
//   "islocal"          move and rotate in the parent's space (default false: world);
//                      scale is always the local scale
//   "ignoretimescale"  count real-time seconds instead of scaled ones (default false)
//   "delay"            seconds waited before every cycle, the first included (default 0)
//
// One tween per kind per object: starting a tween of a kind the object already runs takes
// over the running one — it restarts from where the object now is toward the new target,
// with the new settings, and keeps its handle. That is what re-opening an animated panel
// wants: no two tweens fighting over one value, and handles kept by the caller stay good.
//
// Tweens advance once a frame while their object is active; a tween started during a frame
// first moves in the next one. Angles run per Euler axis the short way round (at most 180
// degrees), so rotating to 0 from 350 turns 10 degrees, and a target of 360 is no turn.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "kits/tween/ease.h"
#include "kits/tween/params.h"

namespace engine {
class Object;
}

namespace tween {

enum class Kind { move, rotate, scale };
// "move", "rotate", "scale".
std::string_view kind_name(Kind kind);

class Tween : public engine::Lifetime {
public:
    struct Setup {
        Kind kind = Kind::move;
        engine::Vec3 target;
        bool axis_set[3] = {true, true, true};
        bool target_is_start = false;  // end where it begins (an unusable "rotation" entry)
        float duration = 1.0f;         // seconds per cycle
        Ease ease = Ease::linear;
        LoopType loop = LoopType::none;
        bool local = false;
        bool realtime = false;
        float delay = 0.0f;
    };

    Tween(Setup setup, engine::Object& object);

    Kind kind() const { return setup_.kind; }
    // The kind as text: "move", "rotate" or "scale".
    std::string_view type() const { return kind_name(setup_.kind); }
    const Setup& setup() const { return setup_; }

    // Seconds waited before each new cycle. Takes effect at the next cycle boundary, or at
    // once when the tween is in a pause (the pause then lasts the new value from its start).
    float delay() const { return setup_.delay; }
    void set_delay(float seconds);

    // Start and end values of the current run (known once the first cycle has begun).
    engine::Vec3 from() const { return from_; }
    engine::Vec3 to() const { return to_; }
    bool started() const { return started_; }
    bool finished() const { return finished_; }
    bool pausing() const { return pausing_; }
    int cycles_done() const { return cycles_; }

    // For the runner: moves the tween on by `dt` seconds of its clock and writes the value.
    void advance(engine::Object& object, float dt);
    // Takes over with new settings from the object's current value.
    void restart(Setup setup, engine::Object& object);
    int64_t born_frame = -1;

private:
    engine::Vec3 read(const engine::Object& object) const;
    void write(engine::Object& object, engine::Vec3 v) const;
    void begin_cycle(engine::Object& object);
    void end_cycle();
    engine::Vec3 value_at(float t) const;

    Setup setup_;
    engine::Vec3 from_, to_;
    float elapsed_ = 0.0f;  // seconds into the current cycle
    float paused_ = 0.0f;   // seconds into the current pause
    bool started_ = false;
    bool pausing_ = false;
    bool reverse_ = false;  // ping-pong leg from `to` back to `from`
    bool finished_ = false;
    int cycles_ = 0;
};

// Holds and advances the tweens of one object; added to the object on its first tween.
class TweenRunner : public engine::Component {
public:
    void update() override;

    Tween* start(Tween::Setup setup);
    std::vector<engine::Ref<Tween>> list() const;
    bool remove_first();

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
};

engine::Ref<Tween> move_to(engine::Object& object, const Params& params);
engine::Ref<Tween> rotate_to(engine::Object& object, const Params& params);
engine::Ref<Tween> scale_to(engine::Object& object, const Params& params);

// The object's running tweens, oldest first.
std::vector<engine::Ref<Tween>> tweens_of(const engine::Object& object);
// Stops and removes the oldest running tween; false when there is none.
bool remove_first_tween(engine::Object& object);

}  // namespace tween
