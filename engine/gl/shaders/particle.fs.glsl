in vec4 v_color;
in vec2 v_corner;
out vec4 frag;
void main() {
    float r = length(v_corner) * 2.0;
    if (r > 1.0) discard;
    frag = vec4(v_color.rgb, v_color.a * (1.0 - r * r));
}
