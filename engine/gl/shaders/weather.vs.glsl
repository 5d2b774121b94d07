// Drops placed from the time alone: each seed is a fixed place in a box that travels with the
// camera; falling moves it, and it wraps round the box, so drops stay put in the world while
// the box follows. Rain streaks stretch along their fall; flakes face the camera and sway.
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_seed;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec3 u_centre;
uniform vec3 u_area;
uniform vec3 u_velocity;
uniform float u_time;
uniform float u_length;
uniform float u_size;
uniform int u_snow;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out float v_fade;
void main() {
    vec3 lo = u_centre - u_area * 0.5;
    float speed = 0.85 + 0.3 * a_seed.w;
    vec3 p = a_seed.xyz * u_area + u_velocity * (u_time * speed);
    if (u_snow != 0)
        p.xz += vec2(sin(u_time * 1.1 + a_seed.w * 40.0), cos(u_time * 0.8 + a_seed.w * 23.0)) * 0.5;
    p = lo + mod(p - lo, u_area);
    vec3 to_eye = u_eye - p;
    vec3 pos;
    if (u_snow != 0) {
        pos = p + (u_right * a_corner.x + u_up * a_corner.y) * u_size;
    } else {
        vec3 axis = normalize(u_velocity);
        vec3 side = normalize(cross(axis, to_eye));
        pos = p + side * (a_corner.x * u_size) + axis * (a_corner.y * u_length * speed);
    }
    vec3 q = abs(p - u_centre) / (u_area * 0.5);
    v_fade = (1.0 - smoothstep(0.75, 1.0, max(q.x, max(q.y, q.z)))) * smoothstep(0.6, 2.5, length(to_eye));
    v_corner = a_corner;
    gl_Position = u_view_proj * vec4(pos, 1.0);
}
