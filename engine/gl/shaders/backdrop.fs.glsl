in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_color;
out vec4 frag;
void main() { frag = vec4((texture(u_texture, v_uv) * u_color).rgb, 1.0); }
