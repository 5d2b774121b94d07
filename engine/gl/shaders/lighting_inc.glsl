// Light, fog and the shadow look-up shared by the lit passes (meshes, terrains and roads,
// water), in both stages. Light colours come with the exposure folded in. POINT_LIGHTS, when
// defined, is the number of point and spot lights: a loop of known length unrolls, and a
// software rasteriser then reads each light's uniforms directly instead of by a computed index.
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;     // times intensity and exposure
uniform vec3 u_sky_ambient;   // times exposure
uniform vec3 u_ground_ambient;
uniform vec3 u_eye;
uniform float u_fog;          // metres to the fog's full colour; 0: no fog
uniform vec3 u_fog_color;

// The sky's light on surfaces facing up, the ground's on those facing down.
vec3 hemisphere_ambient(vec3 n) { return mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5); }

// How much of the fog's colour a point `dist` metres from the eye takes.
float fog_amount(float dist) {
    float f = u_fog > 0.0 ? clamp(dist / u_fog, 0.0, 1.0) : 0.0;
    return f * f;
}

#ifdef SHADOWS
uniform mat4 u_shadow_matrix;
// Where a point looks itself up in the sun's shadow map: nudged along the normal, more where
// the sun grazes (`facing` is the normal's cosine to the sun), so lit faces stay off their
// own texels.
vec3 shadow_coord(vec3 world, vec3 n, float facing) {
    vec3 offset = n * (0.05 + 0.1 * (1.0 - abs(facing)));
    return (u_shadow_matrix * vec4(world + offset, 1.0)).xyz;
}
#endif

#ifdef POINT_LIGHTS
uniform vec4 u_point_pos[POINT_LIGHTS];    // xyz position, w one over the range
uniform vec4 u_point_dir[POINT_LIGHTS];    // xyz spot direction, w the cone's edge: scale,
uniform vec4 u_point_color[POINT_LIGHTS];  // rgb colour times intensity, a its offset (a point light: 0, 1)
// Adds each light's diffuse light on `albedo` to `colour`: a falloff to zero at the range,
// a spot's smooth edge from its cone's cosine to 35 % of the way to the axis. Folded for a
// software rasteriser, which pays for every operation on every pixel: one reciprocal square
// root instead of a length and a division, the edge a multiply-add instead of smoothstep's
// division, no test for a point light, the albedo applied once.
void add_point_lights(inout vec3 colour, vec3 albedo, vec3 world, vec3 n) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = u_point_pos[i].xyz - world;
        float dd = max(dot(d, d), 1e-8);
        float inv = inversesqrt(dd);
        float fall = clamp(1.0 - dd * inv * u_point_pos[i].w, 0.0, 1.0);
        float t = clamp(dot(d, u_point_dir[i].xyz) * inv * u_point_dir[i].w + u_point_color[i].a, 0.0, 1.0);
        light += u_point_color[i].rgb * (max(dot(n, d) * inv, 0.0) * fall * fall * (t * t * (3.0 - 2.0 * t)));
    }
    colour += albedo * light;
}
#endif
