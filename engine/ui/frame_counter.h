// FrameCounter: frames per real-time second, for players who want to see them: a small text in
// the bottom-left corner of the safe area, above every canvas, taking no presses, so it never
// keeps a tap from what lies beneath it. It follows a saved value (an int, not 0: shown) that a
// FrameCounterToggle in a settings panel writes, and a run's own wish (a command-line option)
// that shows it until the player's toggle decides.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Text;

class FrameCounter : public System {
public:
    explicit FrameCounter(Engine& engine) : engine_(engine) {}
    // The engine's counter, added on first use.
    static FrameCounter& of(Engine& engine);

    // The saved value the counter follows (empty: none).
    void set_pref_key(std::string key) { pref_key_ = std::move(key); }
    const std::string& pref_key() const { return pref_key_; }
    // Shown whatever is saved, until choose().
    void set_forced(bool on) { forced_ = on; }
    bool shown() const;
    // The player's choice: saved at once, and it takes over from the run's wish.
    void choose(bool on);

    // Frames per second over the last half second of real time (0 before the first).
    int fps() const { return fps_; }
    // The counter's text object while it is shown (null when hidden or not yet made).
    Text* text() const;

    static constexpr double period = 0.5;  // real-time seconds between readings

    void frame_begin(Engine& engine) override;

private:
    void make_objects();

    Engine& engine_;
    std::string pref_key_;
    bool forced_ = false;
    int frames_ = 0;
    double elapsed_ = 0;
    int fps_ = 0;
    Ref<Object> root_;
    Ref<Text> text_;
};

// Beside a Toggle: the toggle shows whether the frame counter is shown when it starts, and
// turns it on and off (saving the choice) when the player flips it.
class FrameCounterToggle : public Component {
public:
    static void reflect(TypeBuilder<FrameCounterToggle> t);

    void start() override;
};

}  // namespace engine
