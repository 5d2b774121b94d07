#include "engine/ui/register.h"

#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/frame_counter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll.h"
#include "engine/ui/widgets.h"

namespace engine {

void register_ui_types(Registry& r) {
    r.add<FrameCounterToggle>("FrameCounterToggle");
    r.add<Canvas>("Canvas")
        .field("sort_order", &Canvas::sort_order)
        .field("scale_mode", &Canvas::scale_mode)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("screen_match", &Canvas::screen_match)
        .field("match", &Canvas::match)
        .field("constant_scale", &Canvas::constant_scale);
    r.add<RectTransform>("RectTransform")
        .field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("size_delta", &RectTransform::size_delta)
        .field("anchored_position", &RectTransform::anchored_position)
        .preset("layout",
                [](RectTransform& rt, const json& j) {
                    if (!j.is_string()) field_type_error("a layout name", j);
                    const LayoutPreset* p = find_layout_preset(j.get<std::string>());
                    if (!p)
                        throw SceneError("unknown layout '" + j.get<std::string>() +
                                         "' (stretch, top_left, top, top_right, left, center, right, bottom_left, "
                                         "bottom, bottom_right, top_wide, bottom_wide, left_wide, right_wide)");
                    rt.apply_layout(*p);
                })
        .tidy([](const RectTransform& rt, json& fields) {
            // Written as its preset when it has one, with only what the preset does not give.
            const LayoutPreset* p = matching_layout_preset(rt.anchor_min, rt.anchor_max, rt.pivot);
            if (!p || std::string_view(p->name) == "center") return;
            RectTransform preset_only;
            preset_only.apply_layout(*p);
            fields.erase("anchor_min");
            fields.erase("anchor_max");
            fields.erase("pivot");
            fields["size_delta"] = json::array({float_json(rt.size_delta.x), float_json(rt.size_delta.y)});
            if (preset_only.size_delta == rt.size_delta) fields.erase("size_delta");
            fields["layout"] = p->name;
        });
    r.add<Backdrop>("Backdrop")
        .field("color", &Backdrop::color)
        .field("raycast_target", &Backdrop::raycast_target);
    r.add<Image>("Image")
        .field("color", &Image::color)
        .field("raycast_target", &Image::raycast_target)
        .field("sprite", &Image::sprite)
        .field("image_type", &Image::type)
        .field("fill_method", &Image::fill_method)
        .field("fill_origin", &Image::fill_origin)
        .field("fill_clockwise", &Image::fill_clockwise)
        .field("fill_amount", &Image::fill_amount)
        .field("preserve_aspect", &Image::preserve_aspect)
        .field("corner_radius", &Image::corner_radius)
        .field("border_color", &Image::border_color)
        .field("border_width", &Image::border_width)
        .field("shadow_color", &Image::shadow_color)
        .field("shadow_offset", &Image::shadow_offset)
        .field("shadow_softness", &Image::shadow_softness)
        .field("gradient", &Image::gradient)
        .method("set_fill_amount", &Image::set_fill_amount);
    r.add<Text>("Text")
        .field("color", &Text::color)
        .field("raycast_target", &Text::raycast_target)
        .field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("bold", &Text::bold)
        .field("shadow_color", &Text::shadow_color)
        .field("shadow_offset", &Text::shadow_offset)
        .field("outline_color", &Text::outline_color)
        .field("outline_width", &Text::outline_width)
        .method("set_text", &Text::set_text);
    auto selectable = [](auto builder) {
        builder.field("interactable", &Selectable::interactable)
            .field("target_graphic", &Selectable::target_graphic)
            .field("normal_color", &Selectable::normal_color)
            .field("highlighted_color", &Selectable::highlighted_color)
            .field("pressed_color", &Selectable::pressed_color)
            .field("disabled_color", &Selectable::disabled_color)
            .field("highlighted_scale", &Selectable::highlighted_scale)
            .field("pressed_scale", &Selectable::pressed_scale)
            .field("grey_when_not_interactable", &Selectable::grey_when_not_interactable);
        return builder;
    };
    selectable(r.add<Button>("Button")).field("on_click", &Button::on_click);
    selectable(r.add<Slider>("Slider"))
        .field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("direction", &Slider::direction)
        .field("value", &Slider::value)
        .field("fill_rect", &Slider::fill_rect)
        .field("handle_rect", &Slider::handle_rect)
        .field("on_value_changed", &Slider::on_value_changed);
    selectable(r.add<Toggle>("Toggle"))
        .field("is_on", &Toggle::is_on)
        .field("graphic", &Toggle::graphic)
        .field("on_value_changed", &Toggle::on_value_changed);
    r.add<UiPanel>("UiPanel")
        .field("back", &UiPanel::back)
        .field("on_back", &UiPanel::on_back)
        .field("first_selected", &UiPanel::first_selected);
    r.add<RectMask>("RectMask");
    r.add<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("scroll_sensitivity", &ScrollRect::scroll_sensitivity);
}

}  // namespace engine
