in vec2 v_local;
flat in vec4 v_bottom, v_top, v_border_color, v_shape;
flat in float v_ramp;
out vec4 frag;
void main() {
    vec2 half_size = v_shape.xy;
    float radius = v_shape.z, border = v_shape.w;
    vec2 q = abs(v_local) - half_size + vec2(radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;  // negative inside
    vec4 fill = mix(v_bottom, v_top, clamp(v_local.y / (2.0 * max(half_size.y, 1e-3)) + 0.5, 0.0, 1.0));
    float fill_a = fill.a * clamp(0.5 - d / v_ramp, 0.0, 1.0);
    float border_a = border > 0.0 ? v_border_color.a * clamp(0.5 * border + 0.5 - abs(d + 0.5 * border), 0.0, 1.0) : 0.0;
    float a = border_a + fill_a * (1.0 - border_a);
    vec3 rgb = (v_border_color.rgb * border_a + fill.rgb * fill_a * (1.0 - border_a)) / max(a, 1e-5);
    frag = vec4(rgb, a);
}
