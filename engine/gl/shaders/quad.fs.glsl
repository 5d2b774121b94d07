in vec4 v_color;
out vec4 frag;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
void main() { frag = v_color * texture(u_texture, v_uv); }
#else
void main() { frag = v_color; }
#endif
