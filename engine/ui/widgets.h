// Interactive widgets: Button (click listeners), Slider (a value in a range, dragged by
// pointer) and Toggle (an on/off box). Scene data binds their events to component methods;
// code adds and removes run-time listeners through the same events.
#pragma once
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
public:
    static void reflect(TypeBuilder<Button> t);

    Event on_click;

    // A click as the pointer makes it: runs the listeners only while the button is interactable.
    void click();
    void on_pointer_click(const PointerEvent&) override { click(); }
};

class Slider : public Selectable {
public:
    static void reflect(TypeBuilder<Slider> t);

    enum class Direction { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

    float min_value = 0;  // the value at the start of the track, below max_value
    float max_value = 1;  // the value at the end of the track, above min_value
    bool whole_numbers = false;
    Direction direction = Direction::left_to_right;
    Ref<RectTransform> fill_rect;    // stretched from the start to the value
    Ref<RectTransform> handle_rect;  // placed at the value
    EventOf<float> on_value_changed;
    // The current value; scene data sets it directly, code uses set_value.
    float value = 0;  // min_value..max_value; scene data sets it directly, code uses set_value

    // Clamps to the range (rounding with whole_numbers) and runs the listeners when the
    // stored value changes. A value that is not a number is ignored.
    void set_value(float v);
    void set_value_without_notify(float v);
    // 0..1 position of the value in the range (0 when the range is empty).
    float normalized_value() const;
    void set_normalized_value(float t);

    void on_pointer_down(const PointerEvent& e) override;
    void on_pointer_drag(const PointerEvent& e) override;
    // Places the fill and the handle for the current value.
    void update_visuals();

    void start() override { set_value_without_notify(value); update_visuals(); }

private:
    bool store(float v);
    void set_from_pointer(Vec2 screen);
};

class Toggle : public Selectable {
public:
    static void reflect(TypeBuilder<Toggle> t);

    Ref<Graphic> graphic;  // the check mark, shown while on
    EventOf<bool> on_value_changed;

    bool is_on = true;  // scene data sets it directly, code uses set_is_on

    void set_is_on(bool on);
    void set_is_on_without_notify(bool on);
    void on_pointer_click(const PointerEvent&) override { if (is_interactable()) set_is_on(!is_on); }
    void start() override { set_is_on_without_notify(is_on); }
};

}  // namespace engine
