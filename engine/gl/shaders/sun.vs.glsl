// The sun's halo and disc: a square round the sun at the dome's distance, blended over the
// dome where it shows (premultiplied: the disc covers, the halo adds).
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec3 u_to_sun;
uniform float u_reach;  // tangent of the square's half-width as seen from the eye
out vec3 v_dir;
void main() {
    int corner = gl_VertexID % 6;
    float x = (corner == 1 || corner == 4 || corner == 5) ? 1.0 : -1.0;
    float y = (corner == 2 || corner == 3 || corner == 5) ? 1.0 : -1.0;
    vec3 side = normalize(cross(u_to_sun, abs(u_to_sun.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 up = cross(side, u_to_sun);
    v_dir = u_to_sun + (side * x + up * y) * u_reach;
    gl_Position = (u_view_proj * vec4(u_eye + v_dir * 100.0, 1.0)).xyww;
}
