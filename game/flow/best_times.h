// A level's best time and the stars it earns, for the level scenes that keep them and the
// level buttons that show them.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/flow/prefs_keys.h"

namespace best_times {

// Stars by the share of the time limit still left at the win: three from 30 % left, two from
// 15 % (the room the level designer's check asks of every level), one below that. A time that
// left nothing is still a win, and one star.
inline constexpr double three_stars_left = 0.30, two_stars_left = 0.15;

// 1 to 3 for a completed level (`best` seconds, above 0) of `limit` seconds; 0 when the level
// was never completed or has no limit.
inline int stars(float best, int limit) {
    if (!(best > 0) || limit <= 0) return 0;
    const double left = (limit - double(best)) / limit;
    return left >= three_stars_left ? 3 : left >= two_stars_left ? 2 : 1;
}

// A won run against the level's best.
struct RunRecord {
    float time = 0;         // seconds of this run
    float best_before = 0;  // the best before it; 0: none
    bool new_best = false;  // strictly faster than the best before (or the first win)
    int stars = 0;          // what this run earned
};

// Keeps `time` as the best of `level` in set `set` when it beats the stored best; the caller
// makes it part of the completion's transaction. `limit`: the level's, seconds, for the stars.
inline RunRecord record(engine::Prefs& prefs, std::string_view set, int level, float time, int limit) {
    const keys::FloatKey key = keys::BestTime(set, level);
    RunRecord r{time, key.get(prefs), false, stars(time, limit)};
    // A time the key cannot hold (none, or past its range) is not kept, and is no best.
    if (key.in_range(time) && time > 0 && (r.best_before <= 0 || time < r.best_before)) {
        r.new_best = true;
        key.set(prefs, time);
    }
    return r;
}

// "27.3 s"; "1:05.2" from a minute on.
inline std::string time_text(float seconds) {
    char s[32];
    const double t = std::max(0.0, std::round(double(seconds) * 10) / 10);
    if (t < 60) std::snprintf(s, sizeof s, "%.1f s", t);
    else std::snprintf(s, sizeof s, "%d:%04.1f", int(t / 60), t - 60 * int(t / 60));
    return s;
}

}  // namespace best_times
