// A saved value's name with its kind, range and default: an integer key cannot be read or
// written as a float by mistake.
//
//   const PrefKey<int> level{"Level", 0, 999};
//   level.get(prefs);        // 0 when never written
//   level.set(prefs, 3);
//
// A stored value of the other kind or outside the range is an error line naming the key (once
// per run) and reads as the default. A key never written reads 0.
#pragma once
#include <cstdio>
#include <string>
#include <type_traits>

#include "engine/prefs/prefs.h"

namespace engine {

// A key's kind and range, for values written from outside the game.
struct PrefRange {
    bool is_float = false;
    double lo = 0, hi = 0;
};

template <class T>
class PrefKey {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "saved values are int or float");

public:
    PrefKey(std::string name, T lo, T hi, T fallback = T{}) : name_(std::move(name)), lo_(lo), hi_(hi), default_(fallback) {}
    const std::string& name() const { return name_; }
    T lo() const { return lo_; }
    T hi() const { return hi_; }
    bool in_range(T v) const { return v >= lo_ && v <= hi_; }  // false for NaN
    PrefRange range() const { return {std::is_same_v<T, float>, static_cast<double>(lo_), static_cast<double>(hi_)}; }
    // The stored value: 0 when never written, the default when unusable (named once a run).
    T get(const Prefs& prefs) const {
        if (!prefs.has_key(name_)) return T{};
        T v;
        if constexpr (std::is_same_v<T, int>) v = prefs.get_int(name_, default_);
        else v = prefs.get_float(name_, default_);
        if (in_range(v)) return v;
        prefs.report_unusable(name_, text(v) + ", outside " + text(lo_) + " to " + text(hi_), static_cast<double>(default_));
        return default_;
    }
    void set(Prefs& prefs, T value) const {
        if constexpr (std::is_same_v<T, int>) prefs.set_int(name_, value);
        else prefs.set_float(name_, value);
    }
    // A key of the other kind, or a plain number of the other kind, does not convert.
    template <class U>
        requires(!std::is_same_v<U, T>)
    void set(Prefs&, U) const = delete;

private:
    static std::string text(T v) {
        if constexpr (std::is_same_v<T, int>) return std::to_string(v);
        char s[32];
        std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
        return s;
    }
    std::string name_;
    T lo_, hi_, default_;
};

}  // namespace engine
