// What the level controllers and the pause menu share.
#pragma once
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ads/admob_ads_manager.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/flow/best_times.h"

namespace engine {
class Engine;
class Text;
}

// Near zero: physics and scaled timers stand while real-time waits go on.
inline constexpr float frozen_time_scale = 0.0001f;

// Shown on screen: active with all its parents.
inline bool shown(const engine::Ref<engine::Object>& o) { return o && o->active_in_hierarchy(); }

// Distance on the ground plane, heights left out.
inline float flat_distance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

inline void set_shown(const engine::Ref<engine::Object>& o, bool on) {
    if (o) o->set_active(on);
}

// The ad manager of the running game; null in a scene without one.
inline AdmobAdsManager* ads() { return AdmobAdsManager::instance; }

// How a level ended. A level ends once: whichever ending comes first holds, and nothing after it
// (a trigger, a boarding, a button) completes a failed level or fails a completed one.
struct LevelEnd {
    enum class State { playing, won, lost };
    State state = State::playing;
    double at = -1;      // scaled seconds of game time when it ended
    std::string reason;  // why a lost level was lost, as the failure panel says it
    bool shown = false;  // the ending's sequence has run to its end: panel shown, events logged

    bool ended() const { return state != State::playing; }
    bool won() const { return state == State::won; }
    // True for the first ending only.
    bool end(State s, double now, std::string why = {});
};

// The base of both level controllers (GamePlay, GamePlay1): the level played, checked against
// the scene's levels; the truck held until START closes the start panel; the level's one ending;
// and the drivable area, which fails the level the moment the truck leaves it.
class LevelController : public engine::Component {
public:
    int LevelCheck = 0;  // the level played, used for everything the level decides
    LevelEnd ending;
    // The level set's name (its record file's, "timed"), handed over with the levels; where it
    // is empty no best time is kept.
    std::string level_set;
    // A won run against the level's best, once the completion has kept it.
    std::optional<best_times::RunRecord> run_record;

    bool drive_started() const { return started_at_ >= 0; }
    // The level played is the set's last: its completion offers no next level.
    virtual bool is_last_level() const = 0;
    double started_at() const { return started_at_; }  // scaled seconds of START; -1 before
    // Seconds from START to the level's end, less any time its clock stood; 0 before both.
    virtual double time_used() const;
    // The time limit of the level played, seconds; 0 when the scene gives none.
    virtual int time_limit() const = 0;
    void fixed_update() override;
    // Keeps the won run's time as the level's best when it beats it (`run_record` says which).
    // Called inside the transaction of the completion's other writes, so the best time is saved
    // with them or not at all.
    void keep_best_time();

protected:
    // The stored "Level" as an index into the scene's array `array` of `count` entries: a value
    // outside it is an error line and entry 0, instead of reading past the array.
    int stored_level(std::size_t count, std::string_view array) const;
    // START pressed: the truck is free from here on. False when it was already.
    bool start_drive();
    // The level's ending, when it is the first: a loss is logged with its reason, which goes over
    // the panel's own hint on `fail_line` when there is one. False when the level had ended.
    bool end_as(LevelEnd::State state, std::string reason = {}, engine::Text* fail_line = nullptr);
    // The root of the level played (its DrivableArea), null when the scene has none.
    virtual engine::Object* level_root() const = 0;
    // Fails the level through its own failure sequence, with `reason` on the panel.
    virtual void fail_level(std::string reason) = 0;

private:
    double started_at_ = -1;
};

// The active player vehicle's object; null when there is none.
engine::Object* player_vehicle_object(engine::Engine& engine);
// True once the active player vehicle has been parked in a bay: its body made kinematic while
// the level still runs.
bool player_vehicle_parked(engine::Engine& engine);

// The controller of the level being played (on the active truck); null in another scene.
LevelController* level_controller(engine::Engine& engine);

// The end of a checkpoint level's completion, shared by the end point and the finish cube: the
// last level hides "next", the frontier moves when `level` was it (the log line, then 3 s) in
// one commit with the best time of `played` (when given), then the panel shows and, a second
// later, time stands.
engine::Routine show_completion(engine::Engine& engine, int level, bool last_level, engine::Ref<engine::Object> next_button,
                                engine::Ref<engine::Object> panel, LevelController* played = nullptr);

// The level's clock: counts `seconds` down by one each scaled second until it is 0 (at once when
// it starts there). Each second is counted from the start, so waking a frame late never adds up
// over a level. A second shows the value on `text` before it is taken off; while `*counting` is
// false a second passes uncounted (a timed drive's advertisement break). `seconds` and
// `counting` belong to the component that runs the routine.
engine::Routine count_down(engine::Engine& engine, int& seconds, engine::Ref<engine::Text> text,
                           const bool* counting = nullptr);

// "Control" to the vehicle kit's input mode: 0 steering wheel, 1 tilt, 2 touch buttons; any
// other value leaves the mode as it is. False for such a value.
bool apply_control_mode(engine::Engine& engine, int control);
