in vec2 v_corner;
in float v_fade;
uniform vec4 u_color;
uniform int u_snow;
uniform int u_has_sprite;
uniform sampler2D u_sprite;
out vec4 frag;
void main() {
    float a;
    if (u_snow != 0) {
        if (u_has_sprite != 0) {
            a = texture(u_sprite, v_corner + 0.5).a;
        } else {
            float r = length(v_corner) * 2.0;
            a = clamp(1.0 - r * r, 0.0, 1.0);
        }
    } else {
        a = (1.0 - abs(v_corner.x) * 2.0) * (1.0 - abs(v_corner.y) * 2.0);
    }
    a *= u_color.a * v_fade;
    if (a < 0.01) discard;
    frag = vec4(u_color.rgb, a);
}
