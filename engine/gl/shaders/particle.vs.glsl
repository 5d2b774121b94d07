// Camera-facing quads, coloured per particle, round and soft-edged.
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center_size;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec4 v_color;
out vec2 v_corner;
void main() {
    vec3 world = a_center_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * a_center_size.w;
    v_color = a_color;
    v_corner = a_corner;
    gl_Position = u_view_proj * vec4(world, 1.0);
}
