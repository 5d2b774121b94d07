// The UI's plain-colour quads and textured ones (text, images): one source, TEXTURED reading the texture.
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
#ifdef TEXTURED
out vec2 v_uv;
#endif
out vec4 v_color;
void main() {
#ifdef TEXTURED
    v_uv = a_uv;
#endif
    v_color = a_color;
    gl_Position = u_projection * vec4(a_pos, 0.0, 1.0);
}
