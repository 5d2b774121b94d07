// A dome round the eye at the far plane: only pixels nothing else covered are shaded, and
// every pixel is then drawn, so the frame need not be cleared. Below the horizon one band
// shows the horizon's colour, as the fog that the ground fades into there, down to where the
// ground is sure to fill the view (u_floor; straight down without such ground): the sky's
// depth test costs a software rasteriser on every pixel it covers. Vertices come from
// gl_VertexID: sky_segments around, in sky_rings bands (gl_shaders.h). The dome covers a
// third of a level's view, so its colour is worked out per vertex and only passed on per
// pixel; the bands lie closer together near the horizon, where the gradient (the square root
// of the height) turns fastest, so the in-between colours match it. The sun's halo and disc
// are too small for the vertices and are drawn over it by sun.vs/sun.fs.
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform float u_floor;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
out vec3 v_color;
const int segments = 48, bands_above = 16;
void main() {
    int quad = gl_VertexID / 6, corner = gl_VertexID % 6;
    int ring = quad / segments, segment = quad % segments;
    int along = (corner == 1 || corner == 4 || corner == 5) ? 1 : 0;
    int up = (corner == 2 || corner == 3 || corner == 5) ? 1 : 0;
    float azimuth = float(segment + along) * (6.2831853 / float(segments));
    float k = float(ring + up - 1) / float(bands_above);
    float elevation = ring + up == 0 ? u_floor : k * k * 1.5707963;
    vec3 dir = vec3(cos(elevation) * cos(azimuth), sin(elevation), cos(elevation) * sin(azimuth));
    vec3 c = mix(u_horizon, u_zenith, sqrt(max(dir.y, 0.0)));
    float s = max(dot(dir, u_to_sun), 0.0);
    float s2 = s * s, s4 = s2 * s2;
    v_color = c + u_sun_color * (0.18 * s4 * s4);
    gl_Position = (u_view_proj * vec4(u_eye + dir * 100.0, 1.0)).xyww;
}
