#include "lighting_inc.glsl"
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv0;
in vec2 v_uv1;
in float v_fog;
in vec2 v_local;
uniform int u_round;
uniform vec4 u_shallow;
uniform vec4 u_deep;
uniform float u_opacity;
uniform int u_has_map;
uniform sampler2D u_normal_map;
out vec4 frag;
void main() {
    vec3 n = v_normal;
    if (u_has_map != 0) {
        // The map's x runs along +x and its rows down the image, along -z.
        vec2 a = texture(u_normal_map, v_uv0).xy * 2.0 - 1.0;
        vec2 b = texture(u_normal_map, v_uv1).yx * 2.0 - 1.0;
        n = normalize(n + vec3(a.x + b.x, 0.0, -(a.y + b.y)) * 0.45);
    }
    vec3 v = normalize(u_eye - v_world);
    float facing = max(dot(n, v), 0.0);
    float fresnel = pow(1.0 - facing, 3.0);
    vec3 body = mix(u_shallow.rgb, u_deep.rgb, clamp(fresnel * 1.6, 0.0, 1.0));
    vec3 colour = body * (u_sky_ambient + u_sun_color * max(u_to_sun.y, 0.0) * 0.8);
    colour = mix(colour, u_fog_color * 1.05, fresnel * 0.7);
    vec3 h = normalize(v + u_to_sun);
    colour += u_sun_color * pow(max(dot(n, h), 0.0), 90.0) * 1.5;
    vec3 c = min(colour, vec3(1.0));
    float alpha = mix(u_opacity, 1.0, fresnel);
    if (u_round != 0) {
        // A pond: the ellipse inside the square, its rim fading into the shore.
        float r = length(v_local) * 2.0;
        if (r > 1.0) discard;
        alpha *= smoothstep(1.0, 0.88, r);
    }
    frag = vec4(mix(c, u_fog_color, v_fog), alpha * (1.0 - v_fog * 0.5));
}
