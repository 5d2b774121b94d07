// A rounded rectangle of the UI in its own frame (points from its centre, y up): coverage from
// the signed distance to its outline, over one point as ImGui's anti-aliased fringe fades (or
// over the soft edge of a shadow), a bottom-to-top gradient, and a border inside the outline,
// blended as if drawn over the fill.
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec4 a_bottom;
layout(location = 3) in vec4 a_top;
layout(location = 4) in vec4 a_border_color;
layout(location = 5) in vec4 a_shape;  // half width, half height, radius, border width
layout(location = 6) in float a_ramp;
uniform mat4 u_projection;
out vec2 v_local;
flat out vec4 v_bottom, v_top, v_border_color, v_shape;
flat out float v_ramp;
void main() {
    v_local = a_local;
    v_bottom = a_bottom;
    v_top = a_top;
    v_border_color = a_border_color;
    v_shape = a_shape;
    v_ramp = a_ramp;
    gl_Position = u_projection * vec4(a_pos, 0.0, 1.0);
}
