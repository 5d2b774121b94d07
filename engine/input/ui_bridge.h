// Connects Input to the engine's UI: touches go to the element under them, "is this point over
// the UI" is answered by the UI's own hit test, the mouse's hover reaches the UI, and the keys
// and pad buttons walk the active panel: arrows, WASD-free (they steer) D-pad and left stick
// move the focus, Enter / Space-free pad A press, Escape / pad B go back.
#pragma once
#include "engine/input/input.h"

namespace engine {

class UiSystem;
class Overlay;

class UiPointerSink : public PointerSink {
public:
    explicit UiPointerSink(UiSystem& ui) : ui_(ui) {}
    bool is_over_ui(Vec2 screen) override;
    void pointer_down(int id, Vec2 screen) override;
    void pointer_move(int id, Vec2 screen) override;
    void pointer_up(int id, Vec2 screen) override;
    void scroll(Vec2 screen, Vec2 delta) override;
    void hover(Vec2 screen) override;

private:
    UiSystem& ui_;
};

// Feeds one frame of keys and pad buttons to the UI's focus navigation, at the frame's start.
// A press counts once: a key that went down since the last frame (also one already let go
// again), or one held now that was not held then (pressed by a script during the last frame's
// update). The left stick counts as a D-pad press when it crosses half-way, once per push.
class UiNavigationKeys {
public:
    // While a modal overlay box is up, the keys walk nothing: back and submit answer the box.
    void update(Input& input, UiSystem& ui, Overlay& overlay);

private:
    enum { left, right, up, down, submit, back, count };
    bool held_[count] = {};
    int stick_x_ = 0, stick_y_ = 0;  // -1, 0, 1: where the stick was last frame
};

// Makes the engine's UI the pointer sink of its Input and lets keys walk its panels; the sink
// lives as a system of the engine.
void connect_input_to_ui(Engine& engine);

}  // namespace engine
