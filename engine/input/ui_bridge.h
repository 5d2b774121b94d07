// Connects Input to the engine's UI: touches go to the element under them, and "is this point
// over the UI" is answered by the UI's own hit test.
#pragma once
#include "engine/input/input.h"

namespace engine {

class UiSystem;

class UiPointerSink : public PointerSink {
public:
    explicit UiPointerSink(UiSystem& ui) : ui_(ui) {}
    bool is_over_ui(Vec2 screen) override;
    void pointer_down(int id, Vec2 screen) override;
    void pointer_move(int id, Vec2 screen) override;
    void pointer_up(int id, Vec2 screen) override;
    void scroll(Vec2 screen, Vec2 delta) override;

private:
    UiSystem& ui_;
};

// Makes the engine's UI the pointer sink of its Input; the sink lives as a system of the engine.
void connect_input_to_ui(Engine& engine);

}  // namespace engine
