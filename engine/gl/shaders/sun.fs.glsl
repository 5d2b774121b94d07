in vec3 v_dir;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec2 u_disc;  // cosines of the disc's outer and inner edge
out vec4 frag;
void main() {
    float s = max(dot(normalize(v_dir), u_to_sun), 0.0);
    float s2 = s * s, s8 = s2 * s2 * s2 * s2;
    vec3 halo = u_sun_color * (0.25 * s8 * s8 * s8 * s8);
    float disc = smoothstep(u_disc.x, u_disc.y, s);
    vec3 face = vec3(1.0) - (vec3(1.0) - u_sun_color) * 0.3;
    frag = vec4(mix(halo, face, disc), disc);
}
