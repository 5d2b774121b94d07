#include "engine/input/ui_bridge.h"

#include "engine/ui/ui_system.h"

namespace engine {

bool UiPointerSink::is_over_ui(Vec2 screen) { return ui_.is_over_ui(screen); }
void UiPointerSink::pointer_down(int id, Vec2 screen) { ui_.pointer_down(id, screen); }
void UiPointerSink::pointer_move(int id, Vec2 screen) { ui_.pointer_move(id, screen); }
void UiPointerSink::pointer_up(int id, Vec2 screen) { ui_.pointer_up(id, screen); }
void UiPointerSink::scroll(Vec2 screen, Vec2 delta) { ui_.scroll(screen, delta); }

namespace {
// Owns the sink for the engine's lifetime.
struct UiSinkHolder : System {
    explicit UiSinkHolder(UiSystem& ui) : sink(ui) {}
    UiPointerSink sink;
};
}  // namespace

void connect_input_to_ui(Engine& engine) {
    UiSystem& ui = UiSystem::of(engine);
    auto* holder = engine.system<UiSinkHolder>();
    if (!holder) holder = engine.add_system(std::make_unique<UiSinkHolder>(ui));
    Input::of(engine).set_pointer_sink(&holder->sink);
}

}  // namespace engine
